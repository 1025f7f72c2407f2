# The help files of the common library and its programs, Help/*.KWH, compiled from the
# topic sources; each effect plug-in registers its own (zn_effect_plugin HELP).
set(zn_help_outputs)
foreach(help_name FxHelp FxLauncher Universal)
  zn_help_file(${help_name} ${CMAKE_CURRENT_LIST_DIR}/topics/${help_name}.txt output)
  list(APPEND zn_help_outputs ${output})
endforeach()
add_custom_target(zn_help_files ALL DEPENDS ${zn_help_outputs})
# Every installed help file, the effects' included, for tests that read them all.
add_custom_target(zn_installed_help)
add_dependencies(zn_installed_help zn_help_files)
