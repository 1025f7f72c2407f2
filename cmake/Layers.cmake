# The modules of the source tree and what each may use, for the include check
# (CheckLayers.cmake) and the link check (CheckLinks.cmake). Modules are folders; a path
# belongs to the longest one that holds it.

# module: modules it may include
set(zn_layers
  "platform/base:"
  "platform/kernel: platform/base"
  "platform/res: platform/base"
  "platform/registry: platform/base platform/kernel"
  "platform/gdi: platform/base platform/kernel platform/res"
  "platform/user: platform/base platform/kernel platform/registry platform/res platform/gdi"
  "platform/richedit: platform/base platform/kernel platform/res platform/gdi platform/user"
  "platform/vfw: platform/base platform/kernel platform/gdi"
  "platform/d3d7: platform/base platform/kernel platform/gdi"
  "platform/testing: platform"
  "runtime: platform"
  "fxcore: platform runtime"
  "scene: platform runtime fxcore"
  "common: platform runtime fxcore"
  "stages: platform runtime fxcore"
  "ui: platform runtime fxcore"
  "effects/shared: platform runtime fxcore scene ui"
  "effects: platform runtime fxcore scene ui effects/shared"
  "organizer: platform runtime fxcore ui"
  "tools: platform runtime fxcore"
  "tools/editorsim: platform runtime fxcore organizer"
  # Reads help sources, their ids headers through the resource compiler's preprocessor.
  "tools/helpc: platform runtime fxcore tools"
  # Reads the settings rows of the alpha matte effects and of Rotating Shapes (constant
  # tables, nothing to link).
  "tools/mattelib: platform runtime fxcore tools effects/shared effects/alpha effects/RotatingShapes"
  # Writes object libraries in the scene's stored formats (tags, keys, spline coefficients).
  "tools/objectlib: platform runtime fxcore scene tools/tagwriter")

# The folders of effects/ that are no plug-in's: the shared modules, the families' modules
# and the test support. Every other folder of effects/ is one plug-in's and includes no
# other plug-in's folder; nothing else of effects/ includes a plug-in's folder either.
set(zn_effect_families alpha cubes layers objects shared testing twist)

# module: what its tests may include besides
set(zn_test_layers
  "platform: platform/testing"
  "fxcore: tools/tagwriter"
  "common: tools/tagwriter tools/helpc"
  "scene: tools/tagwriter"
  "stages: scene tools/tagwriter"
  "ui: scene"
  "organizer: scene"
  "effects: tools/tagwriter tools/helpc")

# Splits "module: a b c" into its module and list.
macro(zn_split_layer entry module_var list_var)
  string(REGEX MATCH "^[^:]*" ${module_var} "${entry}")
  string(REGEX REPLACE "^[^:]*:[ ]*" "" ${list_var} "${entry}")
  separate_arguments(${list_var} UNIX_COMMAND "${${list_var}}")
endmacro()

set(zn_modules)
foreach(entry IN LISTS zn_layers)
  zn_split_layer("${entry}" module allowed)
  list(APPEND zn_modules ${module})
  set(zn_allowed_${module} ${allowed})
endforeach()
foreach(entry IN LISTS zn_test_layers)
  zn_split_layer("${entry}" module allowed)
  set(zn_test_allowed_${module} ${allowed})
endforeach()

# The longest module (or test line key) that is a prefix of path; "" when none.
function(zn_module_of path keys out)
  set(best "")
  foreach(key IN LISTS keys)
    string(LENGTH "${key}" key_length)
    string(LENGTH "${best}" best_length)
    if(key_length GREATER best_length AND (path STREQUAL key OR path MATCHES "^${key}/"))
      set(best ${key})
    endif()
  endforeach()
  set(${out} "${best}" PARENT_SCOPE)
endfunction()

# The plug-in folder (effects/<name>) that holds path; "" when path lies in none.
function(zn_plugin_folder_of path out)
  set(folder "")
  if(path MATCHES "^effects/([^/]+)/")
    set(name ${CMAKE_MATCH_1})
    list(FIND zn_effect_families ${name} family)
    if(family EQUAL -1)
      set(folder "effects/${name}")
    endif()
  endif()
  set(${out} "${folder}" PARENT_SCOPE)
endfunction()

# Whether include (a path) lies in one of the modules listed.
function(zn_include_in include modules out)
  set(found FALSE)
  foreach(module IN LISTS modules)
    if(include MATCHES "^${module}/")
      set(found TRUE)
    endif()
  endforeach()
  set(${out} ${found} PARENT_SCOPE)
endfunction()
