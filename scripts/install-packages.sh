#!/bin/sh
# Installs, as root on Debian, every package that the build and the whole
# of .ci/run need: compilers, GoogleTest, the sanitizers and libFuzzer,
# valgrind, the manual page tools, clang-format, the Debian packaging
# tools with lintian, the mingw-w64 cross compiler with Wine for the
# Windows suite, the ARM cross compilers with qemu-user for the arm64 and
# armhf suites, DOSBox with nasm for the DOSBox wrappers' test, and the
# renderers the board tests look through: pyte (a VT emulator), ansilove,
# headless Chromium and the DejaVu fonts it draws the page with; systemd
# for systemd-analyze, which checks the example units; faketime for the
# simulated week; strace for the system calls of the count gates;
# jsonschema for the data of the door's overview.
set -eu
export DEBIAN_FRONTEND=noninteractive
apt-get update -qq
apt-get install -y -qq --no-install-recommends \
  cmake ninja-build g++ clang clang-format libclang-rt-14-dev libgtest-dev libbenchmark-dev \
  valgrind python3 time groff-base mandoc man-db dpkg-dev file lintian \
  g++-mingw-w64-x86-64-posix googletest wine wine64 dosbox nasm systemd \
  g++-aarch64-linux-gnu g++-arm-linux-gnueabihf qemu-user \
  python3-pyte python3-jsonschema ansilove chromium fonts-dejavu-core faketime strace >/dev/null
