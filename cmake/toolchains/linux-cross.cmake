# Shared part of the Linux cross toolchains: Debian's cross compiler for
# HOOKLY_TRIPLE, its sysroot, and qemu-user to run what it builds (ctest and
# the tests that start the program go through CMAKE_CROSSCOMPILING_EMULATOR).
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_C_COMPILER ${HOOKLY_TRIPLE}-gcc)
set(CMAKE_CXX_COMPILER ${HOOKLY_TRIPLE}-g++)

# Libraries, headers and CMake packages come from the target's root only, so
# the host's SDL, libcurl, JDK, GL or benchmark are never picked up; programs
# (python, the content tools, javac) are the host's.
set(CMAKE_FIND_ROOT_PATH /usr/${HOOKLY_TRIPLE})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
# pkg-config likewise: no .pc files of the host.
set(ENV{PKG_CONFIG_LIBDIR} /usr/${HOOKLY_TRIPLE}/lib/pkgconfig)
set(ENV{PKG_CONFIG_SYSROOT_DIR} /)

set(CMAKE_CROSSCOMPILING_EMULATOR ${HOOKLY_QEMU} -L /usr/${HOOKLY_TRIPLE})
