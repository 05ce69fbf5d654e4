# Shared settings for the project's own targets.

# Build speed (docs/build-times.md). Both are on for every build and change
# nothing in the program; either can be switched off to check that each
# source compiles on its own.
option(ZAV_UNITY_BUILD "Compile the sources of each folder in a few combined units" ON)
set(ZAV_UNITY_BATCH_SIZE 8 CACHE STRING "Most sources of one folder in one combined unit")
option(ZAV_PRECOMPILED_HEADERS "Precompile the heavy common headers (standard library, GoogleTest, Qt)" ON)
# "optimised" builds only the suites that also run in the release tree
# (ZAV_OPTIMISED_TEST_SUITES in tests/); the sanitizer tree builds them all.
set(ZAV_TEST_SUITES all CACHE STRING "Test suites to build: all or optimised")
set_property(CACHE ZAV_TEST_SUITES PROPERTY STRINGS all optimised)

set(ZAV_TESTS_DIR ${CMAKE_SOURCE_DIR}/tests)

# Debug information compressed: a sanitizer tree links the program into every
# test suite, and uncompressed it needs several times the disk.
include(CheckCXXCompilerFlag)
check_cxx_compiler_flag(-gz ZAV_COMPILER_HAS_GZ)

function(_zav_compile_flags target)
  target_compile_options(${target} PRIVATE -Wall -Wextra)
  if(ZAV_COMPILER_HAS_GZ)
    target_compile_options(${target} PRIVATE -gz)
    target_link_options(${target} PRIVATE -gz)
  endif()
  if(ZAV_WERROR)
    # A precompiled header that does not fit only costs time: say so, build on.
    target_compile_options(${target} PRIVATE -Werror -Wno-error=invalid-pch)
  endif()
  if(ZAV_SANITIZE)
    target_compile_options(${target} PRIVATE -fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
    target_link_options(${target} PRIVATE -fsanitize=address,undefined)
  endif()
endfunction()

function(zav_project_defaults target)
  _zav_compile_flags(${target})
  # Unity groups and precompiled headers are settled once the folder that
  # defines the target has given it all its sources and settings.
  # (A deferred call reads its arguments when it runs, so the name goes in now.)
  cmake_language(EVAL CODE "cmake_language(DEFER CALL _zav_finish_target [[${target}]])")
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
  # A library of test helpers is built for the suites that link it, so a tree
  # that leaves those suites out does not build it.
  cmake_path(IS_PREFIX ZAV_TESTS_DIR ${CMAKE_CURRENT_SOURCE_DIR} NORMALIZE for_tests)
  if(for_tests)
    set_target_properties(${target} PROPERTIES EXCLUDE_FROM_ALL ON)
  endif()
endfunction()

# What every test executable gets: its folder, and in a sanitizer tree
# position-dependent linking. The sanitizers give the code a pointer-laden
# record per global and per check; linked position-dependent, those pointers
# need no load-time relocation each, and an executable that links the program
# is a third smaller.
function(_zav_test_binary target)
  set_target_properties(${target} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  if(ZAV_SANITIZE)
    target_link_options(${target} PRIVATE -no-pie)
  endif()
endfunction()

# The tests of one folder (every *.cpp in it and its sub-folders is a source):
# an executable built into build/<tree>/tests, or with OBJECT an object library
# for a UI group's executable (zav_ui_test_suite); sets ${target}_BUILT in the
# caller when this tree builds and runs it. A suite this tree leaves out
# (ZAV_TEST_SUITES) is still defined, outside "all" and without tests, so that
# settings made on it after this call need no check.
function(zav_test_target target dir)
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${dir}/*.cpp)
  if(NOT sources)
    set(${target}_BUILT FALSE PARENT_SCOPE)
    return()
  endif()
  set(left_out)
  if(ZAV_TEST_SUITES STREQUAL "optimised" AND NOT target IN_LIST ZAV_OPTIMISED_TEST_SUITES)
    set(left_out EXCLUDE_FROM_ALL)
  endif()
  set(executable TRUE)
  if(ARGV2 STREQUAL "OBJECT")
    set(executable FALSE)
    add_library(${target} OBJECT ${left_out} ${sources})
  else()
    add_executable(${target} ${left_out} ${sources})
  endif()
  zav_project_defaults(${target})
  target_compile_definitions(${target} PRIVATE ZAV_TEST_DATA_DIR="${CMAKE_SOURCE_DIR}/tests/data")
  # In an optimised tree the code under test is the libraries' optimised code;
  # the tests' own code needs no more than -O1 (which keeps the optimiser's
  # warnings) and line tables (enough for every report and stack trace). Full
  # optimisation and debug information of GoogleTest's templates would double
  # the suites' compile time.
  target_compile_options(${target} PRIVATE "$<$<CONFIG:RelWithDebInfo>:-O1;-g1>")
  if(executable)
    _zav_test_binary(${target})
  endif()
  # A suite's shared helpers sit at its top; tests in sub-folders include them by name.
  target_include_directories(${target} PRIVATE ${dir})
  if(left_out)
    set(${target}_BUILT FALSE PARENT_SCOPE)
  else()
    set(${target}_BUILT TRUE PARENT_SCOPE)
  endif()
endfunction()

# One GoogleTest executable per test folder.
function(zav_test_suite target dir)
  zav_test_target(${target} ${dir})
  if(NOT TARGET ${target})
    set(${target}_BUILT FALSE PARENT_SCOPE)
    return()
  endif()
  target_link_libraries(${target} PRIVATE GTest::gtest GTest::gtest_main GTest::gmock ${ARGN})
  if(NOT ${target}_BUILT)
    set(${target}_BUILT FALSE PARENT_SCOPE)
    return()
  endif()
  gtest_discover_tests(${target} DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT 300)
  set(${target}_BUILT TRUE PARENT_SCOPE)
endfunction()

# The tests of one user-interface folder. They link the whole program, which
# in a sanitizer tree is some 300 MB of code and records: one executable per
# folder would hold that many times over (15 GB for the tree). So a folder's
# tests compile into an object library of the folder's name, and the folders
# of one group (zav_ui_test_group; a suite in none is in "ui") link into one
# executable, `<group>_ui_tests`, made by zav_ui_test_groups(). The UI test kit
# brings the main (one QApplication on the offscreen platform).
function(zav_ui_test_group group)
  foreach(suite IN LISTS ARGN)
    set_property(GLOBAL PROPERTY ZAV_UI_TEST_GROUP_OF_${suite} ${group})
  endforeach()
endfunction()

function(zav_ui_test_suite target dir)
  zav_test_target(${target} ${dir} OBJECT)
  if(NOT TARGET ${target})
    set(${target}_BUILT FALSE PARENT_SCOPE)
    return()
  endif()
  set_target_properties(${target} PROPERTIES AUTOMOC ON)
  target_link_libraries(${target} PRIVATE zavuitestsupport ${ARGN})
  if(NOT ${target}_BUILT)
    set(${target}_BUILT FALSE PARENT_SCOPE)
    return()
  endif()
  get_property(group GLOBAL PROPERTY ZAV_UI_TEST_GROUP_OF_${target})
  if(NOT group)
    set(group ui)
  endif()
  set_property(GLOBAL APPEND PROPERTY ZAV_UI_TEST_GROUPS ${group})
  set_property(GLOBAL APPEND PROPERTY ZAV_UI_TEST_GROUP_${group} ${target})
  set(${target}_BUILT TRUE PARENT_SCOPE)
endfunction()

# One executable per group of UI suites, after every suite has its sources.
# A helper source that several suites of a group compile (a loopback server,
# a session against zavserver) is linked once, from the first of them; the
# sanitizer settings come from the kit's source of the group
# (tests/Zav/support/sanitizer/<group>_ui_tests.cpp).
function(zav_ui_test_groups)
  get_property(groups GLOBAL PROPERTY ZAV_UI_TEST_GROUPS)
  if(groups)
    list(REMOVE_DUPLICATES groups)
  endif()
  foreach(group IN LISTS groups)
    get_property(suites GLOBAL PROPERTY ZAV_UI_TEST_GROUP_${group})
    set(seen)
    foreach(suite IN LISTS suites)
      get_target_property(sources ${suite} SOURCES)
      set(kept)
      foreach(source IN LISTS sources)
        cmake_path(ABSOLUTE_PATH source BASE_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR} NORMALIZE OUTPUT_VARIABLE path)
        if(NOT path IN_LIST seen)
          list(APPEND kept ${source})
          list(APPEND seen ${path})
        endif()
      endforeach()
      set_property(TARGET ${suite} PROPERTY SOURCES ${kept})
    endforeach()
    set(target ${group}_ui_tests)
    # The group's own leak suppressions, where its suites need any.
    set(options ${ZAV_TESTS_DIR}/Zav/support/sanitizer/${target}.cpp)
    if(NOT EXISTS ${options})
      set(options ${ZAV_TESTS_DIR}/Zav/support/sanitizer/SanitizerOptions.cpp)
    endif()
    add_executable(${target} ${options})
    zav_project_defaults(${target})
    _zav_test_binary(${target})
    target_link_libraries(${target} PRIVATE zavuitestsupport ${suites})
    gtest_discover_tests(${target} DISCOVERY_TIMEOUT 60
      PROPERTIES TIMEOUT 300 ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
  endforeach()
endfunction()

include(${CMAKE_CURRENT_LIST_DIR}/ZavBuildSpeed.cmake)
