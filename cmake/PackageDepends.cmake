# Run by cpack: sets the Depends of each package with programs to the newest
# C library symbol version that any of its files needs, as the C library
# package of the target versions it.
include(${CPACK_ZQL_BINARIES_FILE})

function(zql_libc_depends binaries out)
  set(newest "")
  foreach(binary IN LISTS binaries)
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
    message(FATAL_ERROR "no C library version found in ${binaries}")
  endif()
  set(${out} "libc6 (>= ${newest})" PARENT_SCOPE)
endfunction()

zql_libc_depends("${ZQL_PACKAGED_BINARIES_SEND}" CPACK_DEBIAN_SEND_PACKAGE_DEPENDS)
zql_libc_depends("${ZQL_PACKAGED_BINARIES_LINK}" CPACK_DEBIAN_LINK_PACKAGE_DEPENDS)
