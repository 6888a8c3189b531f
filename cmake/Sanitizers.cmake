# Checked builds. TOMESHEL_SANITIZE instruments every target of the tree with
# AddressSanitizer and UndefinedBehaviorSanitizer, stopping at the first report.
# TOMESHEL_BUILD_FUZZERS (clang only) also adds coverage for libFuzzer and builds fuzz/.
option(TOMESHEL_SANITIZE "Build everything with AddressSanitizer and UBSan" OFF)
option(TOMESHEL_BUILD_FUZZERS "Build the libFuzzer targets (clang)" OFF)

if(TOMESHEL_BUILD_FUZZERS)
  if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    message(FATAL_ERROR "The fuzz targets need clang: configure with -DCMAKE_CXX_COMPILER=clang++")
  endif()
  set(TOMESHEL_SANITIZE ON)
endif()

if(TOMESHEL_SANITIZE)
  set(sanitize_flags -fsanitize=address,undefined -fno-sanitize-recover=all
      -fno-omit-frame-pointer)
  add_compile_options(${sanitize_flags})
  add_link_options(${sanitize_flags})
endif()

if(TOMESHEL_BUILD_FUZZERS)
  # Every library gets the coverage counters; only the fuzz targets link libFuzzer's main.
  add_compile_options(-fsanitize=fuzzer-no-link)
endif()
