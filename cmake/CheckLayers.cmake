# Fails when a backend includes what docs/architecture.md keeps from it: of
# the class library, only the values that the contract hands on and the
# timer may be included from platform/backends/, never a form, the
# application or the components.
# cmake -DSOURCE=dir -P CheckLayers.cmake
cmake_minimum_required(VERSION 3.25)
get_filename_component(SOURCE "${SOURCE}" ABSOLUTE)
file(GLOB_RECURSE files "${SOURCE}/platform/backends/*.cpp" "${SOURCE}/platform/backends/*.h")
set(allowed canvas.h frame.h placement.h window_icon.h timer.h)
set(found "")
foreach(file IN LISTS files)
  file(STRINGS "${file}" includes REGEX "^#include \"library/")
  foreach(line IN LISTS includes)
    string(REGEX REPLACE "^#include \"library/([^\"]+)\".*" "\\1" header "${line}")
    if(NOT header IN_LIST allowed)
      file(RELATIVE_PATH name "${SOURCE}" "${file}")
      string(APPEND found "\n  ${name}: library/${header}")
    endif()
  endforeach()
endforeach()
if(NOT found STREQUAL "")
  message(FATAL_ERROR "backends include parts of the class library that they are not told of:${found}")
endif()
