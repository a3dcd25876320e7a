# Rendering is checked on real pixels: an offscreen GL ES 2 context through SDL and Mesa.
target_link_libraries(${TEST_TARGET} PRIVATE tuffles_window)
