# Helpers shared by the subsystem folders: libraries from a folder's sources, test executables.

# lx_library(name DIRS dir... DEPS lib...): a static library from every .cpp of the given folders.
function(lx_library name)
  cmake_parse_arguments(L "" "" "DIRS;DEPS" ${ARGN})
  set(srcs "")
  foreach(d ${L_DIRS})
    file(GLOB s CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${d}/*.cpp)
    list(APPEND srcs ${s})
  endforeach()
  if(NOT srcs)
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${CMAKE_SOURCE_DIR})
    target_link_libraries(${name} INTERFACE ${L_DEPS})
    return()
  endif()
  add_library(${name} STATIC ${srcs})
  target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC ${L_DEPS})
endfunction()

# lx_tests(name DIRS dir... DEPS lib...): one GoogleTest executable from the given test folders.
# ctest runs it as a few shards in parallel (one process per shard, not per test, which keeps
# sanitizer start-up cost low); a failing shard prints the names of its failing tests. Tests use
# the headless window driver (LX_HEADLESS=1); those needing a display are added apart.
set(LX_TEST_SHARDS 4 CACHE STRING "ctest shards per test executable")
# Tests see only the fonts the setup script installs.
set(LX_FONTCONFIG_FILE ${CMAKE_SOURCE_DIR}/scripts/fonts.conf)
function(lx_tests name)
  cmake_parse_arguments(T "" "" "DIRS;DEPS" ${ARGN})
  set(srcs "")
  foreach(d ${T_DIRS})
    file(GLOB s CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${d}/*.cpp)
    list(APPEND srcs ${s})
  endforeach()
  if(NOT srcs)
    return()
  endif()
  add_executable(${name} ${srcs})
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR})
  target_link_libraries(${name} PRIVATE ${T_DEPS} GTest::gtest GTest::gmock GTest::gtest_main)
  target_compile_definitions(${name} PRIVATE LX_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
  math(EXPR last "${LX_TEST_SHARDS} - 1")
  foreach(i RANGE ${last})
    add_test(NAME ${name}.shard${i} COMMAND ${name} --gtest_brief=1)
    set_tests_properties(${name}.shard${i} PROPERTIES ENVIRONMENT
      "GTEST_TOTAL_SHARDS=${LX_TEST_SHARDS};GTEST_SHARD_INDEX=${i};ASAN_OPTIONS=detect_leaks=1;UBSAN_OPTIONS=print_stacktrace=1;FONTCONFIG_FILE=${LX_FONTCONFIG_FILE};LX_HEADLESS=1")
  endforeach()
endfunction()

# lx_link_engine(target): links every engine library this build defines (fuzz targets and
# benchmarks reach across the whole engine).
function(lx_link_engine target)
  foreach(lib tool tool_solver pal tool_async gool gool_d2d gool_gdi mswin html storage vks_runtime vks_compiler vks_interp vks_image vks_globals vks_system vks_debug vks_bindings)
    if(TARGET ${lib})
      target_link_libraries(${target} PRIVATE ${lib})
    endif()
  endforeach()
endfunction()
