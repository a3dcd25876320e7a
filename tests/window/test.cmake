# The quit-dialog test looks at the X screen itself, and leaves its screenshot in the build tree.
find_package(X11 REQUIRED)
target_link_libraries(${TEST_TARGET} PRIVATE X11::X11)
target_compile_definitions(${TEST_TARGET} PRIVATE TUFFLES_WINDOW_SHOTS="${CMAKE_CURRENT_BINARY_DIR}/window")
