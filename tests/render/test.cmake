# Rendering is checked on real pixels: an offscreen GL ES 2 context through SDL and Mesa.
target_link_libraries(${TEST_TARGET} PRIVATE tuffles_window)
add_dependencies(${TEST_TARGET} tuffles)
tuffles_program_path(tuffles_binary tuffles)
target_compile_definitions(${TEST_TARGET} PRIVATE
  TUFFLES_BINARY="${tuffles_binary}"
  TUFFLES_TOUR="${PROJECT_SOURCE_DIR}/desktop/tours/tour.txt")
