# Fails unless each manual page's heading carries the newest release's
# version and date, as NEWS.md gives them: the pages are written by hand.
# cmake -DSOURCE=dir -P CheckManPages.cmake
file(STRINGS "${SOURCE}/NEWS.md" release REGEX "^## [0-9]+\\.[0-9]+\\.[0-9]+ \\([0-9-]+\\)" LIMIT_COUNT 1)
string(REGEX REPLACE "^## ([0-9.]+) \\(([0-9-]+)\\).*" "\\1;\\2" release "${release}")
list(GET release 0 version)
list(GET release 1 date)
file(GLOB pages "${SOURCE}/docs/man/*.1")
foreach(page IN LISTS pages)
  file(STRINGS "${page}" heading REGEX "^\\.TH " LIMIT_COUNT 1)
  if(NOT heading MATCHES " ${date} \"particules ${version}\" ")
    message(FATAL_ERROR "${page}: '${heading}' is not dated ${date} for particules ${version}, as NEWS.md has it")
  endif()
endforeach()
