# The more-apps board play-through serves its catalogue and pictures from the loopback test server.
pkg_check_modules(CPP_HTTPLIB REQUIRED IMPORTED_TARGET cpp-httplib)
target_sources(${TEST_TARGET} PRIVATE ${PROJECT_SOURCE_DIR}/tests/moreapps/TestServer.cpp)
target_include_directories(${TEST_TARGET} PRIVATE ${PROJECT_SOURCE_DIR}/tests/moreapps)
target_link_libraries(${TEST_TARGET} PRIVATE PkgConfig::CPP_HTTPLIB)
