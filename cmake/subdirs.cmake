# Adds every direct subfolder of the current folder that has a CMakeLists.txt, in name order.
file(GLOB _quill_children RELATIVE ${CMAKE_CURRENT_SOURCE_DIR} CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*/CMakeLists.txt)
list(SORT _quill_children)
foreach(_child ${_quill_children})
  get_filename_component(_dir ${_child} DIRECTORY)
  add_subdirectory(${_dir})
endforeach()
