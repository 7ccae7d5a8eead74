# cmake -DSCRIPT=CheckBoundaries.cmake -DWORK=dir -P CheckBoundariesTest.cmake
# The test "boundaries_refuses": the boundary check run on a small tree of its own, once clean
# (it passes) and once with each kind of include that reaches another area, quoted or in angle
# brackets (it fails naming the line). A check that lets these through would pass the real tree whatever it holds.
file(REMOVE_RECURSE ${WORK})
file(WRITE ${WORK}/common_data/Shared.h "#pragma once\n")
file(WRITE ${WORK}/quorvex/QuorvexMessages.h "#pragma once\n")
file(WRITE ${WORK}/brisolt/window/Window.h "#pragma once\n")
file(WRITE ${WORK}/brisolt/Good.cpp
  "#include \"common_data/Shared.h\"\n#include \"brisolt/window/Window.h\"\n#include \"window/Window.h\"\n#include <QString>\n#include <brisolt/window/Window.h>\n#include <common_data/Shared.h>\n#include \"ui_generated.h\"\n")
file(WRITE ${WORK}/brisolt/tests/Reach.cpp "#include \"quorvex/QuorvexMessages.h\"\n")

function(run_check expect_ok what)
  execute_process(COMMAND ${CMAKE_COMMAND} -DSOURCE=${WORK} -DAREAS=common_data,brisolt,quorvex
                          -P ${SCRIPT}
    RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE out)
  if(expect_ok AND NOT rc EQUAL 0)
    message(FATAL_ERROR "the check refused a clean tree (${what}):\n${out}")
  endif()
  if(NOT expect_ok)
    if(rc EQUAL 0)
      message(FATAL_ERROR "the check let through ${what}:\n${out}")
    endif()
    string(FIND "${out}" "${ARGN}" at)
    if(at EQUAL -1)
      message(FATAL_ERROR "the check refused ${what} without naming \"${ARGN}\":\n${out}")
    endif()
  endif()
endfunction()

run_check(TRUE "includes of common_data, the own area, Qt and generated headers, and a test")

foreach(path
    "brisolt/../quorvex/QuorvexMessages.h"
    "../quorvex/QuorvexMessages.h"
    "window/../../quorvex/QuorvexMessages.h"
    "quorvex/QuorvexMessages.h")
  # Quoted and in angle brackets alike.
  foreach(line "\"${path}\"" "<${path}>")
    file(WRITE ${WORK}/brisolt/Bad.cpp "#include \"common_data/Shared.h\"\n  #  include ${line}\n")
    run_check(FALSE "#include ${line}" "brisolt/Bad.cpp: #include ${line}")
  endforeach()
endforeach()
file(REMOVE ${WORK}/brisolt/Bad.cpp)
message(STATUS "the boundary check refuses every include that reaches another area")
