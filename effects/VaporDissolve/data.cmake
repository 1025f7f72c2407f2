# The matte library and built-in presets of this effect, drawn from VaporDissolve.mattes.
zn_matte_data(VaporDissolve SOURCE ${CMAKE_CURRENT_LIST_DIR}/VaporDissolve.mattes
  OUTPUTS Artwork/Objects/VaporDissolve.KWO Presets/VaporDissolve.FIP)
