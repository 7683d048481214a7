# Run by cpack: sets the package's Depends to the newest C library symbol
# version that any packaged file needs, as the C library package of the
# target versions it.
include(${CPACK_ZQL_BINARIES_FILE})
set(newest "")
foreach(binary IN LISTS ZQL_PACKAGED_BINARIES)
  execute_process(COMMAND ${CPACK_ZQL_OBJDUMP} -p ${binary}
    OUTPUT_VARIABLE headers RESULT_VARIABLE failed)
  if(failed)
    message(FATAL_ERROR "cannot read ${binary}; build before packaging")
  endif()
  string(REGEX MATCHALL "GLIBC_[0-9]+\\.[0-9]+(\\.[0-9]+)?" versions "${headers}")
  foreach(version IN LISTS versions)
    string(REPLACE "GLIBC_" "" version ${version})
    if(newest STREQUAL "" OR version VERSION_GREATER newest)
      set(newest ${version})
    endif()
  endforeach()
endforeach()
if(newest STREQUAL "")
  message(FATAL_ERROR "no C library version found in ${ZQL_PACKAGED_BINARIES}")
endif()
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libc6 (>= ${newest})")
