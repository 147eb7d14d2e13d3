# The desktop program's version, its ALSA message routing, and its install
# rules: the program, its resource tree, a menu entry and an icon, under
# CMAKE_INSTALL_PREFIX (`make install PREFIX=...`). The installed program
# finds its resources relative to itself, so the tree can also be moved.
include(GNUInstallDirs)
target_compile_definitions(hookly_desktop PRIVATE
  HOOKLY_VERSION="${PROJECT_VERSION}"
  HOOKLY_INSTALL_RES_DIR="${CMAKE_INSTALL_FULL_DATADIR}/hookly/res")

# SDL prints ALSA's probe failures unless ALSA is told where to send them.
pkg_check_modules(ALSA QUIET IMPORTED_TARGET alsa)
if(ALSA_FOUND)
  target_link_libraries(hookly_desktop PRIVATE PkgConfig::ALSA)
  target_compile_definitions(hookly_desktop PRIVATE HOOKLY_HAVE_ALSA=1)
endif()

if(TARGET hookly)
  install(TARGETS hookly RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  install(DIRECTORY ${CMAKE_BINARY_DIR}/res/ DESTINATION ${CMAKE_INSTALL_DATADIR}/hookly/res
          PATTERN ".content-*" EXCLUDE)
  configure_file(${CMAKE_CURRENT_SOURCE_DIR}/hookly.desktop.in ${CMAKE_CURRENT_BINARY_DIR}/hookly.desktop @ONLY)
  install(FILES ${CMAKE_CURRENT_BINARY_DIR}/hookly.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
  # One of the game's own fish cards is the icon.
  install(FILES ${CMAKE_BINARY_DIR}/res/fish_show/7.png DESTINATION ${CMAKE_INSTALL_DATADIR}/pixmaps
          RENAME hookly.png)
endif()
