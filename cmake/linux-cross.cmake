# What the Linux cross builds share; included by a toolchain file that sets
# CROSS_TRIPLE (the GNU triple of Debian's cross compiler, g++-TRIPLE),
# CROSS_LOADER (the target's dynamic loader), QEMU_NAME and
# CMAKE_SYSTEM_PROCESSOR first. With qemu-user installed, ctest runs the
# tests under it: qemu is put in front of each program, never registered
# with binfmt_misc, which is a setting of the whole machine.
set(CMAKE_SYSTEM_NAME Linux)

set(CMAKE_C_COMPILER ${CROSS_TRIPLE}-gcc)
set(CMAKE_CXX_COMPILER ${CROSS_TRIPLE}-g++)

set(CMAKE_FIND_ROOT_PATH /usr/${CROSS_TRIPLE})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# qemu runs the target's loader from the cross compiler's /usr/TRIPLE/lib,
# which loads the program with the libraries there. qemu's -L would do it
# too, but it looks up every absolute path the program uses in /usr/TRIPLE
# first: "/" itself is then that directory.
find_program(QEMU_PROGRAM ${QEMU_NAME})
if(QEMU_PROGRAM)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${QEMU_PROGRAM} /usr/${CROSS_TRIPLE}/lib/${CROSS_LOADER}
      --library-path /usr/${CROSS_TRIPLE}/lib)
endif()
