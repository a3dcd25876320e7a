# The variant pack against the default pack, screenshot by screenshot through the real runner.
add_dependencies(${TEST_TARGET} tuffles assets-variants)
tuffles_program_path(tuffles_binary tuffles)
target_compile_definitions(${TEST_TARGET} PRIVATE
  TUFFLES_BINARY="${tuffles_binary}"
  TUFFLES_TOUR="${PROJECT_SOURCE_DIR}/desktop/tours/tour.txt"
  TUFFLES_VARIANT_ASSET_DIR="${TUFFLES_VARIANT_ASSET_DIR}")
