# Draws offscreen through the GL ES 2 renderer.
target_link_libraries(${BENCH_TARGET} PRIVATE tuffles_window)
