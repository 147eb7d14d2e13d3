# The libraries an Android build (ANDROID set: the NDK's toolchain, or
# cmake/toolchains/android-*.cmake here) links, found without pkg-config,
# which the NDK does not have. Each is a cache variable: point it at a build
# for the ABI (-DHOOKLY_MPG123_LIBRARY=…) or let find_library/find_path look
# in the toolchain's sysroot and CMAKE_PREFIX_PATH.
#
# Gives the targets the engine links on every platform:
#   hookly::headers  RapidJSON and stb (header-only)
#   hookly::spng     libspng         hookly::minizip  minizip and zlib
#   hookly::mpg123   libmpg123       hookly::gles     EGL and GLESv2 (when found)
# and HOOKLY_SHIPPED_LIBRARIES: the shared libraries linked that are no
# Android system library, which the app ships beside libhookly.so (named
# with their licences in docs/android.md).
include_guard(GLOBAL)

set(HOOKLY_SHIPPED_LIBRARIES "")

function(hookly_required_path var header)
  find_path(${var} ${header} ${ARGN})
  if(NOT ${var})
    message(FATAL_ERROR "Android build: no ${header}; set ${var} to the folder that holds it")
  endif()
endfunction()

# A compiled dependency: its static archive when there is one (nothing to
# ship), else its shared library, which then goes beside libhookly.so.
function(hookly_android_dependency target name header)
  string(TOUPPER ${name} upper)
  find_library(HOOKLY_${upper}_LIBRARY NAMES lib${name}.a ${name})
  if(NOT HOOKLY_${upper}_LIBRARY)
    message(FATAL_ERROR "Android build: no ${name} for this ABI; set HOOKLY_${upper}_LIBRARY")
  endif()
  hookly_required_path(HOOKLY_${upper}_INCLUDE_DIR ${header} ${ARGN})
  add_library(${target} INTERFACE IMPORTED)
  set_target_properties(${target} PROPERTIES INTERFACE_LINK_LIBRARIES "${HOOKLY_${upper}_LIBRARY}"
    INTERFACE_INCLUDE_DIRECTORIES "${HOOKLY_${upper}_INCLUDE_DIR}")
  if(NOT HOOKLY_${upper}_LIBRARY MATCHES "\\.a$")
    file(REAL_PATH "${HOOKLY_${upper}_LIBRARY}" file)
    set(HOOKLY_SHIPPED_LIBRARIES ${HOOKLY_SHIPPED_LIBRARIES} ${file} PARENT_SCOPE)
  endif()
endfunction()

# Header-only: the folders that hold rapidjson/ and stb/.
hookly_required_path(HOOKLY_RAPIDJSON_INCLUDE_DIR rapidjson/document.h)
hookly_required_path(HOOKLY_STB_INCLUDE_DIR stb/stb_image.h)
add_library(hookly::headers INTERFACE IMPORTED)
set_target_properties(hookly::headers PROPERTIES
  INTERFACE_INCLUDE_DIRECTORIES "${HOOKLY_RAPIDJSON_INCLUDE_DIR};${HOOKLY_STB_INCLUDE_DIR}")

hookly_android_dependency(hookly::spng spng spng.h)
hookly_android_dependency(hookly::mpg123 mpg123 mpg123.h)
hookly_android_dependency(hookly::minizip minizip unzip.h PATH_SUFFIXES minizip)
# zlib is a system library on Android: linked by name, never shipped.
hookly_required_path(HOOKLY_ZLIB_INCLUDE_DIR zlib.h)
set_property(TARGET hookly::minizip APPEND PROPERTY INTERFACE_LINK_LIBRARIES z)

# EGL and GLESv2 are system libraries: linked by name. Without them the
# library is headless.
find_path(HOOKLY_EGL_INCLUDE_DIR EGL/egl.h)
find_path(HOOKLY_GLES2_INCLUDE_DIR GLES2/gl2.h)
find_library(HOOKLY_EGL_LIBRARY EGL)
find_library(HOOKLY_GLES2_LIBRARY GLESv2)
if(HOOKLY_GLES AND HOOKLY_EGL_INCLUDE_DIR AND HOOKLY_GLES2_INCLUDE_DIR AND HOOKLY_EGL_LIBRARY AND HOOKLY_GLES2_LIBRARY)
  add_library(hookly::gles INTERFACE IMPORTED)
  set_target_properties(hookly::gles PROPERTIES INTERFACE_LINK_LIBRARIES "EGL;GLESv2"
    INTERFACE_INCLUDE_DIRECTORIES "${HOOKLY_EGL_INCLUDE_DIR};${HOOKLY_GLES2_INCLUDE_DIR}")
endif()
