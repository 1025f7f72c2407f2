# cmake -DZN_ROOT=<source tree> -P CheckLayers.cmake
#
# Fails when a source file includes a header of a module its own module may not use
# (the table is in Layers.cmake). A file belongs to the longest module that holds it and
# may always include its own module's headers. Code under tests/ or testing/ may also
# include what the module's test line adds (tests and test plug-ins that draw scenes
# through the stage, tests that write tagged files with the tag writer). Within effects/,
# a plug-in's folder is included only by its own files.

include(${CMAKE_CURRENT_LIST_DIR}/Layers.cmake)

if(NOT ZN_ROOT)
  message(FATAL_ERROR "CheckLayers.cmake needs -DZN_ROOT=<source tree>")
endif()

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
      elseif(module STREQUAL "effects" AND included STREQUAL "effects")
        zn_plugin_folder_of(${file} own_folder)
        zn_plugin_folder_of(${include} included_folder)
        if(included_folder AND NOT included_folder STREQUAL own_folder)
          list(APPEND zn_violations
            "${file} includes ${include} (a plug-in's folder, for its own files only: shared code goes to a family's folder)")
        endif()
      endif()
    endforeach()
  endforeach()
endforeach()

if(zn_violations)
  list(JOIN zn_violations "\n  " text)
  message(FATAL_ERROR "A module includes a header of a module above it or beside it:\n  ${text}")
endif()
