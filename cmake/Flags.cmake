# Arithmetic that gives the same bits on every machine: IEEE doubles with
# no fused multiply-add and no fast-math, and SSE2 rather than the x87 unit
# on 32-bit x86, whose 80-bit registers would round differently.
add_compile_options(-ffp-contract=off -fno-fast-math)
# Link-time optimisation compiles again at link: the same rules there.
add_link_options(-ffp-contract=off -fno-fast-math)
if(CMAKE_SYSTEM_PROCESSOR MATCHES "^(i.86|x86)$")
  add_compile_options(-msse2 -mfpmath=sse)
  add_link_options(-msse2 -mfpmath=sse)
endif()
# No path of the checkout in what is built (debug information, __FILE__,
# and the build ids and LTO names that follow from them): a release made
# in any folder is the same bytes. The build folder's own mapping comes
# last, which wins where it lies inside the source folder.
add_compile_options(-ffile-prefix-map=${PROJECT_SOURCE_DIR}=. -ffile-prefix-map=${PROJECT_BINARY_DIR}=build)
add_link_options(-ffile-prefix-map=${PROJECT_SOURCE_DIR}=. -ffile-prefix-map=${PROJECT_BINARY_DIR}=build)
# Windows programs carry their runtime (static), no symbols in an optimised
# build (the Release programs lose some 400 KB of DWARF from the static
# libraries), and no link time in their header, so that two builds of one
# tree are the same bytes.
if(MINGW)
  add_link_options(-static -Wl,--no-insert-timestamp $<$<CONFIG:Release,MinSizeRel>:-s>)
endif()

# Native Linux programs are hardened as Debian builds its own (dpkg-buildflags
# with hardening=+all): a stack protector, format checks, the fortified C
# library calls where the code is optimised, position-independent
# executables, and relocations made read-only once resolved at start-up
# (bindnow). The sanitizers bring their own checks in their place.
if(CMAKE_SYSTEM_NAME STREQUAL "Linux" AND NOT PARTICULES_SANITIZE)
  add_compile_options(-fstack-protector-strong -Wformat -Werror=format-security
                      $<$<NOT:$<CONFIG:Debug>>:-D_FORTIFY_SOURCE=2>)
  set(CMAKE_POSITION_INDEPENDENT_CODE ON)
  include(CheckPIESupported)
  check_pie_supported(LANGUAGES CXX)
  add_link_options(-Wl,-z,relro -Wl,-z,now)
endif()

# Under the sanitizers every program fails on a leak or on undefined
# behaviour; the options and the few third-party suppressions are built in
# (sanitizer_options.cpp), so that a program started by a test, or by hand,
# behaves the same.
if(PARTICULES_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined)
  add_library(sanitizer_options OBJECT ${CMAKE_CURRENT_LIST_DIR}/sanitizer_options.cpp)
  link_libraries(sanitizer_options)
endif()

# Our own targets build with every useful warning, as errors.
function(particules_warnings target)
  # C++ only: a backend's generated protocol code is C, and not ours.
  target_compile_options(${target} PRIVATE $<$<COMPILE_LANGUAGE:CXX>:-Wall -Wextra -Wpedantic -Wshadow -Wconversion
                                           -Wsign-conversion -Wold-style-cast -Wnon-virtual-dtor -Werror>)
endfunction()

# The particles, the canvas and the backend are separate files; across them
# a dot is a chain of small calls that only link-time optimisation inlines.
if(PARTICULES_LTO AND NOT CMAKE_BUILD_TYPE STREQUAL "Debug" AND NOT PARTICULES_SANITIZE)
  # Clang's default, ThinLTO, names the functions that it makes global
  # after a hash of each module, which holds its source's path: full LTO
  # names none so, and a build in any folder is the same bytes.
  if(CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    set(CMAKE_CXX_COMPILE_OPTIONS_IPO -flto=full)
  endif()
  include(CheckIPOSupported)
  check_ipo_supported(RESULT particules_ipo OUTPUT particules_ipo_error LANGUAGES CXX)
  if(particules_ipo)
    set(CMAKE_INTERPROCEDURAL_OPTIMIZATION ON)
  else()
    message(STATUS "No link-time optimisation: ${particules_ipo_error}")
  endif()
endif()
