# Plays the games from the generated asset pack, drawn offscreen through the GL ES 2 renderer.
if(TARGET assets)
  add_dependencies(${BENCH_TARGET} assets)
endif()
target_link_libraries(${BENCH_TARGET} PRIVATE tuffles_window)
