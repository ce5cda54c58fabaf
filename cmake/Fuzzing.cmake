# The fuzz build (PAPERDOLL_FUZZ=ON, clang): every library of ours is compiled with libFuzzer's
# coverage instrumentation and AddressSanitizer. A reader that is not instrumented is invisible to
# the fuzzer: it then sees only the few edges of the target's own file and mutates blind.
if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
  message(FATAL_ERROR "PAPERDOLL_FUZZ needs clang (use the fuzz preset)")
endif()

set(PAPERDOLL_FUZZ_FLAGS -fsanitize=fuzzer-no-link,address -fno-omit-frame-pointer)

# Instruments every library defined in `dir` and below. Whatever links one needs the sanitizer
# runtime, so the link flag travels with the library. Nothing there is built for its own sake: the
# fuzz targets pull in what they reach, and the rest of the app is the other presets' to build.
function(paperdoll_instrument_for_fuzzing dir)
  get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  foreach(target IN LISTS targets)
    get_target_property(type ${target} TYPE)
    if(NOT type STREQUAL "INTERFACE_LIBRARY")
      set_target_properties(${target} PROPERTIES EXCLUDE_FROM_ALL TRUE)
    endif()
    if(type MATCHES "^(STATIC|SHARED|OBJECT)_LIBRARY$")
      target_compile_options(${target} PRIVATE ${PAPERDOLL_FUZZ_FLAGS})
      target_link_options(${target} INTERFACE -fsanitize=address)
    elseif(type STREQUAL "EXECUTABLE")
      target_link_options(${target} PRIVATE -fsanitize=address)
    endif()
  endforeach()
  get_property(children DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(child IN LISTS children)
    paperdoll_instrument_for_fuzzing(${child})
  endforeach()
endfunction()
