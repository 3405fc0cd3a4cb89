# Writes the AppStream metadata from its template, its releases those of
# the release notes in NEWS.md (release_notes.sh), as the package's
# changelog has them. The file is rewritten only when its text changes.
# cmake -DSOURCE=dir -DTEMPLATE=file -DOUTPUT=file -DPARTICULES_APP_ID=id
#       -DPARTICULES_HOMEPAGE=url -P metainfo.cmake
execute_process(COMMAND sh "${SOURCE}/cmake/release_notes.sh" appstream "${SOURCE}/NEWS.md" RESULT_VARIABLE result
                OUTPUT_VARIABLE RELEASES ERROR_VARIABLE why)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "cannot read the release notes: ${why}")
endif()
string(STRIP "${RELEASES}" RELEASES)
# The home page and the screenshots on it, where the publisher names one:
# without, the metadata names nothing that is not there.
set(HOMEPAGE "")
set(SCREENSHOTS "")
if(NOT PARTICULES_HOMEPAGE STREQUAL "")
  set(HOMEPAGE "  <url type=\"homepage\">${PARTICULES_HOMEPAGE}</url>\n")
  set(SCREENSHOTS "  <screenshots>
    <screenshot type=\"default\">
      <caption>The window, with both effects on its ground line</caption>
      <image>${PARTICULES_HOMEPAGE}/docs/screenshot.png</image>
    </screenshot>
    <screenshot>
      <caption>Full screen</caption>
      <image>${PARTICULES_HOMEPAGE}/docs/fullscreen.png</image>
    </screenshot>
  </screenshots>\n")
endif()
configure_file("${TEMPLATE}" "${OUTPUT}" @ONLY)
