# Writes the AppStream metadata from its template, its release dated as the
# package's changelog is: by the newest commit, or SOURCE_DATE_EPOCH outside
# a git checkout. The file is rewritten only when its text changes.
# cmake -DSOURCE=dir -DTEMPLATE=file -DOUTPUT=file -DPARTICULES_APP_ID=id
#       -DPARTICULES_HOMEPAGE=url -DPROJECT_VERSION=version -P metainfo.cmake
execute_process(COMMAND git -C "${SOURCE}" log -1 --format=%cs RESULT_VARIABLE result OUTPUT_VARIABLE RELEASE_DATE
                OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
if(NOT result EQUAL 0 OR RELEASE_DATE STREQUAL "")
  if(DEFINED ENV{SOURCE_DATE_EPOCH})
    set(epoch "$ENV{SOURCE_DATE_EPOCH}")
  else()
    set(epoch 0)
  endif()
  execute_process(COMMAND date -u -d "@${epoch}" +%Y-%m-%d OUTPUT_VARIABLE RELEASE_DATE
                  OUTPUT_STRIP_TRAILING_WHITESPACE)
endif()
configure_file("${TEMPLATE}" "${OUTPUT}" @ONLY)
