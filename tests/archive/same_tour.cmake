# Plays the tour from the asset folder and from an archive of it, with one seed and clock, and fails
# unless both traces are the same byte for byte and neither misses an asset.
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
foreach(source folder archive)
  if(source STREQUAL "folder")
    set(assets ${FOLDER})
  else()
    set(assets ${ARCHIVE})
  endif()
  execute_process(
    COMMAND ${TUFFLES} --headless --script ${TOUR} --assets ${assets} --seed 7 --clock 1766550000 --offline
            --writable ${WORK}/${source}-writable --trace ${WORK}/${source}.jsonl
    RESULT_VARIABLE code OUTPUT_QUIET ERROR_VARIABLE errors)
  if(NOT code EQUAL 0)
    message(FATAL_ERROR "the tour from ${assets} exited ${code}: ${errors}")
  endif()
  file(READ ${WORK}/${source}.jsonl trace)
  string(FIND "${trace}" "\"ev\":\"missing\"" missing)
  string(FIND "${trace}" "\"ev\":\"scene\"" scene)
  if(NOT missing EQUAL -1 OR scene EQUAL -1)
    message(FATAL_ERROR "the tour from ${assets} missed assets or changed no scene: ${WORK}/${source}.jsonl")
  endif()
endforeach()
execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${WORK}/folder.jsonl ${WORK}/archive.jsonl
                RESULT_VARIABLE differ)
if(differ)
  message(FATAL_ERROR "the tour's trace from ${ARCHIVE} differs from the folder's: diff ${WORK}/folder.jsonl ${WORK}/archive.jsonl")
endif()
