# 32-bit ARM Linux, hard-float, with the compiler's default baseline
# (ARMv7-A, VFPv3-D16). Cross-compiles elsewhere; builds natively on ARM.
set(ZQL_ARCH_NAME armhf CACHE STRING "" FORCE)
set(ZQL_TRIPLET arm-linux-gnueabihf)
set(ZQL_LOADER /lib/ld-linux-armhf.so.3)
set(CMAKE_C_COMPILER arm-linux-gnueabihf-gcc)
set(CMAKE_CXX_COMPILER arm-linux-gnueabihf-g++)
set(ZQL_QEMU "")
if(NOT CMAKE_HOST_SYSTEM_PROCESSOR MATCHES "^arm")
  set(CMAKE_SYSTEM_NAME Linux)
  set(CMAKE_SYSTEM_PROCESSOR arm)
  set(ZQL_QEMU qemu-arm)
endif()
include(${CMAKE_CURRENT_LIST_DIR}/OldLibcSysroot.cmake)
