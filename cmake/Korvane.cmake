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

# The folders KV_ONLY names and every folder they need (KV_NEEDS_<folder>).
function(kv_expand_only out)
  set(todo ${KV_ONLY})
  set(done)
  while(todo)
    list(POP_FRONT todo folder)
    if(NOT folder IN_LIST done)
      list(APPEND done ${folder})
      list(APPEND todo ${KV_NEEDS_${folder}})
    endif()
  endwhile()
  set(${out} ${done} PARENT_SCOPE)
endfunction()

function(kv_wanted folder out)
  if(KV_ONLY STREQUAL "")
    set(${out} TRUE PARENT_SCOPE)
    return()
  endif()
  kv_expand_only(folders)
  if(folder IN_LIST folders)
    set(${out} TRUE PARENT_SCOPE)
  else()
    set(${out} FALSE PARENT_SCOPE)
  endif()
endfunction()

# Include trees. Every source includes a header by its path from the source
# root ("platform/win/process.h"), yet no target sees the source root: the
# sources of a folder see their own folder's headers, and a library offers
# others only the headers it names public, in a tree of its own. So an include
# against the direction of the layers, or of a library not linked, fails.
set(KV_INCLUDE_DIR ${CMAKE_BINARY_DIR}/include CACHE INTERNAL "include trees")

# The folder of the CMakeLists.txt being read, from the source root.
function(kv_folder out)
  file(RELATIVE_PATH folder ${CMAKE_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR})
  set(${out} ${folder} PARENT_SCOPE)
endfunction()

# The tree KV_INCLUDE_DIR/<tree> holding <folder> as a link to the source
# folder, so that every header in it, new or edited, is seen as it is.
function(kv_folder_tree tree folder out)
  set(link ${KV_INCLUDE_DIR}/${tree}/${folder})
  if(NOT IS_SYMLINK ${link})
    get_filename_component(parent ${link} DIRECTORY)
    file(MAKE_DIRECTORY ${parent})
    file(CREATE_LINK ${CMAKE_SOURCE_DIR}/${folder} ${link} SYMBOLIC)
  endif()
  set(${out} ${KV_INCLUDE_DIR}/${tree} PARENT_SCOPE)
endfunction()

# Every header of the current folder, for its own sources, programs and tests.
function(kv_internal_tree out)
  kv_folder(folder)
  kv_folder_tree(internal/${folder} ${folder} tree)
  set(${out} ${tree} PARENT_SCOPE)
endfunction()

# A static library of one folder. Its sources see their folder's headers;
# others see those kv_public_headers names. <name>_internal adds the rest of
# the folder's headers, for the folder's own tests, benchmarks and harnesses.
function(kv_library name)
  add_library(${name} STATIC ${ARGN})
  kv_internal_tree(internal)
  set(public ${KV_INCLUDE_DIR}/public/${name})
  # Made anew at each configure, so a header no longer public is gone.
  file(REMOVE_RECURSE ${public})
  file(MAKE_DIRECTORY ${public})
  target_include_directories(${name} PRIVATE ${internal} PUBLIC ${public})
  add_library(${name}_internal INTERFACE)
  target_include_directories(${name}_internal INTERFACE ${internal})
  target_link_libraries(${name}_internal INTERFACE ${name})
endfunction()

# Names the headers of the current folder that library name offers others.
function(kv_public_headers name)
  kv_folder(folder)
  foreach(header IN LISTS ARGN)
    set(source ${CMAKE_CURRENT_SOURCE_DIR}/${header})
    if(NOT EXISTS ${source})
      message(FATAL_ERROR "${name}: no public header ${folder}/${header}")
    endif()
    set(link ${KV_INCLUDE_DIR}/public/${name}/${folder}/${header})
    get_filename_component(parent ${link} DIRECTORY)
    file(MAKE_DIRECTORY ${parent})
    file(CREATE_LINK ${source} ${link} SYMBOLIC)
  endforeach()
endfunction()

# A program of the system: built into the program directory. It sees its
# folder's headers as the folder's library does.
function(kv_program name)
  add_executable(${name} ${ARGN})
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${KV_PROG_DIR})
  kv_internal_tree(internal)
  target_include_directories(${name} PRIVATE ${internal})
endfunction()

# A test or benchmark of folder tests/<folder> or bench/<folder>: it sees the
# headers of <folder> and, by their path from the source root, the files
# under tests/ (fixtures and helpers).
function(kv_test_includes name)
  kv_folder(folder)
  string(REGEX REPLACE "^(tests|bench)/" "" tested ${folder})
  if(IS_DIRECTORY ${CMAKE_SOURCE_DIR}/${tested} AND NOT tested STREQUAL folder)
    kv_folder_tree(internal/${tested} ${tested} internal)
    target_include_directories(${name} PRIVATE ${internal})
  endif()
  kv_folder_tree(tests tests tests)
  target_include_directories(${name} PRIVATE ${tests})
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
  kv_test_includes(${name})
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
