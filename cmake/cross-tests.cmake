# The tests of a cross build. GoogleTest is not packaged for the target: it
# is built from Debian's source package (apt googletest) with this build's
# compiler. The test programs are run under CMAKE_CROSSCOMPILING_EMULATOR
# and discovered only when ctest runs, never at build time.
set(RANKVOLD_GTEST_SOURCE /usr/src/googletest CACHE PATH "GoogleTest's sources, for a cross build")
if(NOT EXISTS ${RANKVOLD_GTEST_SOURCE}/CMakeLists.txt)
  message(FATAL_ERROR "No GoogleTest sources in ${RANKVOLD_GTEST_SOURCE} (apt-get install googletest)")
endif()
set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
set(gtest_force_shared_crt ON CACHE BOOL "" FORCE)
# Built without the project's warnings, which are for the project's code.
get_directory_property(project_compile_options COMPILE_OPTIONS)
set_directory_properties(PROPERTIES COMPILE_OPTIONS "")
add_subdirectory(${RANKVOLD_GTEST_SOURCE} googletest EXCLUDE_FROM_ALL)
set_directory_properties(PROPERTIES COMPILE_OPTIONS "${project_compile_options}")
# GoogleTest's own build names them GTest::gtest and GTest::gtest_main, as
# find_package(GTest) does.

set(CMAKE_GTEST_DISCOVER_TESTS_DISCOVERY_MODE PRE_TEST)

# native_program(NAME SOURCE): a test's program built for the build machine
# with its own compiler (HOST_CXX, c++ by default), for what the programs
# under test start directly; its file is the target's PROGRAM_FILE.
find_program(HOST_CXX NAMES c++ g++ clang++)
function(native_program name source)
  if(NOT HOST_CXX)
    message(FATAL_ERROR "No compiler for the build machine for ${name} (apt-get install g++)")
  endif()
  set(file ${CMAKE_CURRENT_BINARY_DIR}/native/${name})
  add_custom_command(OUTPUT ${file}
    COMMAND ${HOST_CXX} -std=c++20 -O2 -o ${file} ${CMAKE_CURRENT_SOURCE_DIR}/${source}
    DEPENDS ${source} VERBATIM)
  add_custom_target(${name} ALL DEPENDS ${file})
  set_target_properties(${name} PROPERTIES PROGRAM_FILE ${file})
endfunction()
