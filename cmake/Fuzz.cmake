# KV_FUZZ builds every harness of tests/fuzz as a libFuzzer program and gives
# the whole build the coverage it needs; without it each harness is built with
# a plain driver that replays its corpus and regression inputs under CTest.
option(KV_FUZZ "Build the fuzz harnesses with libFuzzer (clang only)" OFF)
if(KV_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    message(FATAL_ERROR "KV_FUZZ needs clang: configure with -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_C_COMPILER=clang")
  endif()
  add_compile_options(-fsanitize=fuzzer-no-link)
  add_link_options(-fsanitize=fuzzer-no-link)
endif()
