# Cross build for 64-bit ARM Linux (Debian or Raspberry Pi OS arm64) with
# Debian's g++-aarch64-linux-gnu:
#
#   cmake -S . -B build-arm64 -G Ninja -DCMAKE_TOOLCHAIN_FILE=cmake/aarch64-linux-gnu.cmake
#   cmake --build build-arm64
#
# With qemu-user installed, ctest runs the tests under qemu-aarch64.
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(CROSS_TRIPLE aarch64-linux-gnu)
set(CROSS_LOADER ld-linux-aarch64.so.1)
set(QEMU_NAME qemu-aarch64)
set(RANKVOLD_DEBIAN_ARCHITECTURE arm64)
include(${CMAKE_CURRENT_LIST_DIR}/linux-cross.cmake)
