# The help files of the installation, Help/*.KWH, compiled from the topic sources.
# Several effects share one source where their controls are the same.
set(zn_help_files
  "FxHelp:FxHelp.txt"
  "FxLauncher:FxLauncher.txt"
  "Universal:Universal.txt"
  "3dObjectTransitions:3dObjectTransitions.txt"
  "AnimatedDisolves:AlphaAnimated.txt"
  "AlphaShapes:AlphaAnimated.txt"
  "VaporDissolve:AlphaAnimated.txt"
  "Wipes:AlphaWipes.txt"
  "OrganicDisolves:AlphaWipes.txt"
  "ColorMap:ColorMap.txt")
set(zn_help_outputs)
foreach(entry IN LISTS zn_help_files)
  string(REPLACE ":" ";" parts "${entry}")
  list(GET parts 0 help_name)
  list(GET parts 1 help_source)
  set(output ${ZN_DIST_DIR}/Help/${help_name}.KWH)
  add_custom_command(
    OUTPUT ${output}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${ZN_DIST_DIR}/Help
    COMMAND helpc ${output} ${CMAKE_CURRENT_LIST_DIR}/topics/${help_source}
    DEPENDS helpc ${CMAKE_CURRENT_LIST_DIR}/topics/${help_source}
    COMMENT "Compiling Help/${help_name}.KWH"
    VERBATIM)
  list(APPEND zn_help_outputs ${output})
endforeach()
add_custom_target(zn_help_files ALL DEPENDS ${zn_help_outputs})
