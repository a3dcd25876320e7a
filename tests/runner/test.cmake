# The network tests serve a catalogue and its pictures from the more-apps tests' loopback server.
pkg_check_modules(CPP_HTTPLIB REQUIRED IMPORTED_TARGET cpp-httplib)
target_sources(${TEST_TARGET} PRIVATE ${PROJECT_SOURCE_DIR}/tests/moreapps/TestServer.cpp)
target_include_directories(${TEST_TARGET} PRIVATE ${PROJECT_SOURCE_DIR}/tests/moreapps)
target_link_libraries(${TEST_TARGET} PRIVATE PkgConfig::CPP_HTTPLIB)
# The tour is checked against the game table.
target_compile_definitions(${TEST_TARGET} PRIVATE TUFFLES_TOUR="${PROJECT_SOURCE_DIR}/desktop/tours/tour.txt")
