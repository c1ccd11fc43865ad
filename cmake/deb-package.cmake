# The build a Debian package is made from, given to the first configure with -C:
#   cmake -S . -B build-deb -C cmake/deb-package.cmake && cmake --build build-deb
#   (cd build-deb && cpack -G DEB)
# Debian's hardening flags from dpkg-buildflags (hardening=+all, and whatever DEB_* variables the
# packager sets), CPPFLAGS folded into CXXFLAGS as debhelper does for CMake, no build type of
# CMake's own on top; the games layout; programs stripped as Debian strips them.
set(ENV{DEB_BUILD_MAINT_OPTIONS} "hardening=+all $ENV{DEB_BUILD_MAINT_OPTIONS}")
foreach(flags CPPFLAGS CXXFLAGS LDFLAGS)
  # Run from the source folder, so that -ffile-prefix-map maps it and builds repeat anywhere.
  execute_process(COMMAND dpkg-buildflags --get ${flags}
    WORKING_DIRECTORY ${CMAKE_CURRENT_LIST_DIR}/..
    OUTPUT_VARIABLE deb_${flags} OUTPUT_STRIP_TRAILING_WHITESPACE
    RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "dpkg-buildflags --get ${flags} failed (is dpkg-dev installed?)")
  endif()
endforeach()

set(CMAKE_BUILD_TYPE None CACHE STRING "")
set(CMAKE_CXX_FLAGS "${deb_CPPFLAGS} ${deb_CXXFLAGS}" CACHE STRING "")
set(CMAKE_EXE_LINKER_FLAGS "${deb_LDFLAGS}" CACHE STRING "")
set(CMAKE_INSTALL_PREFIX /usr CACHE PATH "")
# Debian's games go in /usr/games; the game binary and the data stay where every install puts them.
set(CMAKE_INSTALL_BINDIR games CACHE PATH "")
set(SLIDEBOX_DEBIAN_STRIP ON CACHE BOOL "")
set(SLIDEBOX_TESTS OFF CACHE BOOL "")
