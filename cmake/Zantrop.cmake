# Helpers that declare the project's targets the same way everywhere.
#
# The build lays out a complete, runnable installation folder in ${ZN_DIST_DIR}:
#   zplatform.so, Orvanta.so, hostbridge.so, customizer   at the root
#   Modules/transNN.so                                     effect plug-ins
#   Stages/hwstage.so                                      render stages
#   Presets/ Effects/ Help/ Artwork/Objects/               data

set(ZN_DIST_DIR ${CMAKE_BINARY_DIR}/dist)
# Libraries that only tests load (fake common library, test plug-ins): never part of
# the installation folder.
set(ZN_TEST_LIBRARY_DIR ${CMAKE_BINARY_DIR}/testlibs)
set(ZN_CMAKE_DIR ${CMAKE_CURRENT_LIST_DIR})

# zn_module(<name> SOURCES ... [LINK ...])
# One static library per module folder, linked into every deliverable that carries it.
function(zn_module name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LINK" ${ARGN})
  add_library(${name} STATIC ${ARG_SOURCES})
  target_compile_options(${name} PRIVATE -fvisibility=hidden -fvisibility-inlines-hidden)
  target_link_libraries(${name} PUBLIC zplatform ${ARG_LINK})
endfunction()

# zn_deliverable(<target> KIND plugin|stage|library|program OUTPUT_NAME <file name>
#                SOURCES ... [LINK ...] [EXPORTS <version script>] [RESOURCES <script.rc>])
# A shared library or program of the installation folder. Libraries export only what
# their version script lists, bind their own names first (-Bsymbolic) and find
# zplatform.so through an $ORIGIN-relative run path.
function(zn_deliverable target)
  cmake_parse_arguments(ARG "" "KIND;OUTPUT_NAME;EXPORTS;RESOURCES" "SOURCES;LINK" ${ARGN})
  if(ARG_KIND STREQUAL "program")
    add_executable(${target} ${ARG_SOURCES})
  else()
    add_library(${target} SHARED ${ARG_SOURCES})
    set_target_properties(${target} PROPERTIES PREFIX "" SUFFIX ".so")
    target_link_options(${target} PRIVATE -Wl,-Bsymbolic -Wl,--no-undefined)
    if(ARG_EXPORTS)
      target_link_options(${target} PRIVATE -Wl,--version-script=${ARG_EXPORTS})
      set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS ${ARG_EXPORTS})
    endif()
  endif()
  if(ARG_KIND STREQUAL "plugin")
    set(subdir Modules)
  elseif(ARG_KIND STREQUAL "stage")
    set(subdir Stages)
  else()
    set(subdir "")
  endif()
  if(subdir)
    set(rpath "$ORIGIN/..")
    set(outdir ${ZN_DIST_DIR}/${subdir})
  else()
    set(rpath "$ORIGIN")
    set(outdir ${ZN_DIST_DIR})
  endif()
  set_target_properties(${target} PROPERTIES
    OUTPUT_NAME ${ARG_OUTPUT_NAME}
    LIBRARY_OUTPUT_DIRECTORY ${outdir}
    RUNTIME_OUTPUT_DIRECTORY ${outdir}
    BUILD_WITH_INSTALL_RPATH ON
    INSTALL_RPATH "${rpath}"
    C_VISIBILITY_PRESET hidden
    CXX_VISIBILITY_PRESET hidden
    VISIBILITY_INLINES_HIDDEN ON)
  target_link_libraries(${target} PRIVATE ${ARG_LINK} zplatform)
  if(ARG_RESOURCES)
    zn_target_resources(${target} ${ARG_RESOURCES})
  endif()
endfunction()

# zn_effect_plugin(<target> OUTPUT_NAME <file name> SOURCES ... [LINK ...]
#                  [RESOURCES <script.rc>] [ART <art source>]
#                  [ART_DIRS <folders>] [ART_DEPENDS <files or targets>]
#                  [NAME <data name>] [PRESETS <preset source>] [OBJECTS <object sources>...]
#                  [MATTES <matte source> [MATTE_OUTPUTS <paths>...]] [HELP <topic source>]
#                  [EXPORTS_ALSO <names>] [BESIDE_TESTS])
# An effect plug-in: Modules/<file name>.so exporting FxUniversal and the KEL names, the
# effect framework, the scene graph, the ui framework and the shared effect modules
# linked in. BESIDE_TESTS builds it into the current build folder instead (test plug-ins
# never go into the installation folder).
# The resource script finds the bitmaps and icons it names among those ART draws from the
# plug-in's art source (zn_effect_art, cmake/EffectArt.cmake) and in ART_DIRS; ART_DEPENDS
# are the files or targets that draw the latter. The data the plug-in carries is built with it and
# named after NAME (the effect's internal name):
#   PRESETS  Presets/<NAME>.FIP, the source laid out with CR LF line ends;
#   OBJECTS  Artwork/Objects/<NAME>.KWO, the object library made from its sources;
#   MATTES   the matte library, maps and presets drawn from the matte source (by default
#            Artwork/Objects/<NAME>.KWO and Presets/<NAME>.FIP, else MATTE_OUTPUTS);
#   HELP     Help/<NAME>.KWH compiled from the topic source.
function(zn_effect_plugin target)
  cmake_parse_arguments(ARG "BESIDE_TESTS" "OUTPUT_NAME;RESOURCES;ART;NAME;PRESETS;MATTES;HELP"
    "SOURCES;LINK;EXPORTS_ALSO;ART_DIRS;ART_DEPENDS;OBJECTS;MATTE_OUTPUTS" ${ARGN})
  set(exports ${CMAKE_CURRENT_BINARY_DIR}/${ARG_OUTPUT_NAME}.exports)
  zn_fx_version_script(${exports} FxUniversal ${ARG_EXPORTS_ALSO})
  zn_deliverable(${target} KIND plugin OUTPUT_NAME ${ARG_OUTPUT_NAME}
    SOURCES ${ARG_SOURCES}
    LINK ${ARG_LINK} zn_effects_shared zn_ui zn_scene zn_fxcore zn_runtime
    EXPORTS ${exports})
  if(ARG_RESOURCES)
    zn_target_resources(${target} ${ARG_RESOURCES} SEARCH_DIRS ${ARG_ART_DIRS} DEPENDS ${ARG_ART_DEPENDS})
    foreach(dep IN LISTS ARG_ART_DEPENDS)
      if(TARGET ${dep})
        add_dependencies(${target} ${dep})
      endif()
    endforeach()
  endif()
  if(ARG_ART)
    zn_effect_art(${target} ${ARG_ART})
  endif()
  if(ARG_BESIDE_TESTS)
    set_target_properties(${target} PROPERTIES
      LIBRARY_OUTPUT_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}
      BUILD_RPATH ${ZN_DIST_DIR})
  else()
    # The installed plug-ins, for what runs them all (the frame benchmark).
    set_property(GLOBAL APPEND PROPERTY ZN_EFFECT_PLUGINS ${target})
  endif()

  if((ARG_PRESETS OR ARG_OBJECTS OR ARG_MATTES OR ARG_HELP) AND NOT ARG_NAME)
    message(FATAL_ERROR "zn_effect_plugin(${target}): data needs NAME")
  endif()
  set(data)
  if(ARG_PRESETS)
    zn_preset_file(${ARG_NAME} ${ARG_PRESETS} output)
    list(APPEND data ${output})
  endif()
  if(ARG_OBJECTS)
    zn_object_library(${ARG_NAME} output ${ARG_OBJECTS})
    list(APPEND data ${output})
  endif()
  if(ARG_HELP)
    zn_help_file(${ARG_NAME} ${ARG_HELP} output)
    list(APPEND data ${output})
  endif()
  if(data)
    add_custom_target(${target}_data ALL DEPENDS ${data})
    add_dependencies(${target} ${target}_data)
    if(ARG_HELP AND TARGET zn_installed_help)
      add_dependencies(zn_installed_help ${target}_data)
    endif()
  endif()
  if(ARG_MATTES)
    set(outputs ${ARG_MATTE_OUTPUTS})
    if(NOT outputs)
      set(outputs Artwork/Objects/${ARG_NAME}.KWO Presets/${ARG_NAME}.FIP)
    endif()
    zn_matte_data(${ARG_NAME} SOURCE ${ARG_MATTES} OUTPUTS ${outputs})
    add_dependencies(${target} zn_matte_${ARG_NAME})
  endif()
endfunction()

# The programs that make the installation's data at build time.
set(ZN_GENERATORS rescomp helpc objectlib mattelib effectart make_alpha_art make_common_bitmaps
  make_organizer_art blocklayouts)

# zn_generator(<program> <output variable>)
# The generator a build step runs and depends on: this build's own, or the one of the build
# named by ZN_GENERATORS_FROM.
function(zn_generator program out_var)
  if(TARGET zn_generators::${program})
    set(${out_var} zn_generators::${program} PARENT_SCOPE)
  else()
    set(${out_var} ${program} PARENT_SCOPE)
  endif()
endfunction()

# ZnGenerators.cmake: this build's generators, for a build that sets ZN_GENERATORS_FROM.
function(zn_export_generators)
  if(NOT ZN_GENERATORS_FROM)
    export(TARGETS ${ZN_GENERATORS} NAMESPACE zn_generators:: FILE ${CMAKE_BINARY_DIR}/ZnGenerators.cmake)
  endif()
endfunction()

# zn_preset_file(<name> <preset source> <output variable>)
# Presets/<name>.FIP: the source laid out with CR LF line ends.
function(zn_preset_file name source out_var)
  get_filename_component(source ${source} ABSOLUTE BASE_DIR ${CMAKE_CURRENT_SOURCE_DIR})
  set(output ${ZN_DIST_DIR}/Presets/${name}.FIP)
  add_custom_command(
    OUTPUT ${output}
    COMMAND ${CMAKE_COMMAND} -DSOURCE=${source} -DOUTPUT=${output} -P ${ZN_CMAKE_DIR}/CrLfText.cmake
    DEPENDS ${source} ${ZN_CMAKE_DIR}/CrLfText.cmake
    COMMENT "Laying out Presets/${name}.FIP"
    VERBATIM)
  set(${out_var} ${output} PARENT_SCOPE)
endfunction()

# zn_object_library(<name> <output variable> <object sources>...)
# Artwork/Objects/<name>.KWO, made by tools/objectlib from its readable sources.
function(zn_object_library name out_var)
  set(sources ${ARGN})
  list(TRANSFORM sources PREPEND ${CMAKE_CURRENT_SOURCE_DIR}/ REGEX "^[^/]")
  set(output ${ZN_DIST_DIR}/Artwork/Objects/${name}.KWO)
  zn_generator(objectlib objectlib)
  add_custom_command(
    OUTPUT ${output}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${ZN_DIST_DIR}/Artwork/Objects
    COMMAND ${objectlib} ${output} ${sources}
    DEPENDS ${objectlib} ${sources}
    COMMENT "Building Artwork/Objects/${name}.KWO"
    VERBATIM)
  set(${out_var} ${output} PARENT_SCOPE)
endfunction()

# zn_help_file(<name> <topic source> <output variable>)
# Help/<name>.KWH compiled by tools/helpc; the caller builds it from a target of its own
# folder. The ids headers a source includes are found beside it or from the top of the
# source tree. Every help file is listed, a "<name>=<topic source>" line each, in
# ${ZN_HELP_LIST_FILE}, which the help test reads to find the installed help files.
set(ZN_HELP_LIST_FILE ${CMAKE_BINARY_DIR}/HelpFiles.txt)
function(zn_help_file name source out_var)
  get_filename_component(source ${source} ABSOLUTE BASE_DIR ${CMAKE_CURRENT_SOURCE_DIR})
  # The ids headers the source names (beside it, else from the source tree's top).
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${source})
  file(STRINGS ${source} includes REGEX "^#include \"[^\"]+\"")
  get_filename_component(source_dir ${source} DIRECTORY)
  set(headers)
  foreach(line IN LISTS includes)
    string(REGEX REPLACE "^#include \"([^\"]+)\".*" "\\1" header "${line}")
    if(EXISTS ${source_dir}/${header})
      list(APPEND headers ${source_dir}/${header})
    else()
      list(APPEND headers ${CMAKE_SOURCE_DIR}/${header})
    endif()
  endforeach()
  set(output ${ZN_DIST_DIR}/Help/${name}.KWH)
  zn_generator(helpc helpc)
  add_custom_command(
    OUTPUT ${output}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${ZN_DIST_DIR}/Help
    COMMAND ${helpc} -I ${CMAKE_SOURCE_DIR} ${output} ${source}
    DEPENDS ${helpc} ${source} ${headers}
    COMMENT "Compiling Help/${name}.KWH"
    VERBATIM)
  get_property(listed GLOBAL PROPERTY ZN_HELP_LIST)
  if(NOT listed)
    cmake_language(DEFER DIRECTORY ${CMAKE_SOURCE_DIR} CALL zn_write_help_list)
  endif()
  set_property(GLOBAL APPEND PROPERTY ZN_HELP_LIST "${name}=${source}")
  set(${out_var} ${output} PARENT_SCOPE)
endfunction()

# Writes the list of help files once every folder has named its own.
function(zn_write_help_list)
  get_property(listed GLOBAL PROPERTY ZN_HELP_LIST)
  list(JOIN listed "\n" text)
  file(CONFIGURE OUTPUT ${ZN_HELP_LIST_FILE} CONTENT "${text}\n")
endfunction()

# Test programs are compiled for a quick build rather than for speed: unoptimised, with
# line tables only in the optimised builds, and without the sanitizers under them (the
# libraries they test keep the build's own flags: cmake/UncheckedTests.cmake).
if(ZN_SANITIZE)
  set(ZN_TEST_COMPILE_OPTIONS -O0 ${ZN_TEST_UNCHECKED_OPTIONS})
elseif(CMAKE_BUILD_TYPE MATCHES "^(RelWithDebInfo|Release|MinSizeRel)$")
  set(ZN_TEST_COMPILE_OPTIONS -O0 -g1)
else()
  set(ZN_TEST_COMPILE_OPTIONS)
endif()

# Every test program takes the test framework and the standard headers from one
# precompiled header, made by this otherwise empty program with the same flags.
function(zn_test_precompiled_header)
  set(stub ${CMAKE_BINARY_DIR}/zn_test_pch.cpp)
  if(NOT EXISTS ${stub})
    file(WRITE ${stub} "int main() { return 0; }\n")
  endif()
  add_executable(zn_test_pch ${stub})
  target_compile_options(zn_test_pch PRIVATE ${ZN_TEST_COMPILE_OPTIONS})
  target_link_libraries(zn_test_pch PRIVATE GTest::gtest Threads::Threads)
  set(headers <gtest/gtest.h> <algorithm> <array> <cmath> <cstdint> <cstring> <filesystem>
    <functional> <map> <memory> <set> <string> <string_view> <vector>)
  list(TRANSFORM headers REPLACE "^(.+)$" "$<$<COMPILE_LANGUAGE:CXX>:\\1>")
  target_precompile_headers(zn_test_pch PRIVATE ${headers})
endfunction()

# zn_test(<name> MODULE <label> SOURCES ... [LINK ...] [DEPENDS <targets>])
# One test program, run by CTest with the module's label. The shared test main gives
# every test program its own registry folder and the headless window system. Declares
# nothing when BUILD_TESTING is off.
function(zn_test name)
  if(NOT BUILD_TESTING)
    return()
  endif()
  cmake_parse_arguments(ARG "" "MODULE" "SOURCES;LINK;DEPENDS" ${ARGN})
  zn_test_checked_sources(${name} "${ARG_SOURCES}" "${ARG_LINK}" sources)
  add_executable(${name} ${sources})
  target_compile_options(${name} PRIVATE ${ZN_TEST_COMPILE_OPTIONS})
  # Not when the program links a normal build's objects of its code (cmake/UncheckedTests.cmake).
  if(NOT DEFINED zn_test_objects_${name})
    if(NOT TARGET zn_test_pch)
      zn_test_precompiled_header()
    endif()
    target_precompile_headers(${name} REUSE_FROM zn_test_pch)
  endif()
  foreach(source IN LISTS ARG_SOURCES)
    if(source MATCHES "\\.c$")
      set_source_files_properties(${source} PROPERTIES SKIP_PRECOMPILE_HEADERS ON SKIP_UNITY_BUILD_INCLUSION ON)
    endif()
  endforeach()
  target_link_libraries(${name} PRIVATE ${ARG_LINK} zn_testing zplatform GTest::gtest GTest::gmock Threads::Threads)
  set_target_properties(${name} PROPERTIES BUILD_RPATH "${ZN_DIST_DIR}")
  if(ARG_DEPENDS)
    add_dependencies(${name} ${ARG_DEPENDS})
  endif()
  add_test(NAME ${name} COMMAND ${name})
  set_tests_properties(${name} PROPERTIES
    LABELS ${ARG_MODULE}
    ENVIRONMENT "ZANTROP_HEADLESS=1;ZN_DIST_DIR=${ZN_DIST_DIR};ZN_SOURCE_DIR=${PROJECT_SOURCE_DIR};ZN_BINARY_DIR=${CMAKE_BINARY_DIR}")
endfunction()

# zn_test_build_paths(<target> <NAME> <path in the build tree>...)
# Defines each NAME for target's test code as the path relative to the build tree, which the
# test finds under zn::testing::BinaryDir(): test code holds no path of its own build, so
# that the sanitizer build can link the normal build's objects of it (cmake/UncheckedTests.cmake).
function(zn_test_build_paths target)
  set(definitions)
  set(pairs ${ARGN})
  while(pairs)
    list(POP_FRONT pairs name path)
    list(APPEND definitions "${name}=\"$<PATH:RELATIVE_PATH,${path},${CMAKE_BINARY_DIR}>\"")
  endwhile()
  target_compile_definitions(${target} PRIVATE ${definitions})
endfunction()

# zn_test_library(<name> SOURCES ... [LINK ...])
# The support code that several test programs of a folder share, compiled once: a static
# library the tests link.
function(zn_test_library name)
  if(NOT BUILD_TESTING)
    return()
  endif()
  cmake_parse_arguments(ARG "" "" "SOURCES;LINK" ${ARGN})
  add_library(${name} STATIC ${ARG_SOURCES})
  target_link_libraries(${name} PUBLIC ${ARG_LINK} zn_test_env zplatform GTest::gtest Threads::Threads)
endfunction()

# Creates the data folders of the installation folder that later build steps fill.
function(zn_dist_layout)
  add_custom_target(zn_dist_folders ALL
    COMMAND ${CMAKE_COMMAND} -E make_directory
      ${ZN_DIST_DIR}/Modules ${ZN_DIST_DIR}/Stages ${ZN_DIST_DIR}/Presets
      ${ZN_DIST_DIR}/Effects ${ZN_DIST_DIR}/Help ${ZN_DIST_DIR}/Artwork/Objects)
endfunction()

# Every folder that declares targets, from dir down.
function(zn_source_directories dir out)
  set(found ${dir})
  get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(sub IN LISTS subdirs)
    zn_source_directories(${sub} sub_found)
    list(APPEND found ${sub_found})
  endforeach()
  set(${out} ${found} PARENT_SCOPE)
endfunction()

# The targets defined in dir and below it whose TYPE matches types (a regular expression).
function(zn_targets_of_type dir types out)
  set(found)
  zn_source_directories(${dir} dirs)
  foreach(d IN LISTS dirs)
    get_property(targets DIRECTORY ${d} PROPERTY BUILDSYSTEM_TARGETS)
    foreach(target IN LISTS targets)
      get_target_property(type ${target} TYPE)
      if(type MATCHES "${types}")
        list(APPEND found ${target})
      endif()
    endforeach()
  endforeach()
  set(${out} ${found} PARENT_SCOPE)
endfunction()

# The static libraries defined in dir and below it.
function(zn_static_libraries dir out)
  zn_targets_of_type(${dir} "^STATIC_LIBRARY$" found)
  set(${out} ${found} PARENT_SCOPE)
endfunction()

# The libraries and programs defined in the tree: every target that compiles sources.
function(zn_compiled_targets out)
  zn_targets_of_type(${PROJECT_SOURCE_DIR}
    "^(EXECUTABLE|STATIC_LIBRARY|SHARED_LIBRARY|MODULE_LIBRARY|OBJECT_LIBRARY)$" found)
  set(${out} ${found} PARENT_SCOPE)
endfunction()

# The first source of target in the source tree, relative to it ("" when none).
function(zn_target_source target out)
  get_target_property(sources ${target} SOURCES)
  get_target_property(dir ${target} SOURCE_DIR)
  foreach(source IN LISTS sources)
    if(source MATCHES "^\\$<")
      continue()
    endif()
    get_filename_component(path ${source} ABSOLUTE BASE_DIR ${dir})
    file(RELATIVE_PATH relative ${PROJECT_SOURCE_DIR} ${path})
    if(NOT relative MATCHES "^[.][.]/" AND EXISTS ${path})
      set(${out} ${relative} PARENT_SCOPE)
      return()
    endif()
  endforeach()
  set(${out} "" PARENT_SCOPE)
endfunction()

# Fails every build in which a module includes a header of a module it may not use
# (cmake/CheckLayers.cmake) or a product's library archive needs symbols that only
# archives of such a module define (cmake/CheckLinks.cmake; test support is left out).
# The tests prove that each check catches its fault in a small tree of its own; the link
# order of the real archives is also a test.
# The includes are those of the sources alone: a build on another build's generators
# (ZN_GENERATORS_FROM), whose sources that build checked, does not check them again.
function(zn_check_layers)
  if(NOT ZN_GENERATORS_FROM)
    add_custom_target(zn_check_layers ALL
      COMMAND ${CMAKE_COMMAND} -DZN_ROOT=${PROJECT_SOURCE_DIR} -P ${ZN_CMAKE_DIR}/CheckLayers.cmake
      COMMENT "Checking which modules include which"
      VERBATIM)
  endif()

  zn_static_libraries(${PROJECT_SOURCE_DIR} libraries)
  set(lines "")
  set(products)
  foreach(library IN LISTS libraries)
    zn_target_source(${library} source)
    if(NOT source OR source MATCHES "(^|/)(tests|testing)/" OR source MATCHES "^(fuzz|cmake|bench)/")
      continue()
    endif()
    string(APPEND lines "${source}|$<TARGET_FILE:${library}>\n")
    list(APPEND products ${library})
  endforeach()
  set(archives ${CMAKE_BINARY_DIR}/zn_archives.txt)
  file(GENERATE OUTPUT ${archives} CONTENT "${lines}")
  set(check_links ${CMAKE_COMMAND} -DZN_ARCHIVES=${archives} -DNM=${CMAKE_NM} -DZN_WORK=${CMAKE_BINARY_DIR}/zn_check_links
    -P ${ZN_CMAKE_DIR}/CheckLinks.cmake)
  add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/zn_check_links.stamp
    COMMAND ${check_links}
    COMMAND ${CMAKE_COMMAND} -E touch ${CMAKE_BINARY_DIR}/zn_check_links.stamp
    DEPENDS ${products} ${archives} ${ZN_CMAKE_DIR}/CheckLinks.cmake ${ZN_CMAKE_DIR}/CheckLinks.awk
      ${ZN_CMAKE_DIR}/Layers.cmake
    COMMENT "Checking which library archives need which"
    VERBATIM)
  add_custom_target(zn_check_links ALL DEPENDS ${CMAKE_BINARY_DIR}/zn_check_links.stamp)

  if(BUILD_TESTING)
    set(regex "platform/base/Base.h includes platform/kernel/Kernel.h.*")
    string(APPEND regex "fxcore/Lower.h includes scene/Higher.h.*")
    string(APPEND regex "stages/d3d7/Stage.cpp includes scene/Higher.h.*")
    # Within effects/: a plug-in's folder included by another plug-in and by a family.
    string(APPEND regex "effects/Wipe/CFxWipe.cpp includes effects/Fade/FxFadeCurve.h .a plug-in's folder.*")
    string(APPEND regex "effects/cubes/FxCubeGrid.h includes effects/Fade/CFxFade.h .a plug-in's folder")
    add_test(NAME LayerCheckTest
      COMMAND ${CMAKE_COMMAND} -DZN_ROOT=${ZN_CMAKE_DIR}/tests/layers -P ${ZN_CMAKE_DIR}/CheckLayers.cmake)
    set_tests_properties(LayerCheckTest PROPERTIES
      LABELS build
      PASS_REGULAR_EXPRESSION "${regex}"
      FAIL_REGULAR_EXPRESSION "Higher.h includes|tests/StageTest.cpp includes|WipeTest.cpp includes|Fade/CFxFade.cpp includes")

    # Two archives placed in fxcore and ui: the lower one calls the higher one.
    add_library(zn_link_check_lower STATIC ${ZN_CMAKE_DIR}/tests/links/Lower.cpp)
    add_library(zn_link_check_higher STATIC ${ZN_CMAKE_DIR}/tests/links/Higher.cpp)
    set(test_archives ${CMAKE_BINARY_DIR}/zn_link_check_archives.txt)
    file(GENERATE OUTPUT ${test_archives} CONTENT
      "fxcore/Lower.cpp|$<TARGET_FILE:zn_link_check_lower>\nui/Higher.cpp|$<TARGET_FILE:zn_link_check_higher>\n")
    add_test(NAME LinkCheckTest
      COMMAND ${CMAKE_COMMAND} -DZN_ARCHIVES=${test_archives} -DNM=${CMAKE_NM}
        -DZN_WORK=${CMAKE_BINARY_DIR}/zn_link_check_test -P ${ZN_CMAKE_DIR}/CheckLinks.cmake)
    set_tests_properties(LinkCheckTest PROPERTIES
      LABELS build
      PASS_REGULAR_EXPRESSION "libzn_link_check_lower[.]a [(]fxcore[)] needs [^ ]*ZnLinkCheckHigher[^ ]* from libzn_link_check_higher[.]a [(]ui[)]"
      FAIL_REGULAR_EXPRESSION "libzn_link_check_higher[.]a [(]ui[)] needs")
    # The real archives are checked by the build (zn_check_links); the test asks that this
    # check has passed on them as they are.
    add_test(NAME LinkOrderTest COMMAND ${CMAKE_COMMAND} -DZN_ARCHIVES=${archives}
      -DZN_STAMP=${CMAKE_BINARY_DIR}/zn_check_links.stamp -P ${ZN_CMAKE_DIR}/LinksChecked.cmake)
    set_tests_properties(LinkOrderTest PROPERTIES LABELS build)
  endif()
endfunction()

include(${ZN_CMAKE_DIR}/Resources.cmake)
include(${ZN_CMAKE_DIR}/EffectArt.cmake)
include(${ZN_CMAKE_DIR}/Unity.cmake)
include(${ZN_CMAKE_DIR}/Precompiled.cmake)
include(${ZN_CMAKE_DIR}/UncheckedTests.cmake)
