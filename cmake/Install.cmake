# What `cmake --install` lays out, and the Debian package CPack makes of it.
include(GNUInstallDirs)

set(PARTICULES_MAINTAINER "The particules authors <particules@localhost>"
    CACHE STRING "The Debian package's maintainer, as Name <address>")

# Manual pages are installed compressed, as Debian's policy asks.
function(particules_man_page page)
  set(compressed ${PROJECT_BINARY_DIR}/man/${page}.gz)
  add_custom_command(OUTPUT ${compressed}
                     COMMAND ${CMAKE_COMMAND} -E make_directory ${PROJECT_BINARY_DIR}/man
                     COMMAND sh -c "gzip -9n < \"$1\" > \"$2\"" sh ${PROJECT_SOURCE_DIR}/docs/man/${page} ${compressed}
                     DEPENDS ${PROJECT_SOURCE_DIR}/docs/man/${page} VERBATIM)
  add_custom_target(man-${page} ALL DEPENDS ${compressed})
  install(FILES ${compressed} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
endfunction()

if(TARGET particules AND NOT WIN32)
  install(TARGETS particules RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  install(FILES ${PROJECT_SOURCE_DIR}/app/particules.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
  foreach(size 16 32 48 64 128 256)
    install(FILES ${PROJECT_SOURCE_DIR}/app/icons/particules-${size}.png
            DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps RENAME particules.png)
  endforeach()
  particules_man_page(particules.1)
  # Where screen-saver hosts look: the program beside their own hacks (a
  # link to the one in bin), and its description for their settings.
  file(MAKE_DIRECTORY ${PROJECT_BINARY_DIR}/xscreensaver)
  file(CREATE_LINK ../../${CMAKE_INSTALL_BINDIR}/particules ${PROJECT_BINARY_DIR}/xscreensaver/particules SYMBOLIC)
  install(FILES ${PROJECT_BINARY_DIR}/xscreensaver/particules DESTINATION ${CMAKE_INSTALL_LIBEXECDIR}/xscreensaver)
  install(FILES ${PROJECT_SOURCE_DIR}/app/xscreensaver/particules.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/xscreensaver/config)
endif()
if(TARGET particules-replay)
  install(TARGETS particules-replay RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  particules_man_page(particules-replay.1)
endif()
if(WIN32 AND TARGET particules)
  install(TARGETS particules RUNTIME DESTINATION .)
endif()
install(FILES ${PROJECT_SOURCE_DIR}/LICENSE DESTINATION ${CMAKE_INSTALL_DOCDIR} RENAME copyright)

if(NOT WIN32)
  # The changelog of a native package, from the project's history; run at
  # every build, it rewrites the file only when the history has moved.
  add_custom_target(changelog ALL
                    COMMAND sh ${PROJECT_SOURCE_DIR}/cmake/changelog.sh ${PROJECT_SOURCE_DIR} ${PROJECT_VERSION}
                            ${PARTICULES_MAINTAINER} ${PROJECT_BINARY_DIR}/changelog.gz
                    BYPRODUCTS ${PROJECT_BINARY_DIR}/changelog.gz VERBATIM)
  install(FILES ${PROJECT_BINARY_DIR}/changelog.gz DESTINATION ${CMAKE_INSTALL_DOCDIR})
  if(PARTICULES_MAINTAINER MATCHES "@localhost>?$")
    install(FILES ${PROJECT_SOURCE_DIR}/cmake/lintian-overrides DESTINATION ${CMAKE_INSTALL_DATADIR}/lintian/overrides
            RENAME particules)
  endif()
endif()

set(CPACK_PACKAGE_NAME particules)
set(CPACK_PACKAGE_VENDOR "The particules authors")
set(CPACK_PACKAGE_CONTACT "${PARTICULES_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "fountain and volcano of particles in a black window")
set(CPACK_PACKAGE_DESCRIPTION
    "A desktop animation: a fountain of 10,000 blue particles and a volcano of\n\
500 red ones are thrown, fall under gravity, fade out where they land and\n\
are thrown again, every 50 ms, the same to the last bit on every run.\n\
particules-replay runs the same animation without a display and writes it\n\
as a PNG, an animated GIF or a table.")
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_GENERATOR DEB)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION graphics)
# A screen-saver host finds the program, but it runs without one.
set(CPACK_DEBIAN_PACKAGE_SUGGESTS xscreensaver)
# Where a Wayland compositor draws no decorations (GNOME's), libdecor's
# plugin gives the window its title bar and close button.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS libdecor-0-plugin-1-cairo)
# The dependencies come from the binaries' own libraries (dpkg-shlibdeps).
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The packaged programs are stripped; `cmake --install` keeps their
# symbols. (CPack's own -dbgsym package lists its files under the build
# folder's paths in its md5sums, so it is not made.)
set(CPACK_STRIP_FILES ON)
include(CPack)
