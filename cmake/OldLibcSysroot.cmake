# Included by the toolchain files. Builds against the Debian 11 (glibc 2.31)
# sysroot that scripts/sysroot.sh makes in build/sysroot/<arch>, with this
# machine's GCC and its C++ library linked statically, so that every ELF file
# of the build loads on systems with glibc 2.31 or newer. Test programs and
# custom commands then run on the sysroot's own loader and libraries.
#
# In: ZQL_ARCH_NAME, ZQL_TRIPLET, ZQL_LOADER (the loader's path in the
# sysroot), ZQL_QEMU (empty for a native build), CMAKE_C/CXX_COMPILER.
# ZQL_OLD_LIBC=OFF (the sanitizer presets) builds against this machine's
# C library instead.
set(ZQL_OLD_LIBC ON CACHE BOOL "Build against the Debian 11 sysroot in build/sysroot/<arch>")
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES ZQL_OLD_LIBC)

if(NOT ZQL_OLD_LIBC)
  if(ZQL_QEMU)
    # This machine's cross libraries, run through their own loader.
    set(zql_cross_root /usr/${ZQL_TRIPLET})
    get_filename_component(zql_loader_name ${ZQL_LOADER} NAME)
    set(CMAKE_CROSSCOMPILING_EMULATOR ${ZQL_QEMU} -L ${zql_cross_root}
        ${zql_cross_root}/lib/${zql_loader_name} --library-path ${zql_cross_root}/lib)
    set(CMAKE_FIND_ROOT_PATH ${zql_cross_root})
  endif()
  return()
endif()

get_filename_component(ZQL_SYSROOT ${CMAKE_CURRENT_LIST_DIR}/../build/sysroot/${ZQL_ARCH_NAME} ABSOLUTE)
if(NOT EXISTS ${ZQL_SYSROOT}/.complete)
  message(FATAL_ERROR "no Debian 11 sysroot at ${ZQL_SYSROOT}: run scripts/sysroot.sh ${ZQL_ARCH_NAME}")
endif()
set(zql_libdirs ${ZQL_SYSROOT}/lib/${ZQL_TRIPLET} ${ZQL_SYSROOT}/usr/lib/${ZQL_TRIPLET})

# The compiler's own header folders (C++ library, GCC's builtins) in their
# order, then the sysroot's C library headers. Debian's compilers would
# otherwise read this machine's C library headers before any --sysroot.
function(zql_header_flags language compiler out)
  execute_process(COMMAND ${compiler} -x${language} -E -v /dev/null
    OUTPUT_QUIET ERROR_VARIABLE listing RESULT_VARIABLE failed)
  if(failed)
    message(FATAL_ERROR "cannot ask ${compiler} for its header folders")
  endif()
  string(REGEX REPLACE ".*#include <...> search starts here:\n(.*)End of search list.*" "\\1"
    listing "${listing}")
  string(REGEX REPLACE "[ \n]+" ";" folders "${listing}")
  set(flags -nostdinc)
  foreach(folder IN LISTS folders)
    get_filename_component(folder "${folder}" ABSOLUTE)
    if(folder MATCHES "/c\\+\\+/|/lib/gcc(-cross)?/")
      list(APPEND flags -isystem ${folder})
    endif()
  endforeach()
  list(APPEND flags -isystem ${ZQL_SYSROOT}/usr/include/${ZQL_TRIPLET}
                    -isystem ${ZQL_SYSROOT}/usr/include)
  list(JOIN flags " " flags)
  set(${out} "${flags}" PARENT_SCOPE)
endfunction()

zql_header_flags(c ${CMAKE_C_COMPILER} zql_c_headers)
zql_header_flags(c++ ${CMAKE_CXX_COMPILER} zql_cxx_headers)
set(CMAKE_C_FLAGS_INIT "--sysroot=${ZQL_SYSROOT} ${zql_c_headers}")
set(CMAKE_CXX_FLAGS_INIT "--sysroot=${ZQL_SYSROOT} ${zql_cxx_headers}")

# The sysroot's start files and libraries before this machine's; the C++
# library static, the unwinder from the target's libgcc_s.so.1 (GCC 12's
# static one needs glibc 2.35); unused library sections dropped.
list(TRANSFORM zql_libdirs PREPEND "-L" OUTPUT_VARIABLE zql_search)
list(JOIN zql_search " " zql_search)
list(JOIN zql_libdirs ":" zql_rpath_link)
set(zql_link "--sysroot=${ZQL_SYSROOT} -B${ZQL_SYSROOT}/usr/lib/${ZQL_TRIPLET}/ ${zql_search}")
string(APPEND zql_link " -Wl,-rpath-link,${zql_rpath_link} -static-libstdc++ -Wl,--gc-sections")
set(CMAKE_EXE_LINKER_FLAGS_INIT "${zql_link}")
set(CMAKE_SHARED_LINKER_FLAGS_INIT "${zql_link}")
set(CMAKE_MODULE_LINKER_FLAGS_INIT "${zql_link}")

set(CMAKE_FIND_ROOT_PATH ${ZQL_SYSROOT})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)

# Programs of the build (tests, the demo) run on the sysroot's loader and
# libraries, never on this machine's.
list(JOIN zql_libdirs ":" zql_library_path)
set(CMAKE_CROSSCOMPILING_EMULATOR ${ZQL_QEMU})
if(ZQL_QEMU)
  list(APPEND CMAKE_CROSSCOMPILING_EMULATOR -L ${ZQL_SYSROOT})
endif()
list(APPEND CMAKE_CROSSCOMPILING_EMULATOR ${ZQL_SYSROOT}${ZQL_LOADER}
     --library-path ${zql_library_path})
