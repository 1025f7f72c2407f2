# The matte library and built-in presets of this effect, drawn from AlphaShapes.mattes.
zn_matte_data(AlphaShapes SOURCE ${CMAKE_CURRENT_LIST_DIR}/AlphaShapes.mattes
  OUTPUTS Artwork/Objects/AlphaShapes.KWO Presets/AlphaShapes.FIP)
