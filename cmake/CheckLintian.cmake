# Fails when lintian reports an error or a warning on the Debian package
# that CheckPackage.cmake made, or when it reports anything at all that the
# package does not override with a reason: with HARDENED, the informational
# tags too (-I, hardening among them), which a build with the sanitizers in
# place of the hardening, never shipped, cannot pass.
# cmake -DLINTIAN=lintian -DSCRATCH=folder -DHARDENED=ON|OFF -P CheckLintian.cmake
file(GLOB debs "${SCRATCH}/package/*.deb")
list(LENGTH debs count)
if(NOT count EQUAL 1)
  message(FATAL_ERROR "no package to check in ${SCRATCH}/package: run PackageInstallsAndRuns first")
endif()
set(level)
if(HARDENED)
  set(level -I)
endif()
execute_process(COMMAND "${LINTIAN}" ${level} --fail-on error,warning "${debs}" RESULT_VARIABLE result OUTPUT_VARIABLE out
                ERROR_VARIABLE err)
if(NOT result EQUAL 0 OR NOT out STREQUAL "")
  message(FATAL_ERROR "lintian (${result}) on ${debs}:\n${out}${err}")
endif()
