# Serves the product pictures from the more-apps tests' loopback server.
pkg_check_modules(CPP_HTTPLIB REQUIRED IMPORTED_TARGET cpp-httplib)
target_sources(${BENCH_TARGET} PRIVATE ${PROJECT_SOURCE_DIR}/tests/moreapps/TestServer.cpp)
target_include_directories(${BENCH_TARGET} PRIVATE ${PROJECT_SOURCE_DIR}/tests/moreapps)
target_link_libraries(${BENCH_TARGET} PRIVATE PkgConfig::CPP_HTTPLIB)
if(TARGET assets)
  add_dependencies(${BENCH_TARGET} assets)
endif()
