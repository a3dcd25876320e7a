# Plays a script from the asset folder and from an archive of it, with one seed and clock (and, with
# OPEN, from that game on), and fails unless both traces are the same byte for byte. The tour must
# also miss no asset.
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
set(open)
if(OPEN)
  set(open --open ${OPEN})
endif()
foreach(source folder archive)
  if(source STREQUAL "folder")
    set(assets ${FOLDER})
  else()
    set(assets ${ARCHIVE})
  endif()
  execute_process(
    COMMAND ${TUFFLES} --headless --script ${SCRIPT} ${open} --assets ${assets} --seed 7 --clock 1766550000
            --offline --writable ${WORK}/${source}-writable --trace ${WORK}/${source}.jsonl
    RESULT_VARIABLE code OUTPUT_QUIET ERROR_VARIABLE errors)
  if(NOT code EQUAL 0)
    message(FATAL_ERROR "${SCRIPT} from ${assets} exited ${code}: ${errors}")
  endif()
  file(READ ${WORK}/${source}.jsonl trace)
  string(FIND "${trace}" "\"ev\":\"missing\"" missing)
  string(FIND "${trace}" "\"ev\":\"scene\"" scene)
  if(scene EQUAL -1 OR (NOT OPEN AND NOT missing EQUAL -1))
    message(FATAL_ERROR "${SCRIPT} from ${assets} missed assets or changed no scene: ${WORK}/${source}.jsonl")
  endif()
endforeach()
execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${WORK}/folder.jsonl ${WORK}/archive.jsonl
                RESULT_VARIABLE differ)
if(differ)
  message(FATAL_ERROR "the trace from ${ARCHIVE} differs from the folder's: diff ${WORK}/folder.jsonl ${WORK}/archive.jsonl")
endif()
