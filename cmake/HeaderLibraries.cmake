# CLI11 and nlohmann/json, header-only, from Debian's packages. The Windows build must not see the
# host's system include folder, so each library's own header folder is linked into a folder of the
# build tree and only that folder goes on the include path; the native build does the same.
function(velmoria_header_library target header folder)
  find_path(${target}_ROOT ${header} PATHS /usr/include NO_CMAKE_FIND_ROOT_PATH REQUIRED)
  set(include_dir ${CMAKE_BINARY_DIR}/header-libraries/${target})
  file(MAKE_DIRECTORY ${include_dir})
  file(CREATE_LINK ${${target}_ROOT}/${folder} ${include_dir}/${folder} SYMBOLIC)
  add_library(${target} INTERFACE)
  target_include_directories(${target} SYSTEM INTERFACE ${include_dir})
endfunction()

velmoria_header_library(velmoria_cli11 CLI/CLI.hpp CLI)
velmoria_header_library(velmoria_json nlohmann/json.hpp nlohmann)
