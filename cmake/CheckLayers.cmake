# Fails when a layer of platform/ includes what docs/architecture.md keeps
# from it: the contract, the ground floor, includes nothing of the class
# library, whose values and timers it hands on are its own (contract/);
# nor do the pixels, the helpers that backends share (shared/), or a
# backend, which ticks the contract's timers.
# cmake -DSOURCE=dir -P CheckLayers.cmake
cmake_minimum_required(VERSION 3.25)
get_filename_component(SOURCE "${SOURCE}" ABSOLUTE)
set(found "")
# layer(GLOB ALLOWED...): the files of GLOB may include of library/ only
# the headers ALLOWED.
function(layer glob)
  file(GLOB_RECURSE files "${SOURCE}/${glob}.cpp" "${SOURCE}/${glob}.h")
  foreach(file IN LISTS files)
    file(STRINGS "${file}" includes REGEX "^#include \"library/")
    foreach(line IN LISTS includes)
      string(REGEX REPLACE "^#include \"library/([^\"]+)\".*" "\\1" header "${line}")
      if(NOT header IN_LIST ARGN)
        file(RELATIVE_PATH name "${SOURCE}" "${file}")
        string(APPEND found "\n  ${name}: library/${header}")
      endif()
    endforeach()
  endforeach()
  set(found "${found}" PARENT_SCOPE)
endfunction()
layer("platform/contract/*")
layer("platform/pixels/*")
layer("platform/shared/*")
layer("platform/backends/*")
if(NOT found STREQUAL "")
  message(FATAL_ERROR "a layer includes parts of the class library that it is not told of:${found}")
endif()
