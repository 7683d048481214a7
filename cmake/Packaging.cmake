# Installation and the Debian packages of one build tree's architecture.
# `cmake --install` puts the plug-in where Linux VST 2.4 hosts look for it
# (PREFIX/lib/lxvst), the LV2 bundle where LV2 hosts look for it
# (PREFIX/lib/lv2/tambril-send.lv2), the VST 3 bundle where VST 3 hosts look
# for it (PREFIX/lib/vst3/TAMBRIL Send.vst3), the CLAP file where CLAP hosts
# look for it (PREFIX/lib/clap/tambril-send.clap), the tools into PREFIX/bin with their
# manual pages, and the reader's C library under PREFIX/lib/TRIPLET and
# PREFIX/include/tambril-link2. `cpack` in the build tree makes three
# packages installing to /usr: tambril-send, libtambril-link2 and
# libtambril-link2-dev (NAME_VERSION_ARCH.deb).

set(zql_link_lib libtambril-link${ZQL_LINK_LAYOUT_VERSION})
set(zql_link_dev ${zql_link_lib}-dev)
set(zql_libdir lib/${ZQL_TRIPLET})
set(zql_packaging ${PROJECT_SOURCE_DIR}/packaging)

# The tools answer --version with the version the packages carry.
target_compile_definitions(tambril-host PRIVATE ZQL_VERSION="${PROJECT_VERSION}")
target_compile_definitions(tambril_linkmon_commands PRIVATE ZQL_VERSION="${PROJECT_VERSION}")

# Changelog and manual pages compressed as Debian installs them: gzip -9n, so
# that the same source gives the same bytes on every architecture.
set(zql_compressed "")
function(zql_gzip source output)
  add_custom_command(OUTPUT ${output}
    COMMAND sh -c "gzip -9n < \"$0\" > \"$1\"" ${source} ${output}
    DEPENDS ${source}
    VERBATIM)
  set(zql_compressed ${zql_compressed} ${output} PARENT_SCOPE)
endfunction()
set(zql_docs ${CMAKE_BINARY_DIR}/package-docs)
file(MAKE_DIRECTORY ${zql_docs})
zql_gzip(${zql_packaging}/changelog ${zql_docs}/changelog.gz)
foreach(page tambril-host.1 tambril-linkmon.1 tambril_link.3)
  zql_gzip(${PROJECT_SOURCE_DIR}/man/${page} ${zql_docs}/${page}.gz)
endforeach()
add_custom_target(zql_package_docs ALL DEPENDS ${zql_compressed})

# tambril-send: the plug-in, its bundle and the tools.
install(TARGETS carrier_send LIBRARY DESTINATION lib/lxvst COMPONENT send)
install(TARGETS tambril_send_lv2 LIBRARY DESTINATION lib/lv2/tambril-send.lv2 COMPONENT send)
install(FILES ${ZQL_LV2_TEXTS} DESTINATION lib/lv2/tambril-send.lv2 COMPONENT send)
get_filename_component(zql_vst3_bundle_name "${ZQL_VST3_BUNDLE}" NAME)
foreach(folder IN LISTS ZQL_VST3_FOLDERS)
  install(TARGETS tambril_send_vst3
    LIBRARY DESTINATION "lib/vst3/${zql_vst3_bundle_name}/Contents/${folder}" COMPONENT send)
endforeach()
install(TARGETS tambril_send_clap LIBRARY DESTINATION lib/clap COMPONENT send)
install(TARGETS tambril-host tambril-linkmon RUNTIME DESTINATION bin COMPONENT send)
install(FILES ${zql_docs}/tambril-host.1.gz ${zql_docs}/tambril-linkmon.1.gz
  DESTINATION share/man/man1 COMPONENT send)
install(FILES ${PROJECT_SOURCE_DIR}/README.md DESTINATION share/doc/tambril-send COMPONENT send)

# libtambril-link2: the shared library alone.
install(TARGETS tambril_link LIBRARY DESTINATION ${zql_libdir} NAMELINK_SKIP COMPONENT link)

# libtambril-link2-dev: header, static library, linker name, pkg-config
# file, manual page and example.
install(FILES ${PROJECT_SOURCE_DIR}/link/tambril_link.h
  DESTINATION include/tambril-link${ZQL_LINK_LAYOUT_VERSION} COMPONENT linkdev)
install(TARGETS tambril_link_static ARCHIVE DESTINATION ${zql_libdir} COMPONENT linkdev)
install(FILES ${CMAKE_BINARY_DIR}/link/${zql_link_lib}.so DESTINATION ${zql_libdir}
  COMPONENT linkdev)
install(FILES ${zql_docs}/tambril_link.3.gz DESTINATION share/man/man3 COMPONENT linkdev)
install(FILES ${PROJECT_SOURCE_DIR}/link/example/tambril-link-example.c
  DESTINATION share/doc/${zql_link_dev}/examples COMPONENT linkdev)
# The pkg-config file names the prefix it is installed under.
install(CODE "
  set(prefix \"\${CMAKE_INSTALL_PREFIX}\")
  set(libdir ${zql_libdir})
  set(ZQL_LINK_LAYOUT_VERSION ${ZQL_LINK_LAYOUT_VERSION})
  set(PROJECT_VERSION ${PROJECT_VERSION})
  configure_file(${PROJECT_SOURCE_DIR}/link/tambril-link2.pc.in
    \"\$ENV{DESTDIR}\${prefix}/${zql_libdir}/pkgconfig/tambril-link${ZQL_LINK_LAYOUT_VERSION}.pc\" @ONLY)
  message(STATUS \"Installing: \$ENV{DESTDIR}\${prefix}/${zql_libdir}/pkgconfig/tambril-link${ZQL_LINK_LAYOUT_VERSION}.pc\")
" COMPONENT linkdev)

# Each package's copyright and changelog.
foreach(component_package send:tambril-send link:${zql_link_lib} linkdev:${zql_link_dev})
  string(REPLACE ":" ";" pair ${component_package})
  list(GET pair 0 component)
  list(GET pair 1 package)
  install(FILES ${zql_packaging}/copyright ${zql_docs}/changelog.gz
    DESTINATION share/doc/${package} COMPONENT ${component})
endforeach()

set(zql_deb_arch_x86_64 amd64)
set(zql_deb_arch_aarch64 arm64)
set(zql_deb_arch_armhf armhf)
set(ZQL_DEB_ARCH ${zql_deb_arch_${ZQL_ARCH_NAME}} CACHE INTERNAL "Debian architecture of this build")
if(NOT ZQL_DEB_ARCH)
  message(FATAL_ERROR "no Debian architecture for ${ZQL_ARCH_NAME}")
endif()

set(CPACK_GENERATOR DEB)
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_ALL send link linkdev)
set(CPACK_PACKAGE_NAME tambril-send)
set(CPACK_PACKAGE_VENDOR QUORLAB)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_PACKAGE_DIRECTORY ${CMAKE_BINARY_DIR}/packages)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_ARCHITECTURE ${ZQL_DEB_ARCH})
# An address of the project's own under the reserved .invalid domain: it
# names the project, not a person, and can never reach a stranger.
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "QUORLAB <packages@quorlab.invalid>")
set(CPACK_DEBIAN_PACKAGE_SOURCE tambril-send)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)

# Descriptions: a summary line, then lines of at most 79 characters.
set(CPACK_DEBIAN_SEND_PACKAGE_NAME tambril-send)
set(CPACK_DEBIAN_SEND_PACKAGE_SECTION sound)
# WAV reading and writing in the tools (render, --record).
set(CPACK_DEBIAN_SEND_PACKAGE_RECOMMENDS libsndfile1)
set(CPACK_DEBIAN_SEND_DESCRIPTION [[
carrier send plug-in (VST 2.4, LV2, VST 3, CLAP) for the TAMBRIL vocoder
TAMBRIL Send by QUORLAB conditions a track's stereo audio into a vocoder
carrier (send gain, Brighten, Harmonics) and publishes it block by block on
one of four buses of a shared-memory region, from which the vocoder reads it.
The track's own audio passes through or is muted.

The plug-in is installed as /usr/lib/lxvst/carrier_send.so, where Linux VST
hosts look for it, as the LV2 bundle /usr/lib/lv2/tambril-send.lv2/, where
LV2 hosts look for it, as the VST 3 bundle TAMBRIL Send.vst3 in
/usr/lib/vst3/, where VST 3 hosts look for it, and as
/usr/lib/clap/tambril-send.clap, where CLAP hosts look for it. The package
also holds tambril-linkmon, a live view of the four buses that can record a
bus to a WAV file, and tambril-host, a command-line host that shows the
plug-in and renders WAV files through it.]])

set(CPACK_DEBIAN_LINK_PACKAGE_NAME ${zql_link_lib})
set(CPACK_DEBIAN_LINK_PACKAGE_SECTION libs)
set(CPACK_DEBIAN_LINK_DESCRIPTION [[
reader of the TAMBRIL Send carrier link (layout 2), C library
TAMBRIL Send publishes a vocoder carrier block by block on four buses of a
shared-memory region. This library reads that region for a vocoder written
in C or in any language with a C foreign-function interface: it maps the
region read-only and takes consistent copies of the newest block of a bus or
of a given slot, with the block counter, lost blocks and timing.

This package holds the shared library for region layout version 2.]])
set(CPACK_DEBIAN_LINK_PACKAGE_CONTROL_EXTRA
  ${zql_packaging}/shlibs ${zql_packaging}/symbols ${zql_packaging}/triggers)

set(CPACK_DEBIAN_LINKDEV_PACKAGE_NAME ${zql_link_dev})
set(CPACK_DEBIAN_LINKDEV_PACKAGE_SECTION libdevel)
set(CPACK_DEBIAN_LINKDEV_PACKAGE_DEPENDS "${zql_link_lib} (= ${PROJECT_VERSION})")
set(CPACK_DEBIAN_LINKDEV_DESCRIPTION [[
reader of the TAMBRIL Send carrier link (layout 2), development files
TAMBRIL Send publishes a vocoder carrier block by block on four buses of a
shared-memory region. This library reads that region for a vocoder written
in C or in any language with a C foreign-function interface.

This package holds the C header tambril_link.h, the static library, the
pkg-config file tambril-link2, the manual page tambril_link(3) and an example
program that prints the newest block of a bus once a second.]])

# Depends of the packages with programs is worked out when they are made,
# from the C library versions their files need (cmake/PackageDepends.cmake).
set(CPACK_ZQL_OBJDUMP ${CMAKE_OBJDUMP})
set(CPACK_ZQL_BINARIES_FILE ${CMAKE_BINARY_DIR}/packaged-binaries.cmake)
file(GENERATE OUTPUT ${CPACK_ZQL_BINARIES_FILE} CONTENT
  "set(ZQL_PACKAGED_BINARIES_SEND [[$<TARGET_FILE:carrier_send>;$<TARGET_FILE:tambril_send_lv2>;$<TARGET_FILE:tambril_send_vst3>;$<TARGET_FILE:tambril_send_clap>;$<TARGET_FILE:tambril-host>;$<TARGET_FILE:tambril-linkmon>]])
set(ZQL_PACKAGED_BINARIES_LINK [[$<TARGET_FILE:tambril_link>]])\n")
set(CPACK_PROJECT_CONFIG_FILE ${CMAKE_CURRENT_LIST_DIR}/PackageDepends.cmake)
include(CPack)
