# The network tests serve a catalogue and its pictures from the more-apps tests' loopback server.
pkg_check_modules(CPP_HTTPLIB REQUIRED IMPORTED_TARGET cpp-httplib)
target_sources(${TEST_TARGET} PRIVATE ${PROJECT_SOURCE_DIR}/tests/moreapps/TestServer.cpp)
target_include_directories(${TEST_TARGET} PRIVATE ${PROJECT_SOURCE_DIR}/tests/moreapps)
target_link_libraries(${TEST_TARGET} PRIVATE PkgConfig::CPP_HTTPLIB)
# --assets takes archives too: the pack archive the build writes, and the tool that writes one.
add_dependencies(${TEST_TARGET} test_archives tuffles-assets)
tuffles_program_path(assets_tool tuffles-assets)
target_compile_definitions(${TEST_TARGET} PRIVATE TUFFLES_TEST_PACK_ZIP="${TUFFLES_TEST_PACK_ZIP}"
                           TUFFLES_ASSETS_TOOL="${assets_tool}")
# The tour is checked against the game table.
target_compile_definitions(${TEST_TARGET} PRIVATE TUFFLES_TOUR="${PROJECT_SOURCE_DIR}/desktop/tours/tour.txt")
