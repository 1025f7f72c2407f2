# cmake -DZN_ROOT=<source tree> -P CheckLayers.cmake
#
# Fails when a source file includes a header of a module its own module may not use.
# Modules are the folders below; a file belongs to the longest one that holds it and
# may always include its own module's headers. Code under tests/ or testing/ may also
# include what the module's test line adds (tests and test plug-ins that draw scenes
# through the stage, tests that write tagged files with the tag writer).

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
  # Reads the alpha matte effects' settings rows (constant tables, nothing to link).
  "tools/mattelib: platform runtime fxcore tools effects/shared effects/alpha"
  # Writes object libraries in the scene's stored formats (tags, keys, spline coefficients).
  "tools/objectlib: platform runtime fxcore scene tools/tagwriter")

# module: what its tests may include besides
set(zn_test_layers
  "platform: platform/testing"
  "fxcore: tools/tagwriter"
  "common: tools/tagwriter"
  "scene: tools/tagwriter"
  "stages: scene tools/tagwriter"
  "ui: scene"
  "organizer: scene"
  "effects: tools/tagwriter")

if(NOT ZN_ROOT)
  message(FATAL_ERROR "CheckLayers.cmake needs -DZN_ROOT=<source tree>")
endif()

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

set(zn_test_keys)
foreach(entry IN LISTS zn_test_layers)
  zn_split_layer("${entry}" module allowed)
  list(APPEND zn_test_keys ${module})
endforeach()

set(zn_violations)
set(zn_roots platform runtime fxcore scene common stages ui effects organizer tools)
foreach(root IN LISTS zn_roots)
  if(NOT IS_DIRECTORY ${ZN_ROOT}/${root})
    continue()
  endif()
  file(GLOB_RECURSE files RELATIVE ${ZN_ROOT} ${ZN_ROOT}/${root}/*.h ${ZN_ROOT}/${root}/*.cpp ${ZN_ROOT}/${root}/*.rc)
  foreach(file IN LISTS files)
    zn_module_of(${file} "${zn_modules}" module)
    if(NOT module)
      continue()
    endif()
    set(allowed ${module} ${zn_allowed_${module}})
    if(file MATCHES "/(tests|testing)/")
      zn_module_of(${file} "${zn_test_keys}" test_key)
      if(test_key)
        list(APPEND allowed ${zn_test_allowed_${test_key}})
      endif()
    endif()
    file(STRINGS ${ZN_ROOT}/${file} includes REGEX "^[ \t]*#[ \t]*include[ \t]+\"[^\"]+\"")
    foreach(line IN LISTS includes)
      string(REGEX REPLACE "^[^\"]*\"([^\"]+)\".*" "\\1" include "${line}")
      zn_module_of(${include} "${zn_modules}" included)
      if(NOT included)
        continue()
      endif()
      zn_include_in(${include} "${allowed}" ok)
      if(NOT ok)
        list(JOIN allowed " " allowed_text)
        list(APPEND zn_violations "${file} includes ${include} (${module} may include: ${allowed_text})")
      endif()
    endforeach()
  endforeach()
endforeach()

if(zn_violations)
  list(JOIN zn_violations "\n  " text)
  message(FATAL_ERROR "A module includes a header of a module above it or beside it:\n  ${text}")
endif()
