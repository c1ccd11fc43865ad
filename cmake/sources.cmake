# The sources of the game's core and of the checker library, named once: CMake builds the two
# libraries (and the fuzz target) from these lists, and web/build.sh compiles the same files
# with emcc, asking for them with
#   cmake -DLIST=slidebox_core -P cmake/sources.cmake     (or levelcheck_core)
# which prints them, relative to the project's root, one line of words.
set(slidebox_core_sources src/display.cpp src/level.cpp src/play.cpp)
set(levelcheck_core_sources
  levelcheck/lib/state.cpp levelcheck/lib/files.cpp levelcheck/lib/slide.cpp levelcheck/lib/search.cpp
  levelcheck/lib/text.cpp levelcheck/lib/analysis.cpp levelcheck/lib/reasoning.cpp levelcheck/lib/check.cpp
  levelcheck/lib/sketch.cpp levelcheck/lib/marks.cpp)

if(CMAKE_SCRIPT_MODE_FILE)
  if(NOT DEFINED ${LIST}_sources)
    message(FATAL_ERROR "no list of sources named '${LIST}': slidebox_core or levelcheck_core")
  endif()
  string(JOIN " " words ${${LIST}_sources})
  execute_process(COMMAND ${CMAKE_COMMAND} -E echo "${words}")
endif()
