# Shared compile settings and helpers for every target of the project.

add_library(discarena_options INTERFACE)
target_compile_options(discarena_options INTERFACE
  -Wall -Wextra -Wpedantic -Wno-unused-parameter -Wno-missing-field-initializers)
if(DISCARENA_WERROR)
  target_compile_options(discarena_options INTERFACE -Werror)
endif()
if(DISCARENA_SANITIZE)
  target_compile_options(discarena_options INTERFACE
    -fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer)
  target_link_options(discarena_options INTERFACE -fsanitize=address,undefined)
endif()
target_include_directories(discarena_options INTERFACE ${CMAKE_SOURCE_DIR})
if(EMSCRIPTEN)
  # The browser build: faults in components are caught per frame, so C++ exceptions stay on
  # (WebAssembly's own, not the slower JavaScript emulation); routines resume each other by
  # symmetric transfer, which needs tail calls. The assets are packed at /assets.
  target_compile_options(discarena_options INTERFACE -fwasm-exceptions -mtail-call
    -Wno-deprecated-experimental-coroutine)  # libc++ 14 has only the experimental header
  target_link_options(discarena_options INTERFACE -fwasm-exceptions -mtail-call)
  target_compile_definitions(discarena_options INTERFACE DISCARENA_ASSET_DIR="/assets")
  # Header-only libraries copied from Debian's packages beside the WebAssembly libraries.
  foreach(root IN LISTS CMAKE_FIND_ROOT_PATH)
    if(EXISTS ${root}/include/glm)
      target_include_directories(discarena_options SYSTEM INTERFACE ${root}/include)
    endif()
  endforeach()
else()
  target_compile_definitions(discarena_options INTERFACE
    DISCARENA_ASSET_DIR="${CMAKE_SOURCE_DIR}/assets")
endif()

# discarena_library(NAME SOURCES... [DEPS targets...])
# One static library per code folder, linking exactly the libraries whose headers it includes
# (scripts/check-deps holds every library to that).
function(discarena_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  add_library(${name} STATIC ${ARG_SOURCES})
  target_link_libraries(${name} PUBLIC discarena_options ${ARG_DEPS})
endfunction()

# discarena_test(NAME SOURCES... [DEPS targets...] [LOCKS resources...])
# One GoogleTest executable per test folder, registered with CTest case by case. Cases of
# executables sharing a lock never run at the same time (e.g. "display": windows read back
# under one virtual display must not overlap).
function(discarena_test name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS;LOCKS" ${ARGN})
  find_package(GTest REQUIRED)
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE discarena_options ${ARG_DEPS} GTest::gtest GTest::gtest_main)
  # A suite's sources compile a few at a time in one translation unit, so GoogleTest and the
  # engine headers are parsed once per batch instead of once per file.
  set_target_properties(${name} PROPERTIES UNITY_BUILD ${DISCARENA_UNITY_TESTS}
    UNITY_BUILD_BATCH_SIZE ${DISCARENA_UNITY_BATCH})
  include(GoogleTest)
  set(locks)
  if(ARG_LOCKS)
    set(locks RESOURCE_LOCK "${ARG_LOCKS}")
  endif()
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60
    PROPERTIES ENVIRONMENT "DISCARENA_TEST_BINARY_DIR=${CMAKE_BINARY_DIR}" ${locks})
endfunction()
