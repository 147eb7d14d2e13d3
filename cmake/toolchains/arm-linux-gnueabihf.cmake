# 32-bit arm (armeabi-v7a phones) with g++-arm-linux-gnueabihf, run under qemu-arm.
# Like Android's 32-bit ABI: 32-bit long, pointers and time_t, unsigned char.
set(CMAKE_SYSTEM_PROCESSOR arm)
set(HOOKLY_TRIPLE arm-linux-gnueabihf)
set(HOOKLY_QEMU qemu-arm)
include(${CMAKE_CURRENT_LIST_DIR}/linux-cross.cmake)
