# Cross-compiles for 32-bit ARM Linux with hardware floating point (armhf) on a Debian PC, with
# Debian's cross toolchain and its multiarch armhf libraries. Programs built for the target, the
# build-time tools and the tests among them, run through qemu-arm.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR arm)
set(CMAKE_LIBRARY_ARCHITECTURE arm-linux-gnueabihf)

set(CMAKE_C_COMPILER arm-linux-gnueabihf-gcc)
set(CMAKE_CXX_COMPILER arm-linux-gnueabihf-g++)

# The target's libraries are the multiarch armhf packages under /usr/lib/arm-linux-gnueabihf, and
# the dynamic loader has to come from the same C library build as the libc.so.6 it loads: their
# private interface changes between Debian revisions. With -L /usr/arm-linux-gnueabihf the loader
# came from libc6-armhf-cross while libc.so.6 came from libc6:armhf, and the first thread any
# program started crashed. -L / takes the loader of libc6:armhf and overrides a QEMU_LD_PREFIX
# from the environment.
set(CMAKE_CROSSCOMPILING_EMULATOR qemu-arm;-L;/)

# Libraries and headers of the target only; programs (pkg-config, Python) of the build machine.
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
set(ENV{PKG_CONFIG_LIBDIR} /usr/lib/arm-linux-gnueabihf/pkgconfig:/usr/share/pkgconfig)
set(ENV{PKG_CONFIG_PATH} "")
