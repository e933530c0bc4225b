# Cross build for 32-bit ARM Linux (Debian or Raspberry Pi OS armhf) with
# Debian's g++-arm-linux-gnueabihf:
#
#   cmake -S . -B build-armhf -G Ninja -DCMAKE_TOOLCHAIN_FILE=cmake/arm-linux-gnueabihf.cmake
#   cmake --build build-armhf
#
# With qemu-user installed, ctest runs the tests under qemu-arm.
set(CMAKE_SYSTEM_PROCESSOR armv7l)
set(CROSS_TRIPLE arm-linux-gnueabihf)
set(CROSS_LOADER ld-linux-armhf.so.3)
set(QEMU_NAME qemu-arm)
set(RANKVOLD_DEBIAN_ARCHITECTURE armhf)
# GCC's helpers for 64-bit division are linked in: the cross compiler's
# libgcc_s names its -cross package, which no Pi has, as the dependency.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static-libgcc")
include(${CMAKE_CURRENT_LIST_DIR}/linux-cross.cmake)
