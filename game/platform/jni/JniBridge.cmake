# Compiles the JNI bridge (this folder) into hookly_game when JNI headers are
# found, giving them to these sources only. Without them the bridge's JNI
# sources compile to nothing and the rest of the game is unaffected.
# Include once hookly_game exists; sets JNI_FOUND, JNI_INCLUDE_DIRS,
# JAVA_JVM_LIBRARY and Java_JAVAC_EXECUTABLE for whoever embeds a JVM.
include_guard(GLOBAL)

find_package(Java COMPONENTS Development QUIET)
# FindJNI searches JAVA_HOME; without one, use the JDK the javac on PATH is from.
if(NOT DEFINED JAVA_HOME AND NOT DEFINED ENV{JAVA_HOME} AND Java_JAVAC_EXECUTABLE)
  file(REAL_PATH "${Java_JAVAC_EXECUTABLE}" _hookly_javac)
  cmake_path(GET _hookly_javac PARENT_PATH _hookly_jdk_bin)
  cmake_path(GET _hookly_jdk_bin PARENT_PATH JAVA_HOME)
endif()
if(ANDROID)
  # The app's runtime is the JVM: only the header, from the NDK's sysroot
  # (or the folder an Android-shaped toolchain gives).
  find_path(HOOKLY_JNI_INCLUDE_DIR jni.h)
  if(HOOKLY_JNI_INCLUDE_DIR)
    set(JNI_FOUND TRUE)
    set(JNI_INCLUDE_DIRS ${HOOKLY_JNI_INCLUDE_DIR})
    set(JAVA_INCLUDE_PATH ${HOOKLY_JNI_INCLUDE_DIR})
    # A JDK's jni.h takes its jni_md.h from a folder per system.
    if(EXISTS ${HOOKLY_JNI_INCLUDE_DIR}/linux/jni_md.h)
      list(APPEND JNI_INCLUDE_DIRS ${HOOKLY_JNI_INCLUDE_DIR}/linux)
    endif()
  endif()
elseif(HOOKLY_JNI)
  find_package(JNI COMPONENTS JVM QUIET)
endif()

if(JNI_FOUND AND TARGET hookly_game)
  file(GLOB _hookly_jni_src CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/*.cpp)
  set_source_files_properties(${_hookly_jni_src} TARGET_DIRECTORY hookly_game
    PROPERTIES INCLUDE_DIRECTORIES "${JNI_INCLUDE_DIRS}")
  message(STATUS "JNI bridge: built into hookly_game (${JAVA_INCLUDE_PATH})")
else()
  message(STATUS "JNI bridge: no JNI headers, not built")
endif()
