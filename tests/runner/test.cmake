target_compile_definitions(${TEST_TARGET} PRIVATE TUFFLES_BIN="$<TARGET_FILE:tuffles>")
add_dependencies(${TEST_TARGET} tuffles)
