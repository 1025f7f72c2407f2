# Texture sources and the object-file loaders of the scene graph (included from
# scene/CMakeLists.txt).
target_sources(zn_scene PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/CFxTexture.cpp
  ${CMAKE_CURRENT_LIST_DIR}/CFxVideoTexture.cpp
  ${CMAKE_CURRENT_LIST_DIR}/CFxImageTexture.cpp
  ${CMAKE_CURRENT_LIST_DIR}/CFxMemoryImageTexture.cpp
  ${CMAKE_CURRENT_LIST_DIR}/CFxAviTexture.cpp
  ${CMAKE_CURRENT_LIST_DIR}/FxColorKey.cpp
  ${CMAKE_CURRENT_LIST_DIR}/FxObjectTags.cpp
  ${CMAKE_CURRENT_LIST_DIR}/FxObjectTagCheck.cpp
  ${CMAKE_CURRENT_LIST_DIR}/FxTrackLoader.cpp
  ${CMAKE_CURRENT_LIST_DIR}/FxObjectLoader.cpp
  ${CMAKE_CURRENT_LIST_DIR}/CFxFileMaterial.cpp
  ${CMAKE_CURRENT_LIST_DIR}/CFxTagGroup.cpp)
target_link_libraries(zn_scene PUBLIC zn_runtime)

if(BUILD_TESTING AND TARGET fxcore_host_harness)
  zn_test(SceneTextureTest MODULE scene
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/tests/TextureSourceTest.cpp
    LINK fxcore_host_harness fxcore_recording_stage zn_vfw_test_clips zn_tagwriter zn_fxcore zn_scene zn_runtime
    DEPENDS zn_orvanta)
endif()

# Object-library fixture files shared by the scene and stage tests (the stage tests are
# declared whatever BUILD_TESTING says).
add_library(zn_scene_object_fixture STATIC ${CMAKE_CURRENT_LIST_DIR}/testing/ObjectLibraryFixture.cpp)
target_include_directories(zn_scene_object_fixture PUBLIC ${PROJECT_SOURCE_DIR})
target_link_libraries(zn_scene_object_fixture PUBLIC zn_tagwriter zn_scene)

if(BUILD_TESTING AND TARGET fxcore_recording_stage)
  zn_test(SceneObjectTest MODULE scene
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/tests/ObjectLoaderTest.cpp
    LINK zn_scene_object_fixture zn_scene zn_fxcore zn_runtime fxcore_recording_stage zn_tagwriter)
endif()
