# Installation and the Debian package of one build tree's architecture.
# `cmake --install` puts the plug-in where Linux VST 2.4 hosts look for it
# (PREFIX/lib/lxvst), the LV2 bundle where LV2 hosts look for it
# (PREFIX/lib/lv2/tambril-send.lv2) and the tools into PREFIX/bin; `cpack` in
# the build tree makes tambril-send_VERSION_ARCH.deb installing to /usr.

install(TARGETS carrier_send LIBRARY DESTINATION lib/lxvst)
install(TARGETS tambril_send_lv2 LIBRARY DESTINATION lib/lv2/tambril-send.lv2)
install(FILES ${ZQL_LV2_TEXTS} DESTINATION lib/lv2/tambril-send.lv2)
install(TARGETS tambril-host tambril-linkmon RUNTIME DESTINATION bin)
install(FILES ${PROJECT_SOURCE_DIR}/README.md DESTINATION share/doc/tambril-send)

set(zql_deb_arch_x86_64 amd64)
set(zql_deb_arch_aarch64 arm64)
set(zql_deb_arch_armhf armhf)
set(ZQL_DEB_ARCH ${zql_deb_arch_${ZQL_ARCH_NAME}} CACHE INTERNAL "Debian architecture of this build")
if(NOT ZQL_DEB_ARCH)
  message(FATAL_ERROR "no Debian architecture for ${ZQL_ARCH_NAME}")
endif()

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME tambril-send)
set(CPACK_PACKAGE_VENDOR QUORLAB)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "carrier send plug-in (VST 2.4, LV2) for the TAMBRIL vocoder")
set(CPACK_PACKAGE_DESCRIPTION
  "TAMBRIL Send by QUORLAB conditions a track's stereo audio into a vocoder carrier\n"
  "(send gain, Brighten, Harmonics) and publishes it block by block on one of four\n"
  "buses of a shared-memory region, from which the vocoder reads it. The track's\n"
  "own audio passes through or is muted.\n"
  "\n"
  "The plug-in is installed as /usr/lib/lxvst/carrier_send.so, where Linux VST\n"
  "hosts look for it, and as the LV2 bundle /usr/lib/lv2/tambril-send.lv2/, where\n"
  "LV2 hosts look for it. The package also holds tambril-linkmon, a live view of the\n"
  "four buses that can record a bus to a WAV file, and tambril-host, a\n"
  "command-line host that shows the plug-in and renders WAV files through it.")
string(REPLACE ";" "" CPACK_PACKAGE_DESCRIPTION "${CPACK_PACKAGE_DESCRIPTION}")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_PACKAGE_DIRECTORY ${CMAKE_BINARY_DIR}/packages)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_ARCHITECTURE ${ZQL_DEB_ARCH})
set(CPACK_DEBIAN_PACKAGE_MAINTAINER QUORLAB)
set(CPACK_DEBIAN_PACKAGE_SECTION sound)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# WAV reading and writing in the tools (render, --record).
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS libsndfile1)
# Depends is worked out when the package is made, from the C library
# versions the built files need (cmake/PackageDepends.cmake).
set(CPACK_ZQL_OBJDUMP ${CMAKE_OBJDUMP})
set(CPACK_ZQL_BINARIES_FILE ${CMAKE_BINARY_DIR}/packaged-binaries.cmake)
file(GENERATE OUTPUT ${CPACK_ZQL_BINARIES_FILE} CONTENT
  "set(ZQL_PACKAGED_BINARIES [[$<TARGET_FILE:carrier_send>;$<TARGET_FILE:tambril_send_lv2>;$<TARGET_FILE:tambril-host>;$<TARGET_FILE:tambril-linkmon>]])\n")
set(CPACK_PROJECT_CONFIG_FILE ${CMAKE_CURRENT_LIST_DIR}/PackageDepends.cmake)
include(CPack)
