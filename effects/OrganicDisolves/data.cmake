# The matte library and built-in presets of this effect, drawn from OrganicDisolves.mattes.
zn_matte_data(OrganicDisolves SOURCE ${CMAKE_CURRENT_LIST_DIR}/OrganicDisolves.mattes
  OUTPUTS Artwork/Objects/OrganicDisolves.KWO Presets/OrganicDisolves.FIP)
