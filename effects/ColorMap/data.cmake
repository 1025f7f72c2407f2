# The alpha maps, colour maps and built-in presets of this effect, drawn from ColorMap.mattes.
set(color_map_outputs Presets/ColorMap.FIP)
foreach(map Fluctuation Ripples Spiral Cells Iris)
  list(APPEND color_map_outputs Artwork/AlphaMaps/${map}.BMP)
endforeach()
foreach(map Nebula01 Nebula02 Fire Ocean Sunset Rainbow Gold)
  list(APPEND color_map_outputs Artwork/ColorMaps/${map}.BMP)
endforeach()
zn_matte_data(ColorMap SOURCE ${CMAKE_CURRENT_LIST_DIR}/ColorMap.mattes OUTPUTS ${color_map_outputs})
