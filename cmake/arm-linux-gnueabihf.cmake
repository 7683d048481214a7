# 32-bit ARM Linux, hard-float, with the compiler's default baseline
# (ARMv7-A, VFPv3-D16). Cross-compiles elsewhere; builds natively on ARM.
set(ZQL_ARCH_NAME armhf CACHE STRING "" FORCE)
if(NOT CMAKE_HOST_SYSTEM_PROCESSOR MATCHES "^arm")
  set(CMAKE_SYSTEM_NAME Linux)
  set(CMAKE_SYSTEM_PROCESSOR arm)
  set(CMAKE_C_COMPILER arm-linux-gnueabihf-gcc)
  set(CMAKE_CXX_COMPILER arm-linux-gnueabihf-g++)
  set(ZQL_SYSROOT /usr/arm-linux-gnueabihf)
  set(CMAKE_CROSSCOMPILING_EMULATOR
      qemu-arm -L ${ZQL_SYSROOT} ${ZQL_SYSROOT}/lib/ld-linux-armhf.so.3
      --library-path ${ZQL_SYSROOT}/lib)
  set(CMAKE_FIND_ROOT_PATH ${ZQL_SYSROOT})
  set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
  set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
  set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
endif()
