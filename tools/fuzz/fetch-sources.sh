#!/bin/sh
# Unpacks the sources of libspng and zlib from Debian's source packages
# (the versions of the installed libraries) into DEST, so the picture fuzzer
# can build them with the fuzzer's instrumentation: the installed libraries
# are not instrumented, and the fuzzer then explores only our wrapper.
# Uses apt with a private list folder; the system's apt setup is untouched.
# Already unpacked: nothing to do. Offline: says so and exits 1.
#   tools/fuzz/fetch-sources.sh DEST
set -eu
dest=$1
[ -f "$dest/libspng/spng/spng.c" ] && [ -f "$dest/zlib/inflate.c" ] && exit 0
mkdir -p "$dest/apt/lists/partial" "$dest/apt/parts" "$dest/download"
suite=$(. /etc/os-release && echo "${VERSION_CODENAME:-bookworm}")
cat >"$dest/apt/parts/sources.sources" <<SRC
Types: deb-src
URIs: http://deb.debian.org/debian
Suites: $suite $suite-updates
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg
SRC
apt_opts="-o Dir::Etc::SourceList=/dev/null -o Dir::Etc::SourceParts=$dest/apt/parts -o Dir::State::Lists=$dest/apt/lists -o APT::Sandbox::User=root"
# The installed versions, so the fuzzed decoder is the one the game runs.
# (The cross builds install the target's copies too: ask for the host's.)
arch=$(dpkg --print-architecture)
spng=$(dpkg-query -W -f '${source:Version}' "libspng0:$arch" 2>/dev/null || true)
zlib=$(dpkg-query -W -f '${source:Version}' "zlib1g:$arch" 2>/dev/null || true)
fetch() { (cd "$dest/download" && apt-get $apt_opts -qq source --download-only "$@"); }
# The installed version where the archive has it, else the suite's (a
# security update's sources may not be there).
if ! apt-get $apt_opts -qq update ||
   ! { fetch "libspng${spng:+=$spng}" "zlib${zlib:+=$zlib}" 2>/dev/null || fetch libspng zlib; }; then
  echo "fetch-sources: cannot download the libspng and zlib sources" >&2
  exit 1
fi
rm -rf "$dest/libspng" "$dest/zlib"
mkdir -p "$dest/libspng" "$dest/zlib"
tar -xf "$dest"/download/libspng_*.orig.tar.* -C "$dest/libspng" --strip-components=1
tar -xf "$dest"/download/zlib_*.orig.tar.* -C "$dest/zlib" --strip-components=1
