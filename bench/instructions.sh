#!/usr/bin/env bash
# Instructions per frame of a round, counted by callgrind (unlike timings,
# the same on a loaded machine and an idle one).
#   bench/instructions.sh [BUILD_DIR] [--line=L] [--walk]
# Plays the round under callgrind twice, for a few and for more frames, each
# run collecting only inside the frames, and prints the difference divided
# by the difference in frames: what set-up and the first frame cost cancels.
# --walk counts the draw walk only (into a counting renderer); --line picks
# the line level (60 by default). To see where they go, keep a profile:
#   valgrind --tool=callgrind --collect-atstart=no BENCH --frames=200
# and read it with callgrind_annotate.
set -euo pipefail
build=${1:-build/release}
[ $# -gt 0 ] && shift
bench="$build/bench/bench_round_frame"
[ -x "$bench" ] || { echo "instructions: no $bench (build the benchmarks first)" >&2; exit 2; }
command -v valgrind >/dev/null || { echo "instructions: valgrind is not installed" >&2; exit 2; }
few=${FEW_FRAMES:-40}
many=${MANY_FRAMES:-160}
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT

count() {
  valgrind --tool=callgrind --collect-atstart=no --callgrind-out-file="$out/cg.$1" \
    "$bench" --frames="$1" "${@:2}" >"$out/log.$1" 2>&1 || { cat "$out/log.$1" >&2; exit 1; }
  awk '/^(summary|totals):/ { print $2; exit }' "$out/cg.$1"
}

a=$(count "$few" "$@")
b=$(count "$many" "$@")
grep '^frames' "$out/log.$many"
echo "instructions_per_frame $(((b - a) / (many - few)))"
