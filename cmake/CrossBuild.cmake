# What a cross build (cmake/toolchains/) needs beyond the native one.
#
# GoogleTest for the target is compiled from the sources Debian ships
# (/usr/src/googletest, the same release as the native libgtest-dev), so no
# foreign architecture has to be added to the machine's package manager.
#
# hookly_program_command(<target> <var>) gives the command line that starts
# a program of this build: its file natively, or a small script that runs it
# under CMAKE_CROSSCOMPILING_EMULATOR, since a program running under
# qemu-user cannot exec another target program by itself.
include_guard(GLOBAL)

if(CMAKE_CROSSCOMPILING AND HOOKLY_TESTS)
  # Building GoogleTest inside this build takes what CMake 3.25 added.
  if(CMAKE_VERSION VERSION_LESS 3.25)
    message(FATAL_ERROR "A cross build with tests needs CMake 3.25 or later; configure with -DHOOKLY_TESTS=OFF")
  endif()
  set(HOOKLY_GOOGLETEST_SRC /usr/src/googletest CACHE PATH "GoogleTest sources to build for the target")
  if(NOT EXISTS ${HOOKLY_GOOGLETEST_SRC}/CMakeLists.txt)
    message(FATAL_ERROR "No GoogleTest sources at ${HOOKLY_GOOGLETEST_SRC} (Debian package googletest)")
  endif()
  set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
  set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
  add_subdirectory(${HOOKLY_GOOGLETEST_SRC} ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL SYSTEM)
  # Its own sources' warnings are not ours to read.
  target_compile_options(gtest PRIVATE -w)
  target_compile_options(gtest_main PRIVATE -w)
  # find_package(GTest) looks in the redirects directory before anywhere
  # else: it finds the targets just made.
  file(WRITE ${CMAKE_FIND_PACKAGE_REDIRECTS_DIR}/gtest-config.cmake
       "# GoogleTest is built from source in this build (cmake/CrossBuild.cmake).\n")
endif()

# Tests that meet the emulator's own limits (not the target's) say so.
if(CMAKE_CROSSCOMPILING_EMULATOR)
  add_compile_definitions(HOOKLY_EMULATED=1)
endif()

function(hookly_program_command target out)
  if(NOT CMAKE_CROSSCOMPILING_EMULATOR)
    set(${out} "$<TARGET_FILE:${target}>" PARENT_SCOPE)
    return()
  endif()
  list(JOIN CMAKE_CROSSCOMPILING_EMULATOR " " emulator)
  set(script ${CMAKE_BINARY_DIR}/emulated/${target})
  get_property(made GLOBAL PROPERTY hookly_emulated_${target})
  if(NOT made)
    set_property(GLOBAL PROPERTY hookly_emulated_${target} TRUE)
    file(GENERATE OUTPUT ${script}
         CONTENT "#!/bin/sh\nexec ${emulator} \"$<TARGET_FILE:${target}>\" \"$@\"\n"
         FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
  endif()
  set(${out} ${script} PARENT_SCOPE)
endfunction()
