# cmake -DCXX=compiler -DPROBES=dir -DSOURCE=dir -DBINARY=dir -DAREAS=a,b,... -P CheckBoundaries.cmake
# The test "boundaries" (see quill_add_boundary_test in Quill.cmake):
# - each production target listed in PROBES/targets.txt compiles its area's probe with its own
#   include path (PROBES/<target>.rsp); the probe fails where another area is reachable, by name
#   or through "area/..";
# - no folder of the source tree is on such an include path (the include roots mirror the areas
#   in the build tree);
# - no include of a production source of the AREAS, quoted or in angle brackets, has a ".."
#   segment, and none names a file that lies outside common_data and the source's own area: a
#   quoted path is read from the source's folder, then from the top of the tree, an angle-bracket
#   path from the top of the tree only (the path is judged as written, not as the compiler
#   resolves it).
# Without PROBES only the sources are read (the test of this script runs it on a small tree).
set(failures "")

set(count 0)
set(lines "")
if(PROBES)
  file(STRINGS ${PROBES}/targets.txt lines)
  list(LENGTH lines count)
  if(count EQUAL 0)
    message(FATAL_ERROR "no targets to probe in ${PROBES}/targets.txt")
  endif()
endif()
foreach(line ${lines})
  string(REPLACE " " ";" parts "${line}")
  list(GET parts 0 area)
  list(GET parts 1 target)
  file(STRINGS ${PROBES}/${target}.rsp paths REGEX "^-I")
  foreach(path ${paths})
    string(REGEX REPLACE "^-I" "" path "${path}")
    string(REGEX REPLACE "/$" "" path "${path}")
    string(FIND "${path}/" "${SOURCE}/" in_source)
    string(FIND "${path}/" "${BINARY}/" in_build)
    if(in_source EQUAL 0 AND NOT (BINARY AND in_build EQUAL 0))
      file(RELATIVE_PATH shown ${SOURCE} ${path})
      list(APPEND failures "${target} (${area}): the source folder \"${shown}\" is on its include path")
    endif()
  endforeach()
  execute_process(COMMAND ${CXX} -x c++ -fsyntax-only @${PROBES}/${target}.rsp ${PROBES}/${area}.cpp
    RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE out)
  if(NOT rc EQUAL 0)
    # g++ and clang++ both quote the #error line; each break once.
    string(REGEX MATCHALL "#error \"[^\"]*\"" errors "${out}")
    list(REMOVE_DUPLICATES errors)
    list(TRANSFORM errors REPLACE "^#error \"(.*)\"$" "\\1")
    if(NOT errors)
      string(REPLACE ";" "," errors "${out}")
    endif()
    list(JOIN errors ", " errors)
    list(APPEND failures "${target} (${area}): ${errors}")
  endif()
endforeach()

string(REPLACE "," ";" areas "${AREAS}")
set(sources_seen 0)
foreach(area ${areas})
  file(GLOB_RECURSE sources ${SOURCE}/${area}/*.h ${SOURCE}/${area}/*.cpp ${SOURCE}/${area}/*.c)
  foreach(file ${sources})
    file(RELATIVE_PATH shown ${SOURCE} ${file})
    if(shown MATCHES "/tests/")
      continue()
    endif()
    math(EXPR sources_seen "${sources_seen} + 1")
    file(STRINGS ${file} includes REGEX "^[ \t]*#[ \t]*include[ \t]*[\"<]")
    get_filename_component(file_dir ${file} DIRECTORY)
    foreach(include ${includes})
      # The path as written, between its quotes or its angle brackets.
      if(include MATCHES "^[ \t]*#[ \t]*include[ \t]*\"([^\"]*)\"")
        set(path "${CMAKE_MATCH_1}")
        set(written "\"${path}\"")
        set(bases ${file_dir} ${SOURCE})
      elseif(include MATCHES "^[ \t]*#[ \t]*include[ \t]*<([^>]*)>")
        set(path "${CMAKE_MATCH_1}")
        set(written "<${path}>")
        set(bases ${SOURCE})
      else()
        continue()
      endif()
      if(path MATCHES "(^|/)\\.\\.(/|$)")
        list(APPEND failures "${shown}: #include ${written} has a \"..\" in its path")
        continue()
      endif()
      # Where the include lands. An include that lands on no file of the tree (Qt, the standard
      # library, generated headers) is not this test's business.
      foreach(base ${bases})
        get_filename_component(target ${path} ABSOLUTE BASE_DIR ${base})
        if(EXISTS ${target} AND NOT IS_DIRECTORY ${target})
          file(RELATIVE_PATH reached ${SOURCE} ${target})
          if(NOT reached MATCHES "^(common_data|${area})/")
            list(APPEND failures "${shown}: #include ${written} leaves ${area} (${reached})")
          endif()
          break()
        endif()
      endforeach()
    endforeach()
  endforeach()
endforeach()

list(LENGTH failures failed)
if(failed GREATER 0)
  list(JOIN failures "\n  " text)
  message(FATAL_ERROR "${failed} boundary breaks:\n  ${text}")
endif()
message(STATUS "${count} targets probed, ${sources_seen} sources read: every boundary holds")
