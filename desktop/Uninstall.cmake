# Removes what an install wrote: every file of its manifest, then the
# folders of the game's own (a path with a "hookly" folder in it) that are
# left empty. Folders shared with other programs stay.
#   cmake -DMANIFEST=build/play/install_manifest.txt -P desktop/Uninstall.cmake
if(NOT MANIFEST OR NOT EXISTS "${MANIFEST}")
  message(FATAL_ERROR "no install manifest '${MANIFEST}': nothing was installed from this build")
endif()
file(STRINGS "${MANIFEST}" installed)
set(folders)
foreach(f IN LISTS installed)
  if(EXISTS "${f}" OR IS_SYMLINK "${f}")
    file(REMOVE "${f}")
    message(STATUS "Removed: ${f}")
  endif()
  get_filename_component(dir "${f}" DIRECTORY)
  list(APPEND folders "${dir}")
endforeach()
list(REMOVE_DUPLICATES folders)
# Deepest first, so a folder's empty subfolders go before it.
list(SORT folders ORDER DESCENDING)
foreach(dir IN LISTS folders)
  while(dir MATCHES "/hookly(/|$)")
    file(GLOB left "${dir}/*" "${dir}/.*")
    if(left OR NOT IS_DIRECTORY "${dir}")
      break()
    endif()
    file(REMOVE_RECURSE "${dir}") # empty, as just seen
    get_filename_component(dir "${dir}" DIRECTORY)
  endwhile()
endforeach()
