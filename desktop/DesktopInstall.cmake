# The desktop program's version, its ALSA message routing, and its install
# rules: the program, its resource tree, a menu entry, icons, AppStream
# metainfo, a man page and the licence notices, under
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
  # The icon at every size the content build draws (res/icons), for menus,
  # task bars and software centres; the window sets its own from res/.
  foreach(size 16 22 24 32 48 64 128 256 512)
    install(FILES ${CMAKE_BINARY_DIR}/res/icons/${size}x${size}/hookly.png
            DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
  endforeach()
  install(FILES ${CMAKE_BINARY_DIR}/res/icons/hookly.svg DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
  install(FILES ${CMAKE_CURRENT_SOURCE_DIR}/org.hookly.Hookly.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
  configure_file(${CMAKE_CURRENT_SOURCE_DIR}/hookly.6.in ${CMAKE_CURRENT_BINARY_DIR}/hookly.6 @ONLY)
  install(FILES ${CMAKE_CURRENT_BINARY_DIR}/hookly.6 DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)
  install(FILES ${PROJECT_SOURCE_DIR}/LICENSE ${PROJECT_SOURCE_DIR}/THIRD_PARTY.md ${PROJECT_SOURCE_DIR}/CHANGELOG.md
          DESTINATION ${CMAKE_INSTALL_DOCDIR})
endif()
