# The effect object and its entry point, the controller and settings block.
set(FXCORE_EFFECT_SOURCES
  CFxEffectController.cpp
  CFxEffect.cpp
  CFxPluginModule.cpp
)

# zn_fx_version_script(<output file> [names...])
# Writes the version script of a deliverable that carries the effect framework: the
# KEL names every such deliverable exports, plus the given names (FxUniversal for a
# plug-in); everything else stays local.
function(zn_fx_version_script output)
  file(STRINGS ${PROJECT_SOURCE_DIR}/fxcore/KelExports.txt kel_names REGEX "^[A-Za-z_]")
  set(text "{\n  global:\n")
  foreach(name IN LISTS kel_names ARGN)
    string(APPEND text "    ${name};\n")
  endforeach()
  string(APPEND text "  local:\n    *;\n};\n")
  file(CONFIGURE OUTPUT ${output} CONTENT "${text}")
endfunction()
