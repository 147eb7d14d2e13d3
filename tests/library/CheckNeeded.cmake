# Fails unless every library the given shared object needs (its NEEDED
# entries) is an Android system library or one that SHIPPED_DOC names, in
# its section "## Libraries shipped beside libhookly.so", as shipped with
# the app. Names are compared without their version (libc.so.6 is libc):
# a build against glibc records versioned names where Android's are bare.
# Usage: cmake -DREADELF=readelf -DLIBRARY=libhookly.so -DSHIPPED_DOC=docs/android.md -P CheckNeeded.cmake
cmake_minimum_required(VERSION 3.22)
set(system libc libm libdl liblog libEGL libGLESv2 libz libandroid libOpenSLES libaaudio)
# glibc's loader, which a build against glibc needs for the unwinder's
# _dl_find_object: on Android the same comes from libc and libdl.
list(APPEND system ld-linux-aarch64 ld-linux-armhf)

file(READ ${SHIPPED_DOC} doc)
string(FIND "${doc}" "\n## Libraries shipped beside libhookly.so\n" start)
if(start EQUAL -1)
  message(FATAL_ERROR "${SHIPPED_DOC} has no section \"Libraries shipped beside libhookly.so\"")
endif()
string(SUBSTRING "${doc}" ${start} -1 section)
string(SUBSTRING "${section}" 1 -1 section)
string(FIND "${section}" "\n## " end)
if(NOT end EQUAL -1)
  string(SUBSTRING "${section}" 0 ${end} section)
endif()
string(REGEX MATCHALL "\n- `lib[A-Za-z0-9_+-]+\\.so`" items "${section}")
set(shipped)
foreach(item IN LISTS items)
  string(REGEX REPLACE "^\n- `(lib[A-Za-z0-9_+-]+)\\.so`$" "\\1" name "${item}")
  list(APPEND shipped ${name})
endforeach()

execute_process(COMMAND ${READELF} -dW ${LIBRARY} OUTPUT_VARIABLE out RESULT_VARIABLE rc ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "${READELF} failed on ${LIBRARY}: ${err}")
endif()
string(REGEX MATCHALL "\\(NEEDED\\)[^\n]*\\[[^]\n]+\\]" entries "${out}")
set(bad)
set(seen)
foreach(entry IN LISTS entries)
  string(REGEX REPLACE "^.*\\[([^]]+)\\]$" "\\1" needed "${entry}")
  string(REGEX REPLACE "\\.so(\\.[0-9]+)*$" "" base "${needed}")
  list(APPEND seen ${needed})
  if(NOT base IN_LIST system AND NOT base IN_LIST shipped)
    list(APPEND bad ${needed})
  endif()
endforeach()
if(bad)
  list(JOIN bad ", " shown)
  message(FATAL_ERROR "${LIBRARY} needs what is neither an Android system library nor shipped beside it: ${shown}")
endif()
list(JOIN seen ", " shown)
message(STATUS "needs only Android system or shipped libraries: ${shown}")
