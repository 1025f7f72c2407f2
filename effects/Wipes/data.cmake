# The matte library and built-in presets of this effect, drawn from Wipes.mattes.
zn_matte_data(Wipes SOURCE ${CMAKE_CURRENT_LIST_DIR}/Wipes.mattes
  OUTPUTS Artwork/Objects/Wipes.KWO Presets/Wipes.FIP)
