#!/usr/bin/env bash
# Installs the Debian packages the build, the game and the tests need.
#   scripts/setup.sh play   what building and playing the game needs
#   scripts/setup.sh        (or `test`) that and everything the tests, the
#                           benchmarks, the fuzzers and the checks need
#   scripts/setup.sh cross  what `make test-cross` needs
# Idempotent: only missing packages are installed; sudo is used when not root.
# A new package goes into the group it serves, one line with its reason.
set -euo pipefail

# --- play: build and run the game ---------------------------------------
play_packages=(
  build-essential cmake ninja-build pkg-config   # the build
  rapidjson-dev libstb-dev                       # JSON documents, PNG decode/encode
  libspng-dev                                    # downloaded pictures: a PNG decoder made for untrusted input
  libminizip-dev zlib1g-dev                      # resources read from a zip archive (an app package), zlib checks and inflates them
  libsdl2-dev libasound2-dev                     # window, input, the sound device (ALSA for its messages)
  libmpg123-dev                                  # MP3 decoding for the engine's mixer
  libcurl4-openssl-dev                           # the remote configuration over HTTP
  librsvg2-bin sox libsox-fmt-mp3 lame espeak-ng fonts-dejavu-core python3   # the content build
  libegl-dev libgles-dev libegl-mesa0 libgl1-mesa-dri   # the GLES2 renderer on EGL; Mesa draws without a display
)

# --- test: everything else `make test` and `make fuzz` use -----------------
test_packages=(
  libgtest-dev libgmock-dev googletest libbenchmark-dev   # unit tests, benchmarks
  clang libclang-rt-14-dev                                # libFuzzer, sanitizer runtimes
  openjdk-17-jdk-headless                                 # the JNI host bridge tests
  xvfb xauth                                              # a real window in CI
  openbox x11-utils                                       # a window manager's frame under Xvfb, and xprop/xwininfo to see its windows
  desktop-file-utils appstream                            # desktop-file-validate and appstreamcli validate of the menu entry and metainfo
  clang-format                                            # the format check
  python3-matplotlib                                      # the balance simulator's plots
  valgrind                                                # instruction counts of a frame (bench/instructions.sh)
)

# --- cross: `make test-cross` (with play's and GoogleTest's sources) ----------
cross_packages=(
  g++-aarch64-linux-gnu g++-arm-linux-gnueabihf qemu-user   # the core for arm64 and 32-bit arm, run under emulation
  libspng-dev:arm64 libspng-dev:armhf                       # the engine's PNG decoder for each target (multiarch)
  libminizip-dev:arm64 libminizip-dev:armhf zlib1g-dev:arm64 zlib1g-dev:armhf   # the engine's zip reader and zlib for each target (multiarch)
  libmpg123-dev:arm64 libmpg123-dev:armhf                   # the mixer's MP3 decoder for each target
  libegl-dev:arm64 libgles-dev:arm64 libegl-dev:armhf libgles-dev:armhf   # EGL and GLESv2 to link the Android-shaped library against, by name
  android-liblog-dev:arm64 android-liblog-dev:armhf         # liblog (logcat) for the Android-shaped library
)

case "${1:-test}" in
play) packages=("${play_packages[@]}") ;;
test) packages=("${play_packages[@]}" "${test_packages[@]}") ;;
cross) packages=("${play_packages[@]}" googletest "${cross_packages[@]}") ;;
*)
  echo "usage: $0 [play|test|cross]" >&2
  exit 2
  ;;
esac

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "setup: installing ${missing[*]}"
SUDO=""
[ "$(id -u)" -ne 0 ] && SUDO="sudo"
export DEBIAN_FRONTEND=noninteractive
# The cross group's :arm64 and :armhf libraries need those architectures.
if [ "${1:-}" = cross ]; then
  for arch in arm64 armhf; do
    dpkg --print-foreign-architectures | grep -qx "$arch" || $SUDO dpkg --add-architecture "$arch"
  done
fi
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
