#!/bin/sh
# Builds the fuzz preset and runs each libFuzzer target for a bounded time,
# from its seed corpus (tools/fuzz/corpus/<seeds>) and the corpus grown by
# earlier runs (build/fuzz/corpus_<seeds>). Stops at the first crash.
#   tools/fuzz/run.sh [seconds per target, default 20] [target names…]
# FUZZ_RUNS=N also stops a target after N executions; FUZZ_NO_BUILD=1 skips
# the build (several runs side by side on one tree).
set -eu
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
secs=${1:-20}
[ $# -gt 0 ] && shift
# target:seeds:max_len
all="save_reader:save:8192 fish_table:fish:8192 picture:picture:65536 remote_config:remote_config:16384
layout:layout:16384 particle_plist:particle_plist:16384 script:script:4096 save_game_frame:save_game:4096 resource_archive:resource_archive:65536
mp3:mp3:65536"
want=${*:-}
targets=""
for t in $all; do
  name=${t%%:*}
  if [ -z "$want" ] || echo " $want " | grep -q " $name "; then targets="$targets fuzz_$name"; fi
done
if [ -z "${FUZZ_NO_BUILD:-}" ]; then
  # Offline, the picture fuzzer falls back to the installed decoder (CMake warns).
  case " $targets " in *" fuzz_picture "*) "$here/fetch-sources.sh" "$root/build/fuzz/src" || true ;; esac
  cmake --preset fuzz -S "$root" >/dev/null
  cmake --build "$root/build/fuzz" -j "${FUZZ_JOBS:-6}" --target hookly_content $targets
fi
for t in $all; do
  name=${t%%:*}
  rest=${t#*:}
  seeds=${rest%%:*}
  maxlen=${rest#*:}
  echo " $targets " | grep -q " fuzz_$name " || continue
  work="$root/build/fuzz/corpus_$seeds"
  # Crashing inputs land in build/fuzz/artifacts, never in the source tree.
  artifacts="$root/build/fuzz/artifacts/$name/"
  mkdir -p "$work" "$artifacts"
  extra=""
  # The game keeps its caches (textures, layouts) across inputs, so every
  # input looks like a leak and the leak scan dominated (8 runs/s instead of
  # 40); the game's leaks are checked by the ASan test suite.
  [ "$name" = save_game_frame ] && extra="-detect_leaks=0"
  echo "fuzz_$name: $secs s"
  "$root/build/fuzz/tools/fuzz/fuzz_$name" -max_total_time="$secs" -runs="${FUZZ_RUNS:--1}" -max_len="$maxlen" -timeout=10 \
    -artifact_prefix="$artifacts" \
    -rss_limit_mb=2048 -print_final_stats=1 $extra "$work" "$here/corpus/$seeds"
done
