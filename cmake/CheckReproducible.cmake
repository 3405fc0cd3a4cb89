# Builds the Windows programs a second time, in another folder, and fails
# unless they are byte for byte the ones of the first build: no time, path
# or other trace of the build is left in them.
# cmake -DSOURCE=dir -DFIRST=win32-build -DSCRATCH=folder -P CheckReproducible.cmake
file(REMOVE_RECURSE "${SCRATCH}")
include(${CMAKE_CURRENT_LIST_DIR}/RunOrFail.cmake)
run(${CMAKE_COMMAND} -S "${SOURCE}" --preset win32 -B "${SCRATCH}")
run(${CMAKE_COMMAND} --build "${SCRATCH}" --target particules particules-scr)
foreach(program particules.exe particules.scr)
  file(SHA256 "${FIRST}/app/${program}" first)
  file(SHA256 "${SCRATCH}/app/${program}" second)
  if(NOT first STREQUAL second)
    message(FATAL_ERROR "${program} differs from one build to the next")
  endif()
endforeach()
file(REMOVE_RECURSE "${SCRATCH}")
