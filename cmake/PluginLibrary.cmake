# zql_self_contained_library(TARGET VERSION_SCRIPT)
# The link options of every shared library we ship: only the symbols of its
# version script are exported, the C++ runtime is linked in (the unwinder
# stays the system's libgcc_s.so.1), and nothing is left to resolve at load
# time.
function(zql_self_contained_library target version_script)
  # Sanitized builds share the C++ runtime with the test programs that load them.
  if(NOT ZQL_SANITIZE)
    target_link_options(${target} PRIVATE -static-libstdc++)
  endif()
  target_link_options(${target} PRIVATE
    -Wl,--version-script=${version_script}
    -Wl,--exclude-libs,ALL -Wl,--no-undefined -Wl,--as-needed -Wl,-z,now)
  set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS ${version_script})
endfunction()

# zql_plugin_library(TARGET VERSION_SCRIPT)
# A plug-in library: self-contained, named without a lib prefix, and
# nodelete: once loaded, the library stays, so that a host that closes and
# reopens it keeps using the one region mapping of the process.
function(zql_plugin_library target version_script)
  zql_self_contained_library(${target} ${version_script})
  target_link_options(${target} PRIVATE -Wl,-z,nodelete)
  set_target_properties(${target} PROPERTIES PREFIX "")
endfunction()
