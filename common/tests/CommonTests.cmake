# Tests of the common library (label common). They load build/dist/Orvanta.so; the
# stage tests install the stub stage library in a fake installation folder.
set(common_test_install ${CMAKE_CURRENT_BINARY_DIR}/stub_install)

add_library(common_stub_stage MODULE tests/StubStage.cpp)
set_target_properties(common_stub_stage PROPERTIES PREFIX "" OUTPUT_NAME hwstage
  LIBRARY_OUTPUT_DIRECTORY ${common_test_install}/Stages)
target_link_options(common_stub_stage PRIVATE -Wl,-Bsymbolic)
target_compile_options(common_stub_stage PRIVATE -fvisibility=hidden)

zn_test_library(zn_common_test_support SOURCES tests/CommonTestSupport.cpp LINK zn_fxcore zn_runtime)
zn_test_build_paths(zn_common_test_support COMMON_STUB_INSTALL ${common_test_install})

zn_test(CommonLibraryTest MODULE common
  SOURCES tests/CommonLibraryTest.cpp tests/ImageLoadingTest.cpp tests/TvFormatsTest.cpp tests/RichTextTest.cpp
    FxTvFormats.cpp FxRichText.cpp
  LINK zn_common_test_support zn_fxcore zn_runtime
  DEPENDS zn_orvanta)

zn_test(IntercomTest MODULE common
  SOURCES tests/IntercomTest.cpp tests/StageBindingTest.cpp
  LINK zn_common_test_support zn_fxcore zn_runtime
  DEPENDS zn_orvanta common_stub_stage)

# The help server in a program of its own, for the tests on a real X server and audio device.
add_executable(zn_help_fixture tests/HelpFixture.cpp)
target_link_libraries(zn_help_fixture PRIVATE zn_test_env zplatform)

zn_test(HelpTest MODULE help
  SOURCES tests/HelpTest.cpp tests/HelpScreenTest.cpp help/CFxHelpBubble.cpp help/CFxRegistryKey.cpp
    help/FxHelpText.cpp
  LINK zn_common_test_support zn_tagwriter zn_helpc_source zn_fxcore zn_runtime zn_screen_harness
  DEPENDS zn_orvanta zn_help_fixture zn_installed_help)
zn_test_build_paths(HelpTest ZN_HELP_FIXTURE $<TARGET_FILE:zn_help_fixture>)
