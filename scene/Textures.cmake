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
