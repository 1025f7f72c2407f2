# zn_effect_art(<target> <source>)
#
# Draws the icons and bitmaps that an art source describes (tools/effectart/ArtSource.h:
# one `icon FILE.ico SIDE` or `bitmap FILE.bmp W H BITS` line per picture, then its
# drawing) at build time, before <target>'s resources are compiled, and lets <target>'s
# resource script name them by file name: 122 ICON "TurnAboutX.ico". PNG pictures of them
# go to build/screens/art/<target>/ (sheet.png shows every icon at its real size).
# <target> is a shared library or program with a resource script, such as an effect
# plug-in; the source path is relative to the calling folder.
function(zn_effect_art target source)
  get_filename_component(source_path ${source} ABSOLUTE BASE_DIR ${CMAKE_CURRENT_SOURCE_DIR})
  set(folder ${CMAKE_CURRENT_BINARY_DIR}/${target}_art)
  set(previews ${CMAKE_BINARY_DIR}/screens/art/${target})
  # The pictures' files, known when the build is configured.
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${source_path})
  file(STRINGS ${source_path} lines REGEX "^[ \t]*(icon|bitmap)[ \t]")
  set(outputs)
  foreach(line IN LISTS lines)
    string(REGEX MATCH "^[ \t]*(icon|bitmap)[ \t]+([^ \t#]+)" found "${line}")
    list(APPEND outputs ${folder}/${CMAKE_MATCH_2})
  endforeach()
  if(NOT outputs)
    message(FATAL_ERROR "zn_effect_art(${target}): ${source} has no icon or bitmap")
  endif()
  zn_generator(effectart effectart)
  add_custom_command(
    OUTPUT ${outputs}
    COMMAND ${effectart} ${source_path} ${folder} ${previews}
    DEPENDS ${effectart} ${source_path}
    COMMENT "Drawing the icons and bitmaps of ${target}"
    VERBATIM)
  add_custom_target(${target}_art DEPENDS ${outputs})
  add_dependencies(${target} ${target}_art)
  set_property(TARGET ${target} APPEND PROPERTY ZN_RESOURCE_DIRS ${folder})
endfunction()
