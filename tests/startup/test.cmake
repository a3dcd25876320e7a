target_compile_definitions(${TEST_TARGET} PRIVATE TUFFLES_SCRIPT_DIR="${CMAKE_SOURCE_DIR}/tests/scripts")
