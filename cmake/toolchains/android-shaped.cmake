# Shared part of the Android-shaped toolchains: Debian's cross compiler for
# HOOKLY_TRIPLE (linux-cross.cmake) with ANDROID set, so the build takes the
# branch an NDK build takes (no pkg-config, libraries found by name, the C++
# runtime inside the library). JNI comes from the host JDK's headers, which
# play the NDK sysroot's jni.h.
include(${CMAKE_CURRENT_LIST_DIR}/linux-cross.cmake)
set(ANDROID TRUE)
# Nothing may come through pkg-config: the NDK has none.
set(CMAKE_DISABLE_FIND_PACKAGE_PkgConfig TRUE)

if(NOT HOOKLY_JNI_INCLUDE_DIR)
  file(GLOB jni_headers /usr/lib/jvm/*/include/jni.h)
  if(jni_headers)
    list(GET jni_headers 0 jni_header)
    get_filename_component(jni_dir ${jni_header} DIRECTORY)
    set(HOOKLY_JNI_INCLUDE_DIR ${jni_dir} CACHE PATH "Folder holding jni.h (a JDK's include folder)")
  endif()
endif()
