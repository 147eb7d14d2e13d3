#!/usr/bin/env bash
# The idle home screen at line level 60 in a window: frames a second, draw
# calls a frame, the game's thread's and the whole process's CPU share,
# measured from 7 s to 22 s after the first frame (frame_counter.c,
# preloaded) in an Xvfb of its own.
#   bench/idle/measure.sh [BUILD_DIR] [hookly options, e.g. --renderer sdl]
# Needs cc and Xvfb (the xvfb package). Run it several times, interleaving what you compare.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
build="${1:-$here/../../build/release}"
shift || true
exe="$build/desktop/hookly"
[ -x "$exe" ] || { echo "idle: no program at $exe (build the release preset)"; exit 1; }
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
cc -shared -fPIC -O2 -o "$work/frame_counter.so" "$here/frame_counter.c" -ldl

# A save past the privacy terms, then line level 60 (the save's int at
# byte 223, little-endian; see game/state/uiRms.cpp).
printf 'frames 200\ntap-node Button_0\nframes 60\nquit\n' >"$work/agree.txt"
"$exe" --headless --save-dir "$work/save" --script "$work/agree.txt" >/dev/null 2>&1
printf '\x3c\x00\x00\x00' | dd of="$work/save/hookly_rms_db" bs=1 seek=223 conv=notrunc status=none

display=":$((300 + RANDOM % 400))"
Xvfb "$display" -screen 0 1280x1400x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
sleep 1
DISPLAY="$display" LD_PRELOAD="$work/frame_counter.so" "$exe" --save-dir "$work/save" "$@" 2>"$work/log" &
game=$!
sleep 24
kill -INT "$game"
wait "$game" || true
kill "$xvfb"
wait "$xvfb" 2>/dev/null || true
grep '^idle:' "$work/log" || { cat "$work/log"; exit 1; }
