# 64-bit ARM Linux. Cross-compiles with Debian's cross compiler on other
# machines (tests then run under qemu-user); builds natively on ARM.
set(ZQL_ARCH_NAME aarch64 CACHE STRING "" FORCE)
set(ZQL_TRIPLET aarch64-linux-gnu)
set(ZQL_LOADER /lib/ld-linux-aarch64.so.1)
set(CMAKE_C_COMPILER aarch64-linux-gnu-gcc)
set(CMAKE_CXX_COMPILER aarch64-linux-gnu-g++)
set(ZQL_QEMU "")
if(NOT CMAKE_HOST_SYSTEM_PROCESSOR MATCHES "^(aarch64|arm64)$")
  set(CMAKE_SYSTEM_NAME Linux)
  set(CMAKE_SYSTEM_PROCESSOR aarch64)
  set(ZQL_QEMU qemu-aarch64)
endif()
include(${CMAKE_CURRENT_LIST_DIR}/OldLibcSysroot.cmake)
