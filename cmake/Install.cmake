# What `cmake --install` lays out, and the Debian package CPack makes of it.
include(GNUInstallDirs)

set(PARTICULES_MAINTAINER "The particules authors <particules@localhost>"
    CACHE STRING "The Debian package's maintainer, as Name <address>")

# Stripped programs (the package's, `cmake --install --strip`) lose what
# Debian's own stripping takes out: the symbols, and the compiler's version
# strings (.comment) and notes that every object file brings. The install
# rules take CMAKE_STRIP from the cache, so the wrapper goes there, and the
# system's strip that it runs is kept apart.
set(particules_strip ${PROJECT_BINARY_DIR}/strip-as-debian)
if(CMAKE_STRIP AND NOT CMAKE_CROSSCOMPILING AND NOT WIN32)
  if(NOT CMAKE_STRIP STREQUAL particules_strip)
    set(PARTICULES_SYSTEM_STRIP ${CMAKE_STRIP} CACHE INTERNAL "The strip that strip-as-debian runs")
  endif()
  file(CONFIGURE OUTPUT ${particules_strip}
       CONTENT "#!/bin/sh\nexec '${PARTICULES_SYSTEM_STRIP}' --remove-section=.comment --remove-section=.note \"$@\"\n")
  file(CHMOD ${particules_strip} PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ
                                              WORLD_EXECUTE)
  set(CMAKE_STRIP ${particules_strip} CACHE FILEPATH "strip, as Debian strips programs" FORCE)
endif()

# An install in a build folder where some of these are not built yet (after
# a build of the programs alone) would stop half way, having installed a
# part: it checks them all first, and installs nothing without them.
if(TARGET particules AND TARGET particules-replay AND NOT WIN32)
  set(particules_built $<TARGET_FILE:particules> $<TARGET_FILE:particules-replay>
                       ${PROJECT_BINARY_DIR}/${PARTICULES_APP_ID}.metainfo.xml ${PROJECT_BINARY_DIR}/changelog.gz
                       ${PROJECT_BINARY_DIR}/man/particules.1.gz ${PROJECT_BINARY_DIR}/man/particules-replay.1.gz)
  # Each path a bracket argument of the generated code, which holds any
  # character a folder's name may have.
  set(particules_built_items "")
  foreach(file IN LISTS particules_built)
    string(APPEND particules_built_items " [==[${file}]==]")
  endforeach()
  install(CODE "foreach(file IN ITEMS ${particules_built_items})
    if(NOT EXISTS \"\${file}\")
      message(FATAL_ERROR \"\${file} is not built yet, so nothing was installed: \"
                          [==[cmake --build '${PROJECT_BINARY_DIR}' --target installable]==])
    endif()
  endforeach()")
endif()

# Where an install went, for the uninstall target (uninstall.cmake); not a
# package's, which CPack installs under DESTDIR.
install(CODE "if(\"\$ENV{DESTDIR}\" STREQUAL \"\")
  file(WRITE [==[${PROJECT_BINARY_DIR}/install_prefix.txt]==] \"\${CMAKE_INSTALL_PREFIX}\")
endif()")
add_custom_target(uninstall COMMAND ${CMAKE_COMMAND} -DBUILD=${PROJECT_BINARY_DIR} -P
                                    ${PROJECT_SOURCE_DIR}/cmake/uninstall.cmake VERBATIM)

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
  install(FILES ${PROJECT_SOURCE_DIR}/app/particules.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications
          RENAME ${PARTICULES_APP_ID}.desktop)
  # The saver that stays, as an autostart entry that is off until the user
  # copies it into ~/.config/autostart/.
  install(FILES ${PROJECT_SOURCE_DIR}/app/particules-saver.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/particules)
  # What software centres list: regenerated at every build, as the
  # changelog is, so that its releases are the same notes.
  set(metainfo ${PROJECT_BINARY_DIR}/${PARTICULES_APP_ID}.metainfo.xml)
  add_custom_target(metainfo ALL
                    COMMAND ${CMAKE_COMMAND} -DSOURCE=${PROJECT_SOURCE_DIR}
                            -DTEMPLATE=${PROJECT_SOURCE_DIR}/app/particules.metainfo.xml.in -DOUTPUT=${metainfo}
                            -DPARTICULES_APP_ID=${PARTICULES_APP_ID} -DPARTICULES_HOMEPAGE=${PARTICULES_HOMEPAGE}
                            -P ${PROJECT_SOURCE_DIR}/cmake/metainfo.cmake
                    BYPRODUCTS ${metainfo} VERBATIM)
  install(FILES ${metainfo} DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
  foreach(size 16 32 48 64 128 256)
    install(FILES ${PROJECT_SOURCE_DIR}/app/icons/particules-${size}.png
            DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps RENAME particules.png)
  endforeach()
  install(FILES ${PROJECT_SOURCE_DIR}/app/icons/particules.svg DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
  particules_man_page(particules.1)
  # Where a system's screen-saver host looks: the program beside its own
  # hacks (a link to the one in bin), and its description for the host's
  # settings. They mean something in the system's folders only, so they go
  # into the package, not into `cmake --install`'s prefix (component
  # "package").
  file(MAKE_DIRECTORY ${PROJECT_BINARY_DIR}/xscreensaver)
  file(CREATE_LINK ../../${CMAKE_INSTALL_BINDIR}/particules ${PROJECT_BINARY_DIR}/xscreensaver/particules SYMBOLIC)
  install(FILES ${PROJECT_BINARY_DIR}/xscreensaver/particules DESTINATION ${CMAKE_INSTALL_LIBEXECDIR}/xscreensaver
          COMPONENT package EXCLUDE_FROM_ALL)
  install(FILES ${PROJECT_SOURCE_DIR}/app/xscreensaver/particules.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/xscreensaver/config
          COMPONENT package EXCLUDE_FROM_ALL)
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
  # The changelog of a native package, from the release notes; run at
  # every build, it rewrites the file only when they have changed.
  add_custom_target(changelog ALL
                    COMMAND sh ${PROJECT_SOURCE_DIR}/cmake/changelog.sh ${PROJECT_SOURCE_DIR}/NEWS.md
                            ${PARTICULES_MAINTAINER} ${PROJECT_BINARY_DIR}/changelog.gz
                    BYPRODUCTS ${PROJECT_BINARY_DIR}/changelog.gz VERBATIM)
  install(FILES ${PROJECT_BINARY_DIR}/changelog.gz DESTINATION ${CMAKE_INSTALL_DOCDIR})
  if(PARTICULES_MAINTAINER MATCHES "@localhost>?$")
    install(FILES ${PROJECT_SOURCE_DIR}/cmake/lintian-overrides DESTINATION ${CMAKE_INSTALL_DATADIR}/lintian/overrides
            RENAME particules COMPONENT package EXCLUDE_FROM_ALL)
  endif()
endif()

# Everything that the install rules above take, and nothing more: what
# `cmake --install` and the package need built (./run, ./release).
set(particules_installed)
foreach(target particules particules-replay metainfo changelog man-particules.1 man-particules-replay.1)
  if(TARGET ${target})
    list(APPEND particules_installed ${target})
  endif()
endforeach()
add_custom_target(installable DEPENDS ${particules_installed})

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
# One package of everything, the system-only files (component "package")
# included.
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_GROUPING ALL_COMPONENTS_IN_ONE)
set(CPACK_COMPONENTS_ALL Unspecified package)
include(CPack)
