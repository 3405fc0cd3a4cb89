# Fails when lintian reports an error or a warning on the Debian package
# that CheckPackage.cmake made, or when it reports anything at all, the
# informational tags included (-I: hardening among them), that the package
# does not override with a reason.
# cmake -DLINTIAN=lintian -DSCRATCH=folder -P CheckLintian.cmake
file(GLOB debs "${SCRATCH}/package/*.deb")
list(LENGTH debs count)
if(NOT count EQUAL 1)
  message(FATAL_ERROR "no package to check in ${SCRATCH}/package: run PackageInstallsAndRuns first")
endif()
execute_process(COMMAND "${LINTIAN}" -I --fail-on error,warning "${debs}" RESULT_VARIABLE result OUTPUT_VARIABLE out
                ERROR_VARIABLE err)
if(NOT result EQUAL 0 OR NOT out STREQUAL "")
  message(FATAL_ERROR "lintian (${result}) on ${debs}:\n${out}${err}")
endif()
