# What the built libhookly.so must be to ship in an app: only JNI exports,
# 16 KB aligned LOAD segments and, on Android, only system libraries or the
# ones docs/android.md names as shipped beside it (and those aligned too).
# Called by the tests and by an Android build without tests; defines the
# checks once.
include_guard(GLOBAL)

function(hookly_library_packaging_checks)
  set(here ${PROJECT_SOURCE_DIR}/tests/library)
  add_test(NAME library_exports_only_jni
    COMMAND ${CMAKE_COMMAND} -DNM=${CMAKE_NM} -DLIBRARY=$<TARGET_FILE:hookly_lib>
            -P ${here}/CheckExports.cmake)
  add_test(NAME library_segments_16k_aligned
    COMMAND ${CMAKE_COMMAND} -DREADELF=${CMAKE_READELF} -DLIBRARY=$<TARGET_FILE:hookly_lib>
            -P ${here}/CheckPageAlignment.cmake)
  if(NOT ANDROID)
    # The desktop's library needs libstdc++: the NEEDED check must refuse it
    # by name (it names only what it refuses).
    add_test(NAME library_needed_check_refuses_libstdcxx
      COMMAND ${CMAKE_COMMAND} -DREADELF=${CMAKE_READELF} -DLIBRARY=$<TARGET_FILE:hookly_lib>
              -DSHIPPED_DOC=${PROJECT_SOURCE_DIR}/docs/android.md -P ${here}/CheckNeeded.cmake)
    set_tests_properties(library_needed_check_refuses_libstdcxx PROPERTIES
      PASS_REGULAR_EXPRESSION "libstdc\\+\\+\\.so")
    return()
  endif()
  add_test(NAME library_needs_only_android_libraries
    COMMAND ${CMAKE_COMMAND} -DREADELF=${CMAKE_READELF} -DLIBRARY=$<TARGET_FILE:hookly_lib>
            -DSHIPPED_DOC=${PROJECT_SOURCE_DIR}/docs/android.md -P ${here}/CheckNeeded.cmake)
  foreach(shipped IN LISTS HOOKLY_SHIPPED_LIBRARIES)
    get_filename_component(name ${shipped} NAME)
    string(REGEX REPLACE "\\.so.*$" "" name "${name}")
    add_test(NAME library_shipped_${name}_16k_aligned
      COMMAND ${CMAKE_COMMAND} -DREADELF=${CMAKE_READELF} -DLIBRARY=${shipped}
              -P ${here}/CheckPageAlignment.cmake)
    add_test(NAME library_shipped_${name}_needs_only_android_libraries
      COMMAND ${CMAKE_COMMAND} -DREADELF=${CMAKE_READELF} -DLIBRARY=${shipped}
              -DSHIPPED_DOC=${PROJECT_SOURCE_DIR}/docs/android.md -P ${here}/CheckNeeded.cmake)
  endforeach()
endfunction()
