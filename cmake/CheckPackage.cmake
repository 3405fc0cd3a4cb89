# Installs into a scratch prefix and builds the Debian package, unpacks it,
# and checks both hold the programs, the desktop entry, the icons and the
# manual pages; then runs the unpacked particules-replay.
# cmake -DBUILD=build-folder -DSCRATCH=folder -P CheckPackage.cmake
file(REMOVE_RECURSE "${SCRATCH}")
file(MAKE_DIRECTORY "${SCRATCH}")

function(run)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "${ARGN} failed (${result}):\n${out}\n${err}")
  endif()
  set(output "${out}" PARENT_SCOPE)
endfunction()

set(expected
    bin/particules bin/particules-replay share/applications/particules.desktop share/man/man1/particules.1.gz
    share/man/man1/particules-replay.1.gz share/doc/particules/copyright share/doc/particules/changelog.gz
    libexec/xscreensaver/particules share/xscreensaver/config/particules.xml)
foreach(size 16 32 48 64 128 256)
  list(APPEND expected share/icons/hicolor/${size}x${size}/apps/particules.png)
endforeach()

function(expect_files root)
  foreach(path IN LISTS expected)
    if(NOT EXISTS "${root}/${path}")
      message(FATAL_ERROR "missing from ${root}: ${path}")
    endif()
  endforeach()
endfunction()

run(${CMAKE_COMMAND} --install "${BUILD}" --prefix "${SCRATCH}/prefix")
expect_files("${SCRATCH}/prefix")
run(desktop-file-validate "${SCRATCH}/prefix/share/applications/particules.desktop")

run(cpack -G DEB -B "${SCRATCH}/package" WORKING_DIRECTORY "${BUILD}")
file(GLOB debs "${SCRATCH}/package/*.deb")
list(LENGTH debs count)
if(NOT count EQUAL 1)
  message(FATAL_ERROR "cpack made ${count} packages: ${debs}")
endif()
run(dpkg-deb -f "${debs}" Depends)
foreach(library libsdl2-2.0-0 libpng16-16 libgif7 libx11-6)
  if(NOT output MATCHES "${library}")
    message(FATAL_ERROR "the package does not depend on ${library}: ${output}")
  endif()
endforeach()
run(dpkg-deb -f "${debs}" Suggests)
if(NOT output MATCHES "^xscreensaver")
  message(FATAL_ERROR "the package does not suggest xscreensaver: ${output}")
endif()
run(dpkg-deb -f "${debs}" Depends)
if(output MATCHES "-dev|xscreensaver")
  message(FATAL_ERROR "the package depends on a -dev package or on xscreensaver: ${output}")
endif()
run(dpkg-deb -x "${debs}" "${SCRATCH}/unpacked")
expect_files("${SCRATCH}/unpacked/usr")
run("${SCRATCH}/unpacked/usr/bin/particules-replay" --ticks 22 --state "${SCRATCH}/state.csv")
file(STRINGS "${SCRATCH}/state.csv" rows REGEX "^tabEau,0,")
if(NOT rows MATCHES "^tabEau,0,sechage,.*,240.99470696784556,")
  message(FATAL_ERROR "the unpacked particules-replay gave: ${rows}")
endif()
