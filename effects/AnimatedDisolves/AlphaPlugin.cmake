# zn_alpha_plugin(<target> <output name> <entry source> <resource script> <driver library>)
# One alpha matte plug-in. Its resource script finds the pictures it names (Fallback.bmp,
# ColourFallback.bmp, FlipH.ico, FlipV.ico) in alpha_art_dir, which the folder's Data.cmake
# sets with alpha_art_files; without it the common library's art stands in for them.
function(zn_alpha_plugin target output entry script driver)
  zn_effect_plugin(${target} OUTPUT_NAME ${output} SOURCES ${entry} LINK ${driver})
  if(DEFINED alpha_art_dir)
    set(art_dir ${alpha_art_dir})
    set(art_files ${alpha_art_files})
  else()
    set(art_dir ${CMAKE_CURRENT_BINARY_DIR}/stand-in)
    set(art_files ${art_dir}/Fallback.bmp ${art_dir}/ColourFallback.bmp ${art_dir}/FlipH.ico ${art_dir}/FlipV.ico)
    add_custom_command(
      OUTPUT ${art_files}
      COMMAND ${CMAKE_COMMAND} -E make_directory ${art_dir}
      COMMAND ${CMAKE_COMMAND} -E copy ${ZN_COMMON_ART_DIR}/TG2D.bmp ${art_dir}/Fallback.bmp
      COMMAND ${CMAKE_COMMAND} -E copy ${ZN_COMMON_ART_DIR}/PictureB.bmp ${art_dir}/ColourFallback.bmp
      COMMAND ${CMAKE_COMMAND} -E copy ${ZN_COMMON_ART_DIR}/Arrow0.ico ${art_dir}/FlipH.ico
      COMMAND ${CMAKE_COMMAND} -E copy ${ZN_COMMON_ART_DIR}/Arrow2.ico ${art_dir}/FlipV.ico
      DEPENDS ${ZN_COMMON_ART_DIR}/TG2D.bmp ${ZN_COMMON_ART_DIR}/PictureB.bmp ${ZN_COMMON_ART_DIR}/Arrow0.ico
              ${ZN_COMMON_ART_DIR}/Arrow2.ico
      VERBATIM)
    add_dependencies(${target} zn_common_art)
  endif()
  zn_target_resources(${target} ${script} SEARCH_DIRS ${art_dir} DEPENDS ${art_files})
endfunction()
