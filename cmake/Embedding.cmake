# Build-time embedding: the page's files (ui/dist) as a Brotli-compressed table, and the shell
# configuration as text.
#
#   hourloom_embed_assets(<target> <dist-folder>)
#
# Adds the generated table to <target> and sets HOURLOOM_UI_ASSETS_FOUND in the caller's scope.
# Without <dist-folder>/index.html the table is empty: the command host and tests still build, and
# the desktop shell refuses to configure (see src/shell/CMakeLists.txt).

if(WIN32)
  # Decoder and generator come from cmake/WindowsDeps.cmake; the generator runs on the build machine.
  set(hourloom_brotli_dec hourloom_brotlidec)
else()
  find_package(PkgConfig REQUIRED)
  pkg_check_modules(BROTLI_DEC REQUIRED IMPORTED_TARGET libbrotlidec)
  pkg_check_modules(BROTLI_ENC REQUIRED IMPORTED_TARGET libbrotlienc)
  set(hourloom_brotli_dec PkgConfig::BROTLI_DEC)
endif()

function(hourloom_embed_assets target dist)
  if(NOT TARGET hourloom-embed-assets)
    add_executable(hourloom-embed-assets ${PROJECT_SOURCE_DIR}/src/assets/generator/embed_assets.cpp)
    target_link_libraries(hourloom-embed-assets PRIVATE PkgConfig::BROTLI_ENC)
  endif()

  set(output ${CMAKE_CURRENT_BINARY_DIR}/generated/embedded_assets.cpp)
  if(EXISTS ${dist}/index.html)
    # Re-globbed at every build, so that a rebuilt UI with new hashed file names is picked up.
    file(GLOB_RECURSE dist_files CONFIGURE_DEPENDS LIST_DIRECTORIES false ${dist}/*)
    add_custom_command(
      OUTPUT ${output}
      COMMAND hourloom-embed-assets ${output} ${dist}
      DEPENDS hourloom-embed-assets ${dist_files}
      COMMENT "Compressing the page's files from ${dist}"
      VERBATIM)
    set(HOURLOOM_UI_ASSETS_FOUND TRUE PARENT_SCOPE)
  else()
    # Checked again at every build: once ui/dist is built, CMake configures anew with it.
    file(GLOB dist_probe CONFIGURE_DEPENDS ${dist}/index.html)
    message(STATUS "No ${dist}/index.html: the page's files are not embedded (run `npm run build` in ui/)")
    add_custom_command(
      OUTPUT ${output}
      COMMAND hourloom-embed-assets ${output}
      DEPENDS hourloom-embed-assets
      COMMENT "Writing an empty table of the page's files"
      VERBATIM)
    set(HOURLOOM_UI_ASSETS_FOUND FALSE PARENT_SCOPE)
  endif()
  target_sources(${target} PRIVATE ${output})
  target_link_libraries(${target} PRIVATE ${hourloom_brotli_dec})
endfunction()

# config/shell.json and config/grant.json compiled into <target> as text.
#
#   hourloom_embed_shell_config(<target>)
function(hourloom_embed_shell_config target)
  set(shell_json ${PROJECT_SOURCE_DIR}/config/shell.json)
  set(grant_json ${PROJECT_SOURCE_DIR}/config/grant.json)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${shell_json} ${grant_json})
  file(READ ${shell_json} HOURLOOM_SHELL_JSON)
  file(READ ${grant_json} HOURLOOM_GRANT_JSON)
  set(output ${CMAKE_CURRENT_BINARY_DIR}/generated/shell_config_data.cpp)
  configure_file(${PROJECT_SOURCE_DIR}/cmake/shell_config_data.cpp.in ${output} @ONLY)
  target_sources(${target} PRIVATE ${output})
endfunction()
