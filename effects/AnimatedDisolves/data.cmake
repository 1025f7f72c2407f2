# The matte library and built-in presets of this effect, drawn from AnimatedDisolves.mattes.
zn_matte_data(AnimatedDisolves SOURCE ${CMAKE_CURRENT_LIST_DIR}/AnimatedDisolves.mattes
  OUTPUTS Artwork/Objects/AnimatedDisolves.KWO Presets/AnimatedDisolves.FIP)
