# The Windows resources of the desktop program (config/hourloom.rc.in): version block, icon group
# 32512 from icons/icon.ico, and the common-controls 6.0.0.0 manifest. For the Windows (WebView2)
# build of the program target:
#
#   include(${PROJECT_SOURCE_DIR}/cmake/WindowsResources.cmake)
#   hourloom_windows_resources(hourloom)
function(hourloom_windows_resources target)
  enable_language(RC)
  set(HOURLOOM_ICON_FILE ${PROJECT_SOURCE_DIR}/icons/icon.ico)
  set(HOURLOOM_MANIFEST_FILE ${PROJECT_SOURCE_DIR}/config/hourloom.exe.manifest)
  set(output ${CMAKE_CURRENT_BINARY_DIR}/generated/hourloom.rc)
  configure_file(${PROJECT_SOURCE_DIR}/config/hourloom.rc.in ${output} @ONLY)
  target_sources(${target} PRIVATE ${output})
  # The manifest comes from the resource script; the linker must not add a second one.
  if(MSVC)
    target_link_options(${target} PRIVATE /MANIFEST:NO)
  endif()
  set_target_properties(${target} PROPERTIES WIN32_EXECUTABLE TRUE)
endfunction()
