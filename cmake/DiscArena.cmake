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
# lld links a test suite in about a third of the CPU time GNU ld takes (more with the sanitizers'
# larger objects); GNU ld stays where lld is not installed.
if(DISCARENA_LLD AND NOT EMSCRIPTEN)
  include(CheckLinkerFlag)
  check_linker_flag(CXX -fuse-ld=lld DISCARENA_HAVE_LLD)
  if(DISCARENA_HAVE_LLD)
    target_link_options(discarena_options INTERFACE -fuse-ld=lld)
  endif()
endif()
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

# discarena_test(NAME SOURCES... [DEPS targets...] [LOCKS resources...] [LOCKED_CASES filter])
# One GoogleTest executable per test folder, registered with CTest case by case. Cases of
# executables sharing a lock never run at the same time (e.g. "display": windows read back
# under one virtual display must not overlap). LOCKED_CASES, a GoogleTest filter such as
# "ScreenshotTest.*:WindowEvents.*", narrows the lock to the cases that need it; the suite's
# other cases run beside anything.
function(discarena_test name)
  cmake_parse_arguments(ARG "" "LOCKED_CASES" "SOURCES;DEPS;LOCKS" ${ARGN})
  find_package(GTest REQUIRED)
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE discarena_options ${ARG_DEPS} GTest::gtest GTest::gtest_main)
  # A suite's sources compile a few at a time in one translation unit, so GoogleTest and the
  # engine headers are parsed once per batch instead of once per file.
  set_target_properties(${name} PROPERTIES UNITY_BUILD ${DISCARENA_UNITY_TESTS}
    UNITY_BUILD_BATCH_SIZE ${DISCARENA_UNITY_BATCH})
  # Under the sanitizers a suite's own code is compiled unoptimised: it runs little, and the
  # instrumented optimiser would double its compile time. The code under test keeps the
  # build's optimisation (scripts/test-sanitize: -O1).
  if(DISCARENA_SANITIZE)
    target_compile_options(${name} PRIVATE -O0)
  endif()
  include(GoogleTest)
  set(environment ENVIRONMENT "DISCARENA_TEST_BINARY_DIR=${CMAKE_BINARY_DIR}")
  # Locked cases run one after another, so CTest starts them first (a high COST; it has no
  # timings of its own on a fresh checkout) and the suites' other cases fill the other cores.
  set(locked RESOURCE_LOCK "${ARG_LOCKS}" COST 1000)
  if(ARG_LOCKS AND ARG_LOCKED_CASES)
    gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 TEST_FILTER "${ARG_LOCKED_CASES}"
      PROPERTIES ${environment} ${locked})
    gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 TEST_FILTER "-${ARG_LOCKED_CASES}"
      PROPERTIES ${environment})
  elseif(ARG_LOCKS)
    gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 PROPERTIES ${environment} ${locked})
  else()
    gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 PROPERTIES ${environment})
  endif()
endfunction()
