# The loopback test servers use cpp-httplib (Debian builds it as a shared library).
pkg_check_modules(CPP_HTTPLIB REQUIRED IMPORTED_TARGET cpp-httplib)
target_link_libraries(${TEST_TARGET} PRIVATE PkgConfig::CPP_HTTPLIB)
