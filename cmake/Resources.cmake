# zn_target_resources(<target> <script.rc> [SEARCH_DIRS <dir>...] [DEPENDS <file or target>...])
#
# Compiles the resource script with tools/rescomp at build time and links the generated
# tables into <target> (a shared library or program: the tables register themselves from a
# static constructor, which a static library could drop). #include files are found beside
# the including file, in SEARCH_DIRS and at the source root; files named by BITMAP, ICON,
# CURSOR and WAVE beside the script, in SEARCH_DIRS and in the folders of the target's
# ZN_RESOURCE_DIRS property (zn_effect_art adds its pictures' folder). Files that other build steps
# generate go in DEPENDS so that they exist before the first run; everything the script
# reads is tracked through rescomp's depfile after that.
function(zn_target_resources target script)
  cmake_parse_arguments(ARG "" "" "SEARCH_DIRS;DEPENDS" ${ARGN})
  get_target_property(type ${target} TYPE)
  if(NOT type STREQUAL "SHARED_LIBRARY" AND NOT type STREQUAL "EXECUTABLE" AND NOT type STREQUAL "MODULE_LIBRARY")
    message(FATAL_ERROR "zn_target_resources(${target}): resources belong to a shared library or program")
  endif()
  get_filename_component(script_path ${script} ABSOLUTE BASE_DIR ${CMAKE_CURRENT_SOURCE_DIR})
  set(output ${CMAKE_CURRENT_BINARY_DIR}/${target}_resources.cpp)
  set(depfile ${CMAKE_CURRENT_BINARY_DIR}/${target}_resources.d)
  set(search_args)
  foreach(dir IN LISTS ARG_SEARCH_DIRS)
    get_filename_component(dir_path ${dir} ABSOLUTE BASE_DIR ${CMAKE_CURRENT_SOURCE_DIR})
    list(APPEND search_args -I ${dir_path})
  endforeach()
  list(APPEND search_args -I ${PROJECT_SOURCE_DIR})
  set(target_dirs "$<TARGET_PROPERTY:${target},ZN_RESOURCE_DIRS>")
  list(APPEND search_args "$<$<BOOL:${target_dirs}>:-I$<JOIN:${target_dirs},$<SEMICOLON>-I>>")
  zn_generator(rescomp rescomp)
  add_custom_command(
    OUTPUT ${output}
    COMMAND ${rescomp} ${search_args} --depfile ${depfile} -o ${output} ${script_path}
    DEPENDS ${rescomp} ${script_path} ${ARG_DEPENDS}
    DEPFILE ${depfile}
    COMMENT "Compiling resources ${script}"
    COMMAND_EXPAND_LISTS
    VERBATIM)
  target_sources(${target} PRIVATE ${output})
endfunction()
