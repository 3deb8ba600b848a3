# Helpers that keep target definitions short: sources are found by glob so a new file
# needs no CMake edit, and every target of ours gets the same warnings.

function(zx_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra)
  if(ZX_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
  # GCC 12 at -O3 (the Release build) inlines std::string far enough to report copying a
  # one-character literal, as in `s = "a"` or `"-" + std::string(x)`, as an overlapping memcpy.
  # Those reports are false and come from its own string code, so only that build skips
  # -Wrestrict; the presets' -O2 and -O0 builds keep it.
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_GREATER_EQUAL 12
     AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
    target_compile_options(${target} PRIVATE $<$<CONFIG:Release>:-Wno-restrict>)
  endif()
endfunction()

# zx_library(NAME DIR <folder> [DEPS <targets...>])
# A library comes with its code: a folder without sources is a configure error, not an empty
# target, so a target named in the layering always builds something.
function(zx_library name)
  cmake_parse_arguments(ARG "" "DIR" "DEPS" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${ARG_DIR}/*.cpp)
  if(NOT sources)
    file(RELATIVE_PATH folder ${CMAKE_SOURCE_DIR} ${ARG_DIR})
    message(FATAL_ERROR "zx_library(${name}): no .cpp files in ${folder}; add the library when its code exists")
  endif()
  add_library(${name} STATIC ${sources})
  target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR}/src)
  target_link_libraries(${name} PUBLIC ${ARG_DEPS})
  zx_warnings(${name})
endfunction()

# zx_test(NAME DIR <folder> DEPS <targets...> [TIMEOUT s])
function(zx_test name)
  cmake_parse_arguments(ARG "" "DIR;TIMEOUT" "DEPS" ${ARGN})
  file(RELATIVE_PATH folder ${CMAKE_SOURCE_DIR} ${ARG_DIR})
  if(NOT IS_DIRECTORY ${ARG_DIR})
    message(FATAL_ERROR "zx_test(${name}): the test folder ${folder} does not exist")
  endif()
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${ARG_DIR}/*.cpp)
  if(NOT sources)
    message(FATAL_ERROR "zx_test(${name}): no .cpp files in ${folder}")
  endif()
  if(NOT ARG_TIMEOUT)
    set(ARG_TIMEOUT 300)
  endif()
  add_executable(${name} ${sources})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} zx_test_support GTest::gtest GTest::gmock GTest::gtest_main)
  zx_warnings(${name})
  add_test(NAME ${name} COMMAND ${name} --gtest_brief=1)
  set_tests_properties(${name} PROPERTIES TIMEOUT ${ARG_TIMEOUT}
    ENVIRONMENT "ZX_SOURCE_DIR=${CMAKE_SOURCE_DIR};SDL_AUDIODRIVER=dummy;ALSOFT_DRIVERS=null")
endfunction()
