# Shared helpers for the project's CMake files.

# KV_SANITIZE builds everything with AddressSanitizer and
# UndefinedBehaviorSanitizer (UB aborts); such a build cannot link statically.
option(KV_SANITIZE "Build with -fsanitize=address,undefined" OFF)
if(KV_SANITIZE)
  set(kv_static_default OFF)
else()
  set(kv_static_default ON)
endif()
option(KV_STATIC "Link cmd and tiskel statically" ${kv_static_default})
if(KV_SANITIZE AND KV_STATIC)
  message(FATAL_ERROR "KV_SANITIZE=ON needs KV_STATIC=OFF")
endif()
if(KV_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-sanitize-recover=undefined
                      -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined)
endif()

# The program directory: every program of the system and its data files.
set(KV_PROG_DIR ${CMAKE_BINARY_DIR}/prog CACHE INTERNAL "program directory")

function(kv_wanted folder out)
  if(KV_ONLY STREQUAL "")
    set(${out} TRUE PARENT_SCOPE)
    return()
  endif()
  list(FIND KV_ONLY ${folder} idx)
  if(idx EQUAL -1)
    set(${out} FALSE PARENT_SCOPE)
  else()
    set(${out} TRUE PARENT_SCOPE)
  endif()
endfunction()

# A static library of one folder.
function(kv_library name)
  add_library(${name} STATIC ${ARGN})
  target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR})
endfunction()

# A program of the system: built into the program directory.
function(kv_program name)
  add_executable(${name} ${ARGN})
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${KV_PROG_DIR})
endfunction()

# Links a program statically unless the build says otherwise.
function(kv_static_link name)
  if(KV_STATIC)
    target_link_options(${name} PRIVATE -static)
  endif()
endfunction()

# A GoogleTest binary; every TEST in it is one CTest case. Extra
# properties (ENVIRONMENT, LABELS, TIMEOUT) go through PROPERTIES.
function(kv_test name)
  cmake_parse_arguments(T "" "" "SOURCES;LIBS;PROPERTIES" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gtest GTest::gtest_main GTest::gmock)
  target_compile_definitions(${name} PRIVATE
    KV_PROG_DIR="${KV_PROG_DIR}"
    KV_SOURCE_DIR="${CMAKE_SOURCE_DIR}"
    KV_BINARY_DIR="${CMAKE_BINARY_DIR}")
  include(GoogleTest)
  gtest_discover_tests(${name}
    WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}
    DISCOVERY_TIMEOUT 60
    PROPERTIES ${T_PROPERTIES})
endfunction()

# Copies data/ into the program directory at build time.
function(kv_assemble_data)
  if(EXISTS ${CMAKE_SOURCE_DIR}/data)
    add_custom_target(kv_data ALL
      COMMAND ${CMAKE_COMMAND} -E copy_directory ${CMAKE_SOURCE_DIR}/data ${KV_PROG_DIR}
      COMMENT "Assembling the program directory")
  endif()
endfunction()
