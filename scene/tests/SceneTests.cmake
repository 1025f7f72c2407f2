# Tests of the scene graph and the render driver (label scene), and the scene's test
# support shared with the stage tests.

# The test effect plug-in: the effect framework with a trivial render driver, loaded by
# the host harness of the effect runtime's tests. Built beside the tests, never into
# the installation folder.
zn_fx_version_script(${CMAKE_CURRENT_BINARY_DIR}/TestEffect.exports FxUniversal TestEffectLastFrame TestEffectRecordedError
  TestEffectSetStageWait)
zn_deliverable(zn_scene_test_effect KIND plugin OUTPUT_NAME TestEffect
  SOURCES testing/TestEffectPlugin.cpp
  LINK zn_scene zn_fxcore zn_runtime
  EXPORTS ${CMAKE_CURRENT_BINARY_DIR}/TestEffect.exports
  RESOURCES testing/TestEffect.rc)
set_target_properties(zn_scene_test_effect PROPERTIES
  LIBRARY_OUTPUT_DIRECTORY ${ZN_TEST_LIBRARY_DIR}
  BUILD_RPATH ${ZN_DIST_DIR})
add_dependencies(fxcore_host_harness zn_scene_test_effect)

# The host's source frames as textures and the A/B quad scene over them, for the test
# plug-ins that draw through a stage.
add_library(zn_scene_host_sources STATIC testing/FxHostSourceTexture.cpp testing/FxABQuadScene.cpp)
target_link_libraries(zn_scene_host_sources PUBLIC zn_scene)

# Object-library fixture files shared by the scene and stage tests.
add_library(zn_scene_object_fixture STATIC testing/ObjectLibraryFixture.cpp)
target_link_libraries(zn_scene_object_fixture PUBLIC zn_tagwriter zn_scene)

zn_test(SceneMathTest MODULE scene
  SOURCES tests/FxMathTest.cpp tests/TrackTest.cpp
  LINK zn_scene)

zn_test(SceneDrawTest MODULE scene
  SOURCES tests/SceneDrawTest.cpp tests/GeometryTest.cpp tests/SceneTestKit.cpp
  LINK zn_scene zn_fxcore zn_runtime fxcore_recording_stage)

zn_test(SceneRenderDriverTest MODULE scene
  SOURCES tests/FxRenderDriverTest.cpp
  LINK fxcore_host_harness zn_scene zn_fxcore zn_runtime)

zn_test(SceneTextureTest MODULE scene
  SOURCES tests/TextureSourceTest.cpp
  LINK fxcore_host_harness fxcore_recording_stage zn_vfw_test_clips zn_tagwriter zn_fxcore zn_scene zn_runtime
  DEPENDS zn_orvanta)

zn_test(SceneObjectTest MODULE scene
  SOURCES tests/ObjectLoaderTest.cpp
  LINK zn_scene_object_fixture zn_scene zn_fxcore zn_runtime fxcore_recording_stage zn_tagwriter)
