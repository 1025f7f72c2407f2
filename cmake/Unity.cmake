# A clean build compiles each target's sources in batches (ZN_UNITY_BUILD): a name private to
# a source file (anonymous namespace, static) must be unique within its target, so suffix it
# with the file's name; a source that cannot share a batch is listed below.
#
# Sources compiled on their own in a unity build (ZN_UNITY_BUILD), wherever a target
# lists them:
# - the vector kernels, each compiled for its own instruction set;
# - sources that include the window system's, GL's or the image library's headers, whose
#   macros and global names (Window, None, Status, BOOL...) clash with ours;
# - sources whose load-time initialiser creates their library's module (the client of the
#   common library): in a batch they would be linked, and start, in every program that
#   uses any other source of the batch.
set(ZN_UNITY_ALONE
  fxcore/CFxPluginModule.cpp
  organizer/CVxModule.cpp
  runtime/kernels/*Sse2*.cpp
  runtime/kernels/*Avx*.cpp
  runtime/kernels/ResizeRgb32Vector.cpp
  common/FxImageDecoder.cpp
  organizer/tests/EditorsimTest.cpp
  platform/d3d7/Device.cpp
  platform/d3d7/DirectDraw.cpp
  platform/d3d7/EglDisplay.cpp
  platform/d3d7/GlContext.cpp
  platform/d3d7/Surface.cpp
  platform/gdi/FontCache.cpp
  platform/user/NativeWindow.cpp
  platform/user/ScreenBackend.cpp
  platform/user/Sound.cpp
  platform/user/tests/ScreenHarness.cpp
  stages/d3d7/tests/DeviceListTest.cpp
  tools/editorsim/EditorFrame.cpp
  bench/D3D7Bench.cpp)

# Marks the sources above in every folder (call once all folders are added).
function(zn_unity_alone)
  set(sources)
  foreach(pattern IN LISTS ZN_UNITY_ALONE)
    file(GLOB matched ${PROJECT_SOURCE_DIR}/${pattern})
    if(NOT matched)
      message(FATAL_ERROR "ZN_UNITY_ALONE: nothing matches ${pattern}")
    endif()
    list(APPEND sources ${matched})
  endforeach()
  zn_source_directories(${PROJECT_SOURCE_DIR} dirs)
  set_source_files_properties(${sources} DIRECTORY ${dirs} PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
endfunction()
