# Installs into a scratch prefix and builds the Debian package, unpacks it,
# and checks both hold the programs, the desktop entry, the AppStream
# metadata, the icons and the manual pages, and that only the package holds
# what means something in the system's folders alone; validates the desktop
# entry and the metadata; then runs the unpacked particules-replay.
# cmake -DSOURCE=dir -DBUILD=build-folder -DSCRATCH=folder -DAPP_ID=id -P CheckPackage.cmake
file(REMOVE_RECURSE "${SCRATCH}")
file(MAKE_DIRECTORY "${SCRATCH}")

include(${CMAKE_CURRENT_LIST_DIR}/RunOrFail.cmake)

set(expected
    bin/particules bin/particules-replay share/applications/${APP_ID}.desktop share/metainfo/${APP_ID}.metainfo.xml
    share/man/man1/particules.1.gz share/man/man1/particules-replay.1.gz share/doc/particules/copyright
    share/doc/particules/changelog.gz share/icons/hicolor/scalable/apps/particules.svg)
foreach(size 16 32 48 64 128 256)
  list(APPEND expected share/icons/hicolor/${size}x${size}/apps/particules.png)
endforeach()
set(system_only libexec/xscreensaver/particules share/xscreensaver/config/particules.xml)

function(expect_files root)
  foreach(path IN LISTS ARGN)
    if(NOT EXISTS "${root}/${path}")
      message(FATAL_ERROR "missing from ${root}: ${path}")
    endif()
  endforeach()
endfunction()

# A prefix whose name holds a space and the characters of a regular
# expression and of a glob, which the install and the uninstall take as
# any other.
set(prefix_name "c++ a.b[1]")
set(prefix "${SCRATCH}/${prefix_name}")
run(${CMAKE_COMMAND} --install "${BUILD}" --prefix "${prefix}")
expect_files("${prefix}" ${expected})
foreach(path IN LISTS system_only)
  if(EXISTS "${prefix}/${path}")
    message(FATAL_ERROR "cmake --install put ${path}, which only the package should hold, in its prefix")
  endif()
endforeach()
if(EXISTS "${prefix}/share/lintian")
  message(FATAL_ERROR "cmake --install put lintian's overrides in its prefix")
endif()
# The release notes, the changelog and the software centres' releases say
# the same, newest first.
file(STRINGS "${SOURCE}/NEWS.md" headings REGEX "^## ")
list(GET headings 0 newest)
string(REGEX REPLACE "^## ([0-9.]+) \\(([0-9-]+)\\)$" "\\1;\\2" newest "${newest}")
list(GET newest 0 version)
list(GET newest 1 date)
run(sh -c "gzip -dc \"\$1\" | dpkg-parsechangelog -l - -S Version" sh "${prefix}/share/doc/particules/changelog.gz")
if(NOT output STREQUAL "${version}\n")
  message(FATAL_ERROR "the changelog's newest entry is ${output}, where NEWS.md's is ${version}")
endif()
file(READ "${prefix}/share/metainfo/${APP_ID}.metainfo.xml" metainfo)
if(NOT metainfo MATCHES "<release version=\"${version}\" date=\"${date}\">")
  message(FATAL_ERROR "the metadata's releases do not start with ${version} of ${date}:\n${metainfo}")
endif()
run(desktop-file-validate "${prefix}/share/applications/${APP_ID}.desktop")
run(desktop-file-validate "${prefix}/share/particules/particules-saver.desktop")
# In full, network checks included: the default names no address to check,
# and one that a publisher names must answer.
run(appstreamcli validate "${prefix}/share/metainfo/${APP_ID}.metainfo.xml")

# The uninstall takes everything away, the folders that the install made
# too, and leaves a file of the user's beside it.
file(WRITE "${prefix}/share/applications/mine.desktop" "")
run(${CMAKE_COMMAND} --build "${BUILD}" --target uninstall)
# Listed from the scratch folder, whose name is no pattern, as the prefix's
# is.
file(GLOB_RECURSE left LIST_DIRECTORIES true RELATIVE "${SCRATCH}" "${SCRATCH}/*")
if(NOT left STREQUAL
   "${prefix_name};${prefix_name}/share;${prefix_name}/share/applications;${prefix_name}/share/applications/mine.desktop")
  message(FATAL_ERROR "the uninstall left ${left} in its prefix")
endif()

run(cpack -G DEB -B "${SCRATCH}/package" WORKING_DIRECTORY "${BUILD}")
file(GLOB debs "${SCRATCH}/package/*.deb")
list(LENGTH debs count)
if(NOT count EQUAL 1)
  message(FATAL_ERROR "cpack made ${count} packages: ${debs}")
endif()
run(dpkg-deb -f "${debs}" Depends)
foreach(library libsdl2-2.0-0 libpng16-16 libgif7 libx11-6 libxss1 libwayland-client0 libdecor-0-0)
  if(NOT output MATCHES "${library}")
    message(FATAL_ERROR "the package does not depend on ${library}: ${output}")
  endif()
endforeach()
run(dpkg-deb -f "${debs}" Recommends)
if(NOT output MATCHES "^libdecor-0-plugin-1-cairo")
  message(FATAL_ERROR "the package does not recommend libdecor's plugin: ${output}")
endif()
run(dpkg-deb -f "${debs}" Suggests)
if(NOT output MATCHES "^xscreensaver")
  message(FATAL_ERROR "the package does not suggest xscreensaver: ${output}")
endif()
run(dpkg-deb -f "${debs}" Depends)
if(output MATCHES "-dev|xscreensaver")
  message(FATAL_ERROR "the package depends on a -dev package or on xscreensaver: ${output}")
endif()
run(dpkg-deb -x "${debs}" "${SCRATCH}/unpacked")
expect_files("${SCRATCH}/unpacked/usr" ${expected} ${system_only})
run("${SCRATCH}/unpacked/usr/bin/particules-replay" --ticks 22 --state "${SCRATCH}/state.csv")
file(STRINGS "${SCRATCH}/state.csv" rows REGEX "^tabEau,0,")
if(NOT rows MATCHES "^tabEau,0,sechage,.*,240.99470696784556,")
  message(FATAL_ERROR "the unpacked particules-replay gave: ${rows}")
endif()
