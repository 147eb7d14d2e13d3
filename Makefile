# Two entry points for a fresh Debian machine: `make play` and `make test`.
# Each installs what is missing, builds, then plays or tests.
.PHONY: play test fuzz sim setup build-release build-ci clean

JOBS ?= $(shell nproc 2>/dev/null || echo 2)

setup:
	@scripts/setup.sh

build-release: setup
	cmake --preset release >/dev/null
	cmake --build --preset release -j $(JOBS)

play: build-release
	build/release/desktop/hookly --res build/release/res $(ARGS)

build-ci: setup
	cmake --preset ci >/dev/null
	cmake --build --preset ci -j $(JOBS)

test: build-ci
	ctest --preset ci -j $(JOBS)

# Runs each libFuzzer target for a bounded time (clang build of its own).
FUZZ_SECONDS ?= 20
fuzz: setup
	tools/fuzz/run.sh $(FUZZ_SECONDS)

clean:
	rm -rf build

# The balance simulator's default study: 3 policies × 20 seeds × 7 days,
# CSVs, plots and summary.md under build/sim/.
SIM_ARGS ?=
sim: build-release
	build/release/tools/sim/hookly-sim --out build/sim $(SIM_ARGS)
