# Build helpers shared by every folder.

add_compile_options(-Wall -Wextra -Wno-unused-parameter)

# Modules must stay unloadable (a refused module is unloaded at once): no STB_GNU_UNIQUE symbols,
# which g++ emits for some inline statics and which pin a library in memory after dlclose.
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  add_compile_options(-fno-gnu-unique)
endif()

# Start-up: the relative relocations of the program and the modules are packed (DT_RELR, which
# Debian 12's glibc reads), so the loader walks a short bitmap instead of one entry per pointer.
include(CheckLinkerFlag)
check_linker_flag(CXX "-Wl,-z,pack-relative-relocs" QUILL_HAS_PACK_RELATIVE_RELOCS)
if(QUILL_HAS_PACK_RELATIVE_RELOCS)
  add_link_options(-Wl,-z,pack-relative-relocs)
endif()

# Start-up and memory: each function and datum in a section of its own, and the sections nothing
# reaches dropped at link time. The modules link whole static libraries of shared code, of which
# each uses a part; what is left out is neither mapped nor paged in.
add_compile_options(-ffunction-sections -fdata-sections)
add_link_options(-Wl,--gc-sections)

if(QUILL_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
endif()

# Include roots. Includes name their folder from the top: #include "common_data/settings/Settings.h",
# #include "brisolt/window/MainWindow.h". Each top folder of the source tree is an area: the
# deliverables (the program and the modules), common_data, and stand_ins, tools, bench and fuzz.
# What makes those names resolve is not the source root but the area's include root,
# <build>/include_roots/<area>, which mirrors common_data and the area's own folder only.
# Every target of an area has its area's root (the top CMakeLists.txt sets it on each area's
# folder), and a library puts it on its public path: a header of another area is reached only by
# linking a library of that area, which a deliverable's own targets never do. No source folder is
# on a production target's path (the test "boundaries" checks all of it).
set(QUILL_DELIVERABLES terminal brisolt tamveld quorvex lindbrae)
set(QUILL_AREAS common_data ${QUILL_DELIVERABLES} stand_ins tools bench fuzz)

# quill_area_of(DIR OUT): the area of a folder, the first part of its path below the source root.
function(quill_area_of dir out)
  file(RELATIVE_PATH rel ${CMAKE_SOURCE_DIR} ${dir})
  string(REGEX REPLACE "/.*" "" area "${rel}")
  if(area STREQUAL "" OR area STREQUAL "..")
    message(FATAL_ERROR "${dir} is in no area of ${CMAKE_SOURCE_DIR}")
  endif()
  set(${out} ${area} PARENT_SCOPE)
endfunction()

# quill_include_root(AREA OUT): makes the area's include root (once per configure) and names it.
# The root holds real folders for common_data and the area with a link to each of their headers
# (and their CMakeLists.txt, which the boundary probes look for): a link to a folder itself would
# lead "area/../other" through it back to the source root and into another area.
function(quill_include_root area out)
  set(root ${CMAKE_BINARY_DIR}/include_roots/${area})
  get_property(made GLOBAL PROPERTY QUILL_INCLUDE_ROOT_${area})
  if(NOT made)
    set(folders common_data)
    if(NOT area STREQUAL "common_data")
      list(APPEND folders ${area})
    endif()
    set(wanted "")
    foreach(folder ${folders})
      # A root made before held a link to the folder itself.
      if(IS_SYMLINK ${root}/${folder})
        file(REMOVE ${root}/${folder})
      endif()
      file(GLOB_RECURSE files LIST_DIRECTORIES false RELATIVE ${CMAKE_SOURCE_DIR} CONFIGURE_DEPENDS
        ${CMAKE_SOURCE_DIR}/${folder}/*.h ${CMAKE_SOURCE_DIR}/${folder}/CMakeLists.txt)
      foreach(file ${files})
        list(APPEND wanted ${file})
        if(NOT IS_SYMLINK ${root}/${file})
          get_filename_component(dir ${root}/${file} DIRECTORY)
          file(MAKE_DIRECTORY ${dir})
          file(CREATE_LINK ${CMAKE_SOURCE_DIR}/${file} ${root}/${file} SYMBOLIC)
        endif()
      endforeach()
    endforeach()
    # Links to files that are gone, and folders of another area left by an older root.
    file(GLOB_RECURSE present LIST_DIRECTORIES false RELATIVE ${root} ${root}/*)
    foreach(file ${present})
      if(NOT file IN_LIST wanted)
        file(REMOVE ${root}/${file})
      endif()
    endforeach()
    set_property(GLOBAL PROPERTY QUILL_INCLUDE_ROOT_${area} TRUE)
  endif()
  set(${out} ${root} PARENT_SCOPE)
endfunction()

# quill_area_root(OUT): the include root of the current folder's area.
function(quill_area_root out)
  quill_area_of(${CMAKE_CURRENT_SOURCE_DIR} area)
  quill_include_root(${area} root)
  set(${out} ${root} PARENT_SCOPE)
endfunction()

# quill_add_library(NAME [SOURCES...] LIBS ...): a static library that tests, fuzz targets and
# benchmarks may link. Every such library is listed in the global property QUILL_LIBS.
function(quill_add_library name)
  cmake_parse_arguments(A "" "" "SOURCES;LIBS;PUBLIC_INCLUDES" ${ARGN})
  add_library(${name} STATIC ${A_SOURCES} ${A_UNPARSED_ARGUMENTS})
  target_link_libraries(${name} PUBLIC ${A_LIBS})
  # Whoever links the library may include its headers, and common_data's, by their paths from the
  # top.
  quill_area_root(root)
  target_include_directories(${name} PUBLIC ${root} ${A_PUBLIC_INCLUDES})
  set_property(GLOBAL APPEND PROPERTY QUILL_LIBS ${name})
endfunction()

# quill_add_module(NAME SOURCES ... LIBS ...): a plug-in module (lib<NAME>.so) that exports exactly
# GetModuleInfo, Initialize and ReceiveMessage. Static libraries stay hidden inside it.
function(quill_add_module name)
  cmake_parse_arguments(A "" "" "SOURCES;LIBS" ${ARGN})
  add_library(${name} SHARED ${A_SOURCES} ${A_UNPARSED_ARGUMENTS})
  target_link_libraries(${name} PRIVATE ${A_LIBS})
  target_link_options(${name} PRIVATE -Wl,--exclude-libs,ALL
    -Wl,--version-script=${CMAKE_SOURCE_DIR}/cmake/module_exports.map)
  set_property(TARGET ${name} APPEND PROPERTY LINK_DEPENDS ${CMAKE_SOURCE_DIR}/cmake/module_exports.map)
  if(NOT QUILL_SANITIZE)
    target_link_options(${name} PRIVATE -Wl,--no-undefined)
  endif()
  set_property(GLOBAL APPEND PROPERTY QUILL_MODULES ${name})
endfunction()

# quill_add_test(NAME LABEL label SOURCES ... LIBS ...): one GoogleTest executable of an area,
# each test case a CTest test, labelled by deliverable, run headless.
function(quill_add_test name)
  cmake_parse_arguments(A "" "LABEL;TIMEOUT" "SOURCES;LIBS;DEPENDS" ${ARGN})
  add_executable(${name} ${A_SOURCES} ${A_UNPARSED_ARGUMENTS})
  target_link_libraries(${name} PRIVATE ${A_LIBS} GTest::gtest GTest::gmock GTest::gtest_main Threads::Threads)
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  set_property(GLOBAL APPEND PROPERTY QUILL_TESTS ${name})
  target_compile_definitions(${name} PRIVATE
    QUILL_SOURCE_DIR="${CMAKE_SOURCE_DIR}"
    QUILL_BIN_DIR="${CMAKE_BINARY_DIR}/bin"
    QUILL_TEST_DATA_DIR="${CMAKE_CURRENT_SOURCE_DIR}/tests/data")
  if(A_DEPENDS)
    add_dependencies(${name} ${A_DEPENDS})
  endif()
  if(NOT A_LABEL)
    set(A_LABEL common)
  endif()
  if(NOT A_TIMEOUT)
    set(A_TIMEOUT 300)
  endif()
  # Load tests time logins against a busy server: they run alone, not beside the rest.
  set(serial FALSE)
  if(A_LABEL STREQUAL "load")
    set(serial TRUE)
  endif()
  gtest_discover_tests(${name}
    DISCOVERY_MODE PRE_TEST
    DISCOVERY_TIMEOUT 60
    PROPERTIES LABELS ${A_LABEL} TIMEOUT ${A_TIMEOUT} RUN_SERIAL ${serial}
               ENVIRONMENT "QT_QPA_PLATFORM=offscreen;QT_QUICK_BACKEND=software")
endfunction()

include(GoogleTest)

# The targets of a folder and its subfolders that go into the program and the modules: tests/
# folders and test executables left out.
function(_quill_production_targets dir out)
  get_property(tests GLOBAL PROPERTY QUILL_TESTS)
  get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  set(found "")
  foreach(t ${targets})
    get_target_property(type ${t} TYPE)
    if(type MATCHES "^(STATIC_LIBRARY|SHARED_LIBRARY|MODULE_LIBRARY|OBJECT_LIBRARY|EXECUTABLE)$"
       AND NOT t IN_LIST tests)
      list(APPEND found ${t})
    endif()
  endforeach()
  get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(sub ${subdirs})
    get_filename_component(leaf ${sub} NAME)
    if(NOT leaf STREQUAL "tests")
      _quill_production_targets(${sub} more)
      list(APPEND found ${more})
    endif()
  endforeach()
  set(${out} ${found} PARENT_SCOPE)
endfunction()

# quill_add_boundary_test(): the test "boundaries" (label build). Each production target of
# common_data and of the deliverables compiles a probe with its whole include path, its links'
# included: the probe finds common_data and the target's own area and nothing of another area, by
# name or through "area/..", nor the source root; and no folder of the source tree is on that path.
# Production sources that climb out of their area with "../" are refused too.
# Called once, after every folder has added its targets.
function(quill_add_boundary_test)
  set(dir ${CMAKE_BINARY_DIR}/boundary_probes)
  file(MAKE_DIRECTORY ${dir})
  set(list_text "")
  foreach(area common_data ${QUILL_DELIVERABLES})
    set(probe "// The include path of a target of ${area} reaches common_data and ${area} only.\n")
    foreach(other ${QUILL_AREAS})
      if(other STREQUAL "common_data" OR other STREQUAL area)
        string(APPEND probe "#if !__has_include(\"${other}/CMakeLists.txt\")\n#error \"${other} is not on the include path\"\n#endif\n")
      else()
        string(APPEND probe "#if __has_include(\"${other}/CMakeLists.txt\")\n#error \"${other} is on the include path\"\n#endif\n")
      endif()
    endforeach()
    # Nor through "..": a folder on the path whose parent is the source root would reach it.
    foreach(other ${QUILL_AREAS})
      if(NOT other STREQUAL area AND NOT other STREQUAL "common_data")
        foreach(through common_data ${area})
          string(APPEND probe "#if __has_include(\"${through}/../${other}/CMakeLists.txt\")\n#error \"${other} is reached through ${through}/..\"\n#endif\n")
        endforeach()
      endif()
    endforeach()
    string(APPEND probe "#if __has_include(\"cmake/Quill.cmake\")\n#error \"the source root is on the include path\"\n#endif\n")
    file(CONFIGURE OUTPUT ${dir}/${area}.cpp CONTENT "${probe}")
    _quill_production_targets(${CMAKE_SOURCE_DIR}/${area} targets)
    foreach(t ${targets})
      file(GENERATE OUTPUT ${dir}/${t}.rsp
        CONTENT "-I$<JOIN:$<TARGET_PROPERTY:${t},INCLUDE_DIRECTORIES>,\n-I>\n")
      string(APPEND list_text "${area} ${t}\n")
    endforeach()
  endforeach()
  file(CONFIGURE OUTPUT ${dir}/targets.txt CONTENT "${list_text}")
  string(REPLACE ";" "," deliverables "common_data;${QUILL_DELIVERABLES}")
  add_test(NAME boundaries
    COMMAND ${CMAKE_COMMAND} -DCXX=${CMAKE_CXX_COMPILER} -DPROBES=${dir} -DSOURCE=${CMAKE_SOURCE_DIR}
            -DBINARY=${CMAKE_BINARY_DIR}
            -DAREAS=${deliverables} -P ${CMAKE_SOURCE_DIR}/cmake/CheckBoundaries.cmake)
  set_tests_properties(boundaries PROPERTIES LABELS build TIMEOUT 120)
  add_test(NAME boundaries_refuses
    COMMAND ${CMAKE_COMMAND} -DSCRIPT=${CMAKE_SOURCE_DIR}/cmake/CheckBoundaries.cmake
            -DWORK=${CMAKE_BINARY_DIR}/boundary_selftest -P ${CMAKE_SOURCE_DIR}/cmake/CheckBoundariesTest.cmake)
  set_tests_properties(boundaries_refuses PROPERTIES LABELS build TIMEOUT 120)
endfunction()
