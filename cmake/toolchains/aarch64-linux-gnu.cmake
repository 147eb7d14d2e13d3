# 64-bit arm (arm64-v8a phones) with g++-aarch64-linux-gnu, run under qemu-aarch64.
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(HOOKLY_TRIPLE aarch64-linux-gnu)
set(HOOKLY_QEMU qemu-aarch64)
include(${CMAKE_CURRENT_LIST_DIR}/linux-cross.cmake)
