# 64-bit ARM Linux. Cross-compiles with Debian's cross compiler on other
# machines (tests then run under qemu-user); builds natively on ARM.
set(ZQL_ARCH_NAME aarch64 CACHE STRING "" FORCE)
if(NOT CMAKE_HOST_SYSTEM_PROCESSOR MATCHES "^(aarch64|arm64)$")
  set(CMAKE_SYSTEM_NAME Linux)
  set(CMAKE_SYSTEM_PROCESSOR aarch64)
  set(CMAKE_C_COMPILER aarch64-linux-gnu-gcc)
  set(CMAKE_CXX_COMPILER aarch64-linux-gnu-g++)
  set(ZQL_SYSROOT /usr/aarch64-linux-gnu)
  # The sysroot's own loader and libraries, so that multiarch copies of
  # the C library on this machine are never mixed in.
  set(CMAKE_CROSSCOMPILING_EMULATOR
      qemu-aarch64 -L ${ZQL_SYSROOT} ${ZQL_SYSROOT}/lib/ld-linux-aarch64.so.1
      --library-path ${ZQL_SYSROOT}/lib)
  set(CMAKE_FIND_ROOT_PATH ${ZQL_SYSROOT})
  set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
  set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
  set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
endif()
