# zn_alpha_resources(<target> <resource script>)
# The resource script names the alpha art that tools/alphaart draws and finds it in
# ZN_ALPHA_ART_DIR.
function(zn_alpha_resources target script)
  zn_target_resources(${target} ${script} SEARCH_DIRS ${ZN_ALPHA_ART_DIR} DEPENDS ${ZN_ALPHA_ART_FILES})
  add_dependencies(${target} zn_alpha_art)
endfunction()

# zn_alpha_plugin(<target> <output name> <entry source> <resource script> <driver library>)
# One alpha matte plug-in.
function(zn_alpha_plugin target output entry script driver)
  zn_effect_plugin(${target} OUTPUT_NAME ${output} SOURCES ${entry} LINK ${driver})
  zn_alpha_resources(${target} ${script})
endfunction()
