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

# The test executable of one folder (every *.cpp in it and its sub-folders is a source), built
# into build/<tree>/tests; sets ${target}_BUILT in the caller when there was one.
function(zav_test_executable target dir)
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${dir}/*.cpp)
  if(NOT sources)
    set(${target}_BUILT FALSE PARENT_SCOPE)
    return()
  endif()
  add_executable(${target} ${sources})
  zav_project_defaults(${target})
  set_target_properties(${target} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  target_compile_definitions(${target} PRIVATE ZAV_TEST_DATA_DIR="${CMAKE_SOURCE_DIR}/tests/data")
  # A suite's shared helpers sit at its top; tests in sub-folders include them by name.
  target_include_directories(${target} PRIVATE ${dir})
  set(${target}_BUILT TRUE PARENT_SCOPE)
endfunction()

# One GoogleTest executable per test folder.
function(zav_test_suite target dir)
  zav_test_executable(${target} ${dir})
  if(NOT ${target}_BUILT)
    return()
  endif()
  target_link_libraries(${target} PRIVATE GTest::gtest GTest::gtest_main GTest::gmock ${ARGN})
  gtest_discover_tests(${target} DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT 300)
endfunction()

# A GoogleTest executable of the user interface: the UI test kit brings its own
# main (one QApplication on the offscreen platform), so gtest_main is left out.
function(zav_ui_test_suite target dir)
  zav_test_executable(${target} ${dir})
  if(NOT ${target}_BUILT)
    return()
  endif()
  set_target_properties(${target} PROPERTIES AUTOMOC ON)
  target_link_libraries(${target} PRIVATE zavuitestsupport ${ARGN})
  gtest_discover_tests(${target} DISCOVERY_TIMEOUT 60
    PROPERTIES TIMEOUT 300 ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
endfunction()
