# Lints the sources of one build with clang-tidy, from that build's own
# compile database, so that each file is read as its build compiles it.
# For a cross build by gcc (mingw) clang is told the target and given the
# C++ headers that gcc uses; clang's own builtin headers stand in for gcc's.
# cmake -DRUN_CLANG_TIDY=run-clang-tidy -DBUILD=folder -DFILES=regex -P CheckLint.cmake
cmake_minimum_required(VERSION 3.25)
file(READ "${BUILD}/compile_commands.json" database)
string(JSON command GET "${database}" 0 command)
separate_arguments(words UNIX_COMMAND "${command}")
list(GET words 0 compiler)
set(extra -extra-arg=-Wno-ignored-optimization-argument)
if(compiler MATCHES "mingw")
  execute_process(COMMAND "${compiler}" -dumpmachine OUTPUT_VARIABLE machine OUTPUT_STRIP_TRAILING_WHITESPACE)
  execute_process(COMMAND "${compiler}" -x c++ -E -v - INPUT_FILE /dev/null OUTPUT_QUIET ERROR_VARIABLE search)
  string(REGEX MATCH "search starts here:\n(.*)\nEnd of search list" search "${search}")
  string(REPLACE "\n" ";" directories "${CMAKE_MATCH_1}")
  list(APPEND extra -extra-arg=--target=${machine})
  foreach(directory IN LISTS directories)
    string(STRIP "${directory}" directory)
    get_filename_component(directory "${directory}" REALPATH)
    if(NOT directory MATCHES "/include(-fixed)?$" OR directory MATCHES "mingw32/include$")
      list(APPEND extra -extra-arg=-isystem${directory})
    endif()
  endforeach()
endif()
# A source that several targets compile has an entry for each, and both
# run-clang-tidy and clang-tidy would then read it once per entry, squared:
# a database of each file's first entry is linted instead.
string(JSON count LENGTH "${database}")
math(EXPR last "${count} - 1")
set(seen "")
set(entries "")
set(separator "")
foreach(index RANGE ${last})
  string(JSON file GET "${database}" ${index} file)
  if(NOT file IN_LIST seen)
    list(APPEND seen "${file}")
    string(JSON entry GET "${database}" ${index})
    string(APPEND entries "${separator}${entry}")
    set(separator ",\n")
  endif()
endforeach()
set(unique "${BUILD}/lint-database")
file(MAKE_DIRECTORY "${unique}")
file(WRITE "${unique}/compile_commands.json" "[\n${entries}\n]\n")
# At a lower priority: the lint takes most of the time that the other
# tests, most of which wait on their servers, leave. Not the lowest: beside
# other work of the same priority as the tests (a busy machine, a build in
# the same session), the lowest would get a sixtieth of each core and take
# hours.
execute_process(COMMAND nice -n 5 "${RUN_CLANG_TIDY}" -p "${unique}" -quiet ${extra} "${FILES}" RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "clang-tidy found faults in ${BUILD}'s sources (above)")
endif()
