# Takes away what `cmake --install` put in its prefix, as its manifest
# lists it, and then each folder that is left empty, up to the prefix: the
# folders that the install made go with it, and a folder that holds
# anything else stays.
# cmake -DBUILD=build-folder -P uninstall.cmake
set(manifest "${BUILD}/install_manifest.txt")
if(NOT EXISTS "${manifest}" OR NOT EXISTS "${BUILD}/install_prefix.txt")
  message(FATAL_ERROR "nothing to uninstall: ${BUILD} has installed nothing (no install_manifest.txt)")
endif()
file(STRINGS "${manifest}" files)
file(READ "${BUILD}/install_prefix.txt" prefix)
set(folders "")
foreach(file IN LISTS files)
  if(EXISTS "${file}" OR IS_SYMLINK "${file}")
    file(REMOVE "${file}")
  endif()
  get_filename_component(folder "${file}" DIRECTORY)
  list(APPEND folders "${folder}")
endforeach()
list(REMOVE_DUPLICATES folders)
# The prefix is compared as text and no folder's name is made a pattern:
# either may hold any character, those of a regular expression or of a
# glob too (c++, a.b[1]). rmdir takes a folder only when it is empty.
string(LENGTH "${prefix}/" prefix_length)
foreach(folder IN LISTS folders)
  while(IS_DIRECTORY "${folder}")
    string(SUBSTRING "${folder}" 0 ${prefix_length} head)
    if(NOT head STREQUAL "${prefix}/")
      break()
    endif()
    execute_process(COMMAND rmdir -- "${folder}" RESULT_VARIABLE kept OUTPUT_QUIET ERROR_QUIET)
    if(NOT kept EQUAL 0)
      break()
    endif()
    get_filename_component(folder "${folder}" DIRECTORY)
  endwhile()
endforeach()
file(REMOVE "${manifest}")
