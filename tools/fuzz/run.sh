#!/bin/sh
# Builds the fuzz preset and runs each target for a bounded time.
#   tools/fuzz/run.sh [seconds per target, default 20]
set -eu
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
secs=${1:-20}
cmake --preset fuzz -S "$root" >/dev/null
cmake --build "$root/build/fuzz" --target fuzz_save_reader fuzz_fish_table
for t in save_reader:save fish_table:fish; do
  name=${t%%:*}
  seeds=${t##*:}
  work="$root/build/fuzz/corpus_$seeds"
  mkdir -p "$work"
  echo "fuzz_$name: $secs s"
  "$root/build/fuzz/tools/fuzz/fuzz_$name" -max_total_time="$secs" -max_len=8192 \
    "$work" "$here/corpus/$seeds"
done
