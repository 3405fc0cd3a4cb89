# Fails when a C++ file of the tree is not laid out as .clang-format says.
# cmake -DSOURCE=tree -DCLANG_FORMAT=clang-format -P CheckFormat.cmake
file(GLOB_RECURSE files RELATIVE "${SOURCE}"
     "${SOURCE}/app/*.cpp" "${SOURCE}/app/*.h" "${SOURCE}/particles/*.cpp" "${SOURCE}/particles/*.h"
     "${SOURCE}/platform/*.cpp" "${SOURCE}/platform/*.h" "${SOURCE}/tools/*.cpp" "${SOURCE}/tools/*.h"
     "${SOURCE}/tests/*.cpp" "${SOURCE}/tests/*.h" "${SOURCE}/bench/*.cpp" "${SOURCE}/cmake/*.cpp")
execute_process(COMMAND "${CLANG_FORMAT}" --dry-run -Werror ${files} WORKING_DIRECTORY "${SOURCE}"
                RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "clang-format: the files above need `clang-format -i`")
endif()
