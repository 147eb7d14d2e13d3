# Entry points for a fresh Debian machine: `make play`, `make test`,
# `make install`. Each installs what is missing, builds, then acts.
.PHONY: play test test-asan test-cross fuzz sim install uninstall setup setup-play build-play build-release build-ci clean

JOBS ?= $(shell nproc 2>/dev/null || echo 2)
PREFIX ?= /usr/local

# Only what building and playing needs (no test frameworks, JDK, clang, Xvfb).
setup-play:
	@scripts/setup.sh play

setup:
	@scripts/setup.sh

# The game and its resources only (no tests, no benchmarks).
build-play: setup-play
	cmake --preset play >/dev/null
	cmake --build --preset play -j $(JOBS)

play: build-play
	build/play/desktop/hookly $(ARGS)

# Everything in release (the simulator, the tests and the benchmarks too).
build-release: setup
	cmake --preset release >/dev/null
	cmake --build --preset release -j $(JOBS)

build-ci: setup
	cmake --preset ci >/dev/null
	cmake --build --preset ci -j $(JOBS)

test: build-ci
	ctest --preset ci -j $(JOBS)

# The program, its resources, a menu entry, icons, metainfo, a man page and
# the licence notices under PREFIX (DESTDIR for staging); the installed
# program runs from any directory.
install: setup-play
	cmake --preset play -DCMAKE_INSTALL_PREFIX=$(PREFIX) >/dev/null
	cmake --build --preset play -j $(JOBS)
	DESTDIR="$(DESTDIR)" cmake --install build/play

# Removes what the last `make install` wrote (its manifest in build/play).
uninstall:
	cmake -DMANIFEST=build/play/install_manifest.txt -P desktop/Uninstall.cmake

# Every test under AddressSanitizer and UBSan, the Java host session with
# the sanitizer runtime preloaded (a debug build of its own, build/asan).
test-asan: setup
	cmake --preset asan >/dev/null
	cmake --build --preset asan -j $(JOBS)
	ctest --preset asan -j $(JOBS)

# The headless core built for arm64 and 32-bit arm (cmake/toolchains/), its
# tests run under qemu-user; installs the cross compilers and qemu itself.
# Then libhookly.so built the way an NDK build takes (no pkg-config, the
# C++ runtime inside) and its packaging checks: docs/android.md (armhf
# fails them: Debian's 32-bit arm libspng and libmpg123 are 4 KB aligned).
CROSS ?= arm64 armhf
ANDROID_SHAPED ?= arm64
test-cross:
	@scripts/setup.sh cross
	@for t in $(CROSS); do \
	  cmake --preset cross-$$t >/dev/null && \
	  cmake --build --preset cross-$$t -j $(JOBS) && \
	  ctest --preset cross-$$t -j $(JOBS) || exit 1; \
	done
	@for t in $(ANDROID_SHAPED); do \
	  cmake --preset android-$$t >/dev/null && \
	  cmake --build --preset android-$$t -j $(JOBS) && \
	  ctest --preset android-$$t -j $(JOBS) || exit 1; \
	done

# Runs each libFuzzer target for a bounded time (clang build of its own).
# FUZZ_TARGETS="picture layout" runs only those.
FUZZ_SECONDS ?= 20
FUZZ_TARGETS ?=
fuzz: setup
	tools/fuzz/run.sh $(FUZZ_SECONDS) $(FUZZ_TARGETS)

clean:
	rm -rf build

# The balance simulator's default study: 3 policies × 20 seeds × 7 days,
# CSVs, plots and report.html under build/sim/ (an earlier study there is
# replaced).
SIM_ARGS ?=
sim: build-release
	build/release/tools/sim/hookly-sim --out build/sim $(SIM_ARGS)

# Contact sheets of every screen and popup at each screen class, written to
# build/gallery/gallery-<class>.png.
.PHONY: gallery
gallery: build-ci
	build/ci/tools/gallery/gallery --res build/ci/res --out build/gallery
