# Tests of the render stage (label stage).
zn_test_library(zn_stage_test_kit SOURCES tests/StageFixture.cpp tests/StageRenderKit.cpp LINK zn_hwstage)

zn_test(StageDeviceListTest MODULE stage
  SOURCES tests/DeviceListTest.cpp
  LINK zn_hwstage)

zn_test(StageTest MODULE stage
  SOURCES tests/StageLifecycleTest.cpp tests/StageTexturesTest.cpp tests/SpareSurfacesTest.cpp
  LINK zn_stage_test_kit zn_hwstage)

zn_test(StageDrawingTest MODULE stage
  SOURCES tests/StageDrawingTest.cpp tests/StageReadbackTest.cpp tests/EdgeAntialiasingTest.cpp
  LINK zn_stage_test_kit zn_hwstage)

# An effect library of its own that drives the stage only through CFxStage, as effect
# plug-ins do. Built beside the tests, never into the installation folder.
add_library(zn_stage_stub_effect MODULE tests/StubEffect.cpp)
set_target_properties(zn_stage_stub_effect PROPERTIES
  PREFIX "" OUTPUT_NAME StubEffect
  LIBRARY_OUTPUT_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}
  C_VISIBILITY_PRESET hidden CXX_VISIBILITY_PRESET hidden
  BUILD_RPATH ${ZN_DIST_DIR})
target_link_libraries(zn_stage_stub_effect PRIVATE zplatform)

zn_test(StageExportsTest MODULE stage
  SOURCES tests/StageExportsTest.cpp
  LINK zn_d3d7
  DEPENDS zn_hwstage_library zn_stage_stub_effect)
zn_test_build_paths(StageExportsTest ZN_STAGE_STUB_EFFECT $<TARGET_FILE:zn_stage_stub_effect>)

# The end-to-end test plug-in: scene nodes and the effect framework, built beside the
# tests (never into the installation folder).
zn_fx_version_script(${CMAKE_CURRENT_BINARY_DIR}/StageTestEffect.exports FxUniversal)
zn_deliverable(zn_stage_test_effect KIND plugin OUTPUT_NAME StageTestEffect
  SOURCES tests/StageTestEffect.cpp
  LINK zn_scene_host_sources zn_scene zn_fxcore zn_runtime
  EXPORTS ${CMAKE_CURRENT_BINARY_DIR}/StageTestEffect.exports
  RESOURCES tests/StageTestEffect.rc)
set_target_properties(zn_stage_test_effect PROPERTIES
  LIBRARY_OUTPUT_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}
  BUILD_RPATH ${ZN_DIST_DIR})

zn_test(StageEndToEndTest MODULE stage
  SOURCES tests/StageEndToEndTest.cpp
  LINK fxcore_host_harness zn_fxcore zn_runtime
  DEPENDS zn_stage_test_effect zn_hwstage_library zn_orvanta)
zn_test_build_paths(StageEndToEndTest ZN_STAGE_TEST_EFFECT $<TARGET_FILE:zn_stage_test_effect>)

# The scene's object-library fixture loaded and drawn through the stage.
zn_test(StageObjectSceneTest MODULE stage
  SOURCES tests/StageObjectSceneTest.cpp
  LINK zn_stage_test_kit zn_scene_object_fixture zn_scene zn_fxcore zn_runtime zn_hwstage)
