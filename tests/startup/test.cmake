target_compile_definitions(${TEST_TARGET} PRIVATE TUFFLES_BIN="$<TARGET_FILE:tuffles>"
                           TUFFLES_SCRIPT_DIR="${CMAKE_SOURCE_DIR}/tests/scripts")
add_dependencies(${TEST_TARGET} tuffles)
