# Flags shared by every target. The three builds must compute the same
# samples: no fast-math and no fused multiply-add contraction.
set(CMAKE_CXX_FLAGS_RELEASE "-O2 -DNDEBUG")
set(CMAKE_C_FLAGS_RELEASE "-O2 -DNDEBUG")
set(CMAKE_CXX_VISIBILITY_PRESET hidden)
set(CMAKE_VISIBILITY_INLINES_HIDDEN ON)

add_compile_options(-Wall -Wextra -ffp-contract=off -fno-fast-math)
# The 32-bit ARM compiler notes an ABI change of GCC 7 on every std::vector
# insert; nothing of ours crosses that boundary.
if(ZQL_ARCH_NAME STREQUAL "armhf")
  add_compile_options(-Wno-psabi)
endif()
if(ZQL_WERROR)
  add_compile_options(-Werror)
endif()
include(${CMAKE_CURRENT_LIST_DIR}/Sanitizers.cmake)

if(ZQL_OLD_LIBC)
  add_library(zql_libc_single_threaded OBJECT ${CMAKE_CURRENT_LIST_DIR}/LibcSingleThreaded.c)
  link_libraries(zql_libc_single_threaded)
endif()

set(THREADS_PREFER_PTHREAD_FLAG ON)
find_package(Threads REQUIRED)
