# Instruments every target of the build for libFuzzer's coverage feedback,
# with AddressSanitizer and UndefinedBehaviorSanitizer. Included before any
# target is declared; the fuzz targets themselves add libFuzzer's main.
if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
  message(FATAL_ERROR "YB_BUILD_FUZZ needs clang (configure with -DCMAKE_CXX_COMPILER=clang++-14)")
endif()
set(YB_SANITIZE_FLAGS -fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=undefined
    -fno-omit-frame-pointer -gline-tables-only)
add_compile_options(${YB_SANITIZE_FLAGS})
add_link_options(-fsanitize=address,undefined)
