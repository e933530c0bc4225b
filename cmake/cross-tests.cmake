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
