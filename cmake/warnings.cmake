# The project's warnings, named once: CMake gives them to every target through slidebox_warnings,
# and web/build.sh gives them to emcc, asking for them with
#   cmake -P cmake/warnings.cmake
# which prints them as one line of words.
set(slidebox_warning_flags
  -Wall -Wextra -Wpedantic -Wshadow -Wconversion -Wno-sign-conversion -Wold-style-cast -Wcast-qual
  -Wformat=2 -Wundef -Wnon-virtual-dtor -Woverloaded-virtual)

if(CMAKE_SCRIPT_MODE_FILE)
  string(JOIN " " words ${slidebox_warning_flags})
  execute_process(COMMAND ${CMAKE_COMMAND} -E echo "${words}")
endif()
