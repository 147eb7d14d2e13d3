# armeabi-v7a, shaped like an NDK build (android-shaped.cmake), with g++-arm-linux-gnueabihf.
set(CMAKE_SYSTEM_PROCESSOR arm)
set(HOOKLY_TRIPLE arm-linux-gnueabihf)
set(HOOKLY_QEMU qemu-arm)
include(${CMAKE_CURRENT_LIST_DIR}/android-shaped.cmake)
