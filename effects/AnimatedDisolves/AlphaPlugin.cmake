# zn_alpha_resources(<target> <resource script>)
# The resource script names the alpha art (tools/alphaart) and finds it in
# ZN_ALPHA_ART_DIR; where the build draws none, the common library's art stands in under
# the same names.
function(zn_alpha_resources target script)
  if(DEFINED ZN_ALPHA_ART_DIR)
    set(art_dir ${ZN_ALPHA_ART_DIR})
    set(art_files ${ZN_ALPHA_ART_FILES})
  else()
    set(art_dir ${CMAKE_CURRENT_BINARY_DIR}/stand-in)
    set(stand_ins
      TG2D.bmp AnimatedFallback.bmp TG2D.bmp WipesFallback.bmp TG2D.bmp ColorMapFallbackMatte.bmp
      PictureB.bmp ColorMapFallbackColors.bmp Arrow0.ico FlipHorizontal.ico Arrow2.ico FlipVertical.ico)
    set(art_files)
    set(commands)
    set(sources)
    while(stand_ins)
      list(POP_FRONT stand_ins from to)
      list(APPEND art_files ${art_dir}/${to})
      list(APPEND sources ${ZN_COMMON_ART_DIR}/${from})
      list(APPEND commands COMMAND ${CMAKE_COMMAND} -E copy ${ZN_COMMON_ART_DIR}/${from} ${art_dir}/${to})
    endwhile()
    add_custom_command(
      OUTPUT ${art_files}
      COMMAND ${CMAKE_COMMAND} -E make_directory ${art_dir}
      ${commands}
      DEPENDS ${sources}
      VERBATIM)
    add_dependencies(${target} zn_common_art)
  endif()
  zn_target_resources(${target} ${script} SEARCH_DIRS ${art_dir} DEPENDS ${art_files})
endfunction()

# zn_alpha_plugin(<target> <output name> <entry source> <resource script> <driver library>)
# One alpha matte plug-in.
function(zn_alpha_plugin target output entry script driver)
  zn_effect_plugin(${target} OUTPUT_NAME ${output} SOURCES ${entry} LINK ${driver})
  zn_alpha_resources(${target} ${script})
endfunction()
