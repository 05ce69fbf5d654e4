# Shared settings for the project's own targets.

function(zav_project_defaults target)
  target_compile_options(${target} PRIVATE -Wall -Wextra)
  if(ZAV_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
  if(ZAV_SANITIZE)
    target_compile_options(${target} PRIVATE -fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
    target_link_options(${target} PRIVATE -fsanitize=address,undefined)
  endif()
endfunction()

# A shared library whose exported surface is chosen explicitly (ZAV_EXPORT).
function(zav_shared_library target)
  add_library(${target} SHARED ${ARGN})
  zav_project_defaults(${target})
  set_target_properties(${target} PROPERTIES
    CXX_VISIBILITY_PRESET hidden
    VISIBILITY_INLINES_HIDDEN ON
    LIBRARY_OUTPUT_DIRECTORY ${ZAV_DELIVERABLE_DIR}
    RUNTIME_OUTPUT_DIRECTORY ${ZAV_DELIVERABLE_DIR})
endfunction()

function(zav_static_library target)
  add_library(${target} STATIC ${ARGN})
  zav_project_defaults(${target})
endfunction()

# One GoogleTest executable per test folder; every *.cpp in it is a source.
function(zav_test_suite target dir)
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${dir}/*.cpp)
  if(NOT sources)
    return()
  endif()
  add_executable(${target} ${sources})
  zav_project_defaults(${target})
  target_link_libraries(${target} PRIVATE GTest::gtest GTest::gtest_main GTest::gmock ${ARGN})
  set_target_properties(${target} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  target_compile_definitions(${target} PRIVATE ZAV_TEST_DATA_DIR="${CMAKE_SOURCE_DIR}/tests/data")
  gtest_discover_tests(${target} DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT 300)
endfunction()
