# What `cmake --install` lays out, and the Debian package CPack makes of it.
include(GNUInstallDirs)

if(TARGET particules AND NOT WIN32)
  install(TARGETS particules RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  install(FILES ${PROJECT_SOURCE_DIR}/app/particules.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
  foreach(size 16 32 48 64 128 256)
    install(FILES ${PROJECT_SOURCE_DIR}/app/icons/particules-${size}.png
            DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps RENAME particules.png)
  endforeach()
  install(FILES ${PROJECT_SOURCE_DIR}/docs/man/particules.1 DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
endif()
if(TARGET particules-replay)
  install(TARGETS particules-replay RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  install(FILES ${PROJECT_SOURCE_DIR}/docs/man/particules-replay.1 DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
endif()
if(WIN32 AND TARGET particules)
  install(TARGETS particules RUNTIME DESTINATION .)
endif()
install(FILES ${PROJECT_SOURCE_DIR}/LICENSE DESTINATION ${CMAKE_INSTALL_DOCDIR} RENAME copyright)

set(CPACK_PACKAGE_NAME particules)
set(CPACK_PACKAGE_VENDOR "The particules authors")
set(CPACK_PACKAGE_CONTACT "The particules authors <particules@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "A fountain and a volcano of particles in a black window")
set(CPACK_PACKAGE_DESCRIPTION
    "A desktop animation: a fountain of 10,000 blue particles and a volcano of 500 red ones are thrown, fall under \
gravity, fade out where they land and are thrown again, every 50 ms, the same to the last bit on every run. \
particules-replay runs the same animation without a display and writes it as a PNG, an animated GIF or a table.")
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_GENERATOR DEB)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION graphics)
# The dependencies come from the binaries' own libraries (dpkg-shlibdeps).
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
include(CPack)
