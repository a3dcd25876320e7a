# Plays the castle from the generated asset pack.
if(TARGET assets)
  add_dependencies(${BENCH_TARGET} assets)
endif()
