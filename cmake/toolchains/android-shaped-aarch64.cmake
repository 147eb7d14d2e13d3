# arm64-v8a, shaped like an NDK build (android-shaped.cmake), with g++-aarch64-linux-gnu.
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(HOOKLY_TRIPLE aarch64-linux-gnu)
set(HOOKLY_QEMU qemu-aarch64)
include(${CMAKE_CURRENT_LIST_DIR}/android-shaped.cmake)
