# Cross-builds for 64-bit ARM Linux with Debian's aarch64 cross compiler and the arm64 multiarch
# -dev packages (scripts/test-arm64 installs both); programs built here run under qemu-aarch64.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(CMAKE_LIBRARY_ARCHITECTURE aarch64-linux-gnu)
set(CMAKE_C_COMPILER aarch64-linux-gnu-gcc)
set(CMAKE_CXX_COMPILER aarch64-linux-gnu-g++)
# The arm64 libraries are installed beside the machine's own (multiarch), so "/" is the sysroot:
# qemu-aarch64 finds the arm64 loader at /lib/ld-linux-aarch64.so.1 and the libraries in
# /usr/lib/aarch64-linux-gnu.
set(CMAKE_CROSSCOMPILING_EMULATOR qemu-aarch64)
set(PKG_CONFIG_EXECUTABLE aarch64-linux-gnu-pkg-config CACHE FILEPATH "pkg-config for arm64")
# Tools (javac, readelf) are the machine's own; libraries and headers are the arm64 ones.
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
