# cmake -DTOOL=write_editor_picture -DDIR=scratch -P PictureReproducible.cmake
# Draws the default editor in two separate processes and fails unless both
# pictures are byte for byte the same.
file(MAKE_DIRECTORY ${DIR})
foreach(run first second)
  execute_process(COMMAND ${TOOL} ${DIR}/${run}.png RESULT_VARIABLE result)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "${TOOL} failed on the ${run} run: ${result}")
  endif()
endforeach()
execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${DIR}/first.png ${DIR}/second.png RESULT_VARIABLE differ)
if(NOT differ EQUAL 0)
  message(FATAL_ERROR "the editor picture differs between runs")
endif()
message(STATUS "editor picture identical across runs")
