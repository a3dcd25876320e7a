# The asset tests run the real generator and checker on the pack the build generated.
target_link_libraries(${TEST_TARGET} PRIVATE tuffles_assetkit)
add_dependencies(${TEST_TARGET} assets assets-variants tuffles-assets tuffles-assetgen)
tuffles_program_path(checker tuffles-assets)
tuffles_program_path(generator tuffles-assetgen)
target_compile_definitions(${TEST_TARGET} PRIVATE
  TUFFLES_VARIANT_ASSET_DIR="${TUFFLES_VARIANT_ASSET_DIR}"
  TUFFLES_MANIFEST_DIR="${PROJECT_SOURCE_DIR}/assets/manifest"
  TUFFLES_CHECKER="${checker}"
  TUFFLES_GENERATOR="${generator}"
  TUFFLES_FIXTURE_DIR="${CMAKE_CURRENT_LIST_DIR}/fixtures")
# The pack archive's layout is read back with libzip.
pkg_check_modules(TEST_LIBZIP REQUIRED IMPORTED_TARGET libzip)
target_link_libraries(${TEST_TARGET} PRIVATE PkgConfig::TEST_LIBZIP)
