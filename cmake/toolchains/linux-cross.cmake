# Shared part of the Linux cross toolchains: Debian's cross compiler for
# HOOKLY_TRIPLE, its sysroot, and qemu-user to run what it builds (ctest and
# the tests that start the program go through CMAKE_CROSSCOMPILING_EMULATOR).
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_C_COMPILER ${HOOKLY_TRIPLE}-gcc)
set(CMAKE_CXX_COMPILER ${HOOKLY_TRIPLE}-g++)

# Libraries come from the target's root and from Debian's multiarch folder
# for the target (libspng-dev:arm64 …); programs (python, the content tools,
# javac) are the host's. pkg-config reads the target's .pc files only, so
# the host's SDL, libcurl, GL or benchmark are never picked up.
set(CMAKE_LIBRARY_ARCHITECTURE ${HOOKLY_TRIPLE})
set(CMAKE_FIND_ROOT_PATH /usr/${HOOKLY_TRIPLE} /)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
set(ENV{PKG_CONFIG_LIBDIR} /usr/lib/${HOOKLY_TRIPLE}/pkgconfig:/usr/share/pkgconfig)
set(ENV{PKG_CONFIG_SYSROOT_DIR} /)

# The cross toolchain's C library first: the multiarch one that the target's
# libraries bring is listed in the host's loader cache, and a loader of one
# build with the C library of another hangs at start.
set(CMAKE_CROSSCOMPILING_EMULATOR ${HOOKLY_QEMU} -L /usr/${HOOKLY_TRIPLE} -E LD_LIBRARY_PATH=/usr/${HOOKLY_TRIPLE}/lib)
