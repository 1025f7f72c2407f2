# Tests of the effect object, controller and settings block, through the host harness
# and the test effect plug-in (scene/tests/SceneTests.cmake).
include(testing/CMakeLists.txt)

zn_test(FxEffectTest MODULE fxcore
  SOURCES tests/FxEffectTest.cpp tests/FxEffectNoClientTest.cpp tests/RecordingStageTest.cpp
  LINK fxcore_host_harness zn_fxcore zn_runtime)
