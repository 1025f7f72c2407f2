# Tests of the containers, the KEL binder and the common-library client.
set(fxcore_test_dir ${CMAKE_CURRENT_SOURCE_DIR}/tests)
set(fxcore_test_out ${CMAKE_CURRENT_BINARY_DIR}/base_tests)

zn_test(FxBufferTest MODULE fxcore
  SOURCES tests/FxBufferTest.cpp
  LINK zn_fxcore zn_runtime)

# Stand-ins for the outside toolkit: one library per version the binder must judge.
set(fake_kel_targets)
foreach(version 00010009 0001000A 00020010)
  set(target fxcore_fake_kel_${version})
  add_library(${target} MODULE tests/FakeKelToolkit.cpp)
  set_target_properties(${target} PROPERTIES PREFIX "" OUTPUT_NAME ZNTPGUI_${version}
    LIBRARY_OUTPUT_DIRECTORY ${fxcore_test_out})
  target_compile_definitions(${target} PRIVATE FAKE_KEL_VERSION=0x${version})
  list(APPEND fake_kel_targets ${target})
endforeach()

# Stand-ins for the common library: complete, one entry missing, no change counter.
set(images_dir ${fxcore_test_out}/images)
set(images ${images_dir}/wide.bmp ${images_dir}/tall.bmp)
add_executable(fxcore_make_placeholder_bitmaps tests/MakePlaceholderBitmaps.cpp)
add_custom_command(
  OUTPUT ${images}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${images_dir}
  COMMAND fxcore_make_placeholder_bitmaps ${images_dir}
  DEPENDS fxcore_make_placeholder_bitmaps
  COMMENT "Making the placeholder test bitmaps"
  VERBATIM)
set(fake_common_targets)
foreach(variant full no_entry no_update_id)
  set(target fxcore_fake_common_${variant})
  add_library(${target} SHARED testing/FakeCommonLibrary.cpp)
  set_target_properties(${target} PROPERTIES PREFIX "" OUTPUT_NAME FakeCommon_${variant}
    LIBRARY_OUTPUT_DIRECTORY ${fxcore_test_out})
  target_link_options(${target} PRIVATE -Wl,-Bsymbolic -Wl,--no-undefined)
  target_link_libraries(${target} PRIVATE fxcore_recording_stage zn_runtime zplatform)
  zn_target_resources(${target} testing/FakeCommon.rc SEARCH_DIRS ${images_dir} DEPENDS ${images})
  list(APPEND fake_common_targets ${target})
endforeach()
target_compile_definitions(fxcore_fake_common_no_entry PRIVATE FAKE_OMIT_ENTRY)
target_compile_definitions(fxcore_fake_common_no_update_id PRIVATE FAKE_OMIT_UPDATE_ID)

zn_test(KelToolkitTest MODULE fxcore
  SOURCES tests/KelToolkitTest.cpp
  LINK zn_fxcore zn_runtime
  DEPENDS ${fake_kel_targets})
zn_test_build_paths(KelToolkitTest FXCORE_TEST_LIBS ${fxcore_test_out})

zn_test(FxCommonClientTest MODULE fxcore
  SOURCES tests/FxCommonClientTest.cpp tests/FxPathsTest.cpp
  LINK zn_fxcore zn_runtime
  DEPENDS ${fake_kel_targets} ${fake_common_targets})
zn_target_resources(FxCommonClientTest tests/FxCommonClientTest.rc)
zn_test_build_paths(FxCommonClientTest FXCORE_TEST_LIBS ${fxcore_test_out})
