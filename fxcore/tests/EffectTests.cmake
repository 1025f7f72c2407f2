# Tests of the effect object, controller, settings block and render driver, through
# the test effect plug-in and the host harness.
include(testing/CMakeLists.txt)

zn_test(FxEffectTest MODULE fxcore
  SOURCES tests/FxEffectTest.cpp tests/FxRenderDriverTest.cpp
  LINK fxcore_host_harness zn_fxcore zn_runtime)
