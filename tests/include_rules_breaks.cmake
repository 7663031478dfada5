# Tests the include-rules check (include_rules.cmake): in a copy of the tree as it stands the check passes, and
# with each break below put into a fresh copy it fails and names the file at fault.
# Run: cmake -DROOT=<source dir> -DWORK=<scratch folder> -P this file.
cmake_minimum_required(VERSION 3.20)
if(NOT ROOT OR NOT WORK)
  message(FATAL_ERROR "ROOT and WORK must be set")
endif()
set(CHECK "${ROOT}/tests/include_rules.cmake")

# Each break: the file it goes into, then the line added to it.
set(BREAKS
  "game/levels/levels.cpp|#include \"common/config.h\""
  "game/common/config.h|#include \"levels/levels.h\""
  "game/scenes/menu.cpp|#include \"../level/tags.h\""
  "game/level/rules.cpp|#include \"tags.h\""
  "engine/include/engine/display.h|#include <SDL.h>"
  "engine/src/display.cpp|#include <box2d/box2d.h>"
  "engine/src/runtime.cpp|#include \"level/tags.h\"")

function(copy_tree into)
  file(REMOVE_RECURSE "${into}")
  file(MAKE_DIRECTORY "${into}/docs")
  file(COPY "${ROOT}/docs/architecture.md" DESTINATION "${into}/docs")
  file(COPY "${ROOT}/engine" "${ROOT}/game" DESTINATION "${into}")
endfunction()

function(run_check root rc_out err_out)
  execute_process(COMMAND "${CMAKE_COMMAND}" -DROOT=${root} -P "${CHECK}" RESULT_VARIABLE rc
    OUTPUT_VARIABLE out ERROR_VARIABLE err)
  set(${rc_out} "${rc}" PARENT_SCOPE)
  set(${err_out} "${out}${err}" PARENT_SCOPE)
endfunction()

set(failures "")
copy_tree("${WORK}/clean")
run_check("${WORK}/clean" rc err)
if(NOT rc EQUAL 0)
  list(APPEND failures "the unbroken copy fails:\n${err}")
endif()

set(n 0)
foreach(break IN LISTS BREAKS)
  math(EXPR n "${n} + 1")
  string(FIND "${break}" "|" bar)
  string(SUBSTRING "${break}" 0 ${bar} file)
  math(EXPR bar "${bar} + 1")
  string(SUBSTRING "${break}" ${bar} -1 line)
  set(copy "${WORK}/break${n}")
  copy_tree("${copy}")
  if(NOT EXISTS "${copy}/${file}")
    list(APPEND failures "break ${n}: ${file} is not in the tree")
    continue()
  endif()
  file(APPEND "${copy}/${file}" "${line}\n")
  run_check("${copy}" rc err)
  if(rc EQUAL 0)
    list(APPEND failures "break ${n} passes: ${line} in ${file}")
  elseif(NOT err MATCHES "include rules broken" OR NOT err MATCHES "${file} ")
    list(APPEND failures "break ${n} fails without naming ${file}:\n${err}")
  endif()
  file(REMOVE_RECURSE "${copy}")
endforeach()
file(REMOVE_RECURSE "${WORK}/clean")

if(failures)
  list(JOIN failures "\n  " text)
  message(FATAL_ERROR "the include-rules check misses breaks:\n  ${text}")
endif()
message(STATUS "the include-rules check fails on each of the ${n} breaks")
