# Opens the scenes from the generated pack; the variant pack is built too, to be named by
# TUFFLES_TEST_ASSETS.
if(TARGET assets)
  add_dependencies(${BENCH_TARGET} assets assets-variants)
endif()
