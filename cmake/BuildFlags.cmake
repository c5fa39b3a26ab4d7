# build-flags: the warnings and, where switched on, the sanitizers, on one target that every
# target of the project links privately. Nothing is set for a whole directory.
add_library(build-flags INTERFACE)
target_compile_options(build-flags INTERFACE -Wall -Wextra -Wpedantic)

if(VESPARIN_SANITIZE AND VESPARIN_FUZZ)
  message(FATAL_ERROR "VESPARIN_FUZZ brings its own sanitizers; leave VESPARIN_SANITIZE off with it")
endif()
if(VESPARIN_SANITIZE)
  set(sanitizers -fsanitize=address,undefined)
elseif(VESPARIN_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    message(FATAL_ERROR "The fuzz targets need clang for libFuzzer; configure with -DCMAKE_CXX_COMPILER=clang++")
  endif()
  # Coverage for libFuzzer in every object; only the fuzz targets link its main (fuzz/).
  set(sanitizers -fsanitize=fuzzer-no-link,address,undefined)
endif()
if(sanitizers)
  target_compile_options(build-flags INTERFACE ${sanitizers} -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  target_link_options(build-flags INTERFACE ${sanitizers})
endif()
