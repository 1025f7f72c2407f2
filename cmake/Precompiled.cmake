# Libraries, plug-ins and programs take the standard headers nearly every source includes,
# and the platform's basic types, from a precompiled header (ZN_PRECOMPILED_HEADERS): a
# clean build loads them from one file per batch instead of parsing them again. Test
# programs have their own (zn_test_precompiled_header).
#
# A precompiled header is only used with the flags it was made with (clang refuses any
# other), so targets are grouped by the flags that matter: program or library, position
# independence, visibility and the target's own compile options. Each group of enough
# sources gets one header, made by an otherwise empty stub target of the same flags. Sources
# compiled outside the batches (cmake/Unity.cmake), C sources and sources with options of
# their own are compiled without it, and so are targets that take flags from pkg-config
# (their definitions, _REENTRANT say, change what the standard headers declare).
#
# On by default in the normal build; the sanitizer build takes them when asked
# (-DZN_PRECOMPILED_HEADERS=ON).
if(ZN_SANITIZE)
  set(zn_pch_default OFF)
else()
  set(zn_pch_default ON)
endif()
option(ZN_PRECOMPILED_HEADERS "Compile libraries and programs with precompiled standard headers"
  ${zn_pch_default})

set(ZN_PRECOMPILED_HEADERS_LIST
  <algorithm> <array> <atomic> <cmath> <cstddef> <cstdint> <cstdio> <cstdlib> <cstring>
  <filesystem> <functional> <limits> <map> <memory> <mutex> <optional> <span> <sstream>
  <string> <string_view> <system_error> <unordered_map> <utility> <variant> <vector>
  platform/base/WinTypes.h)

# A group with fewer C++ sources than this is compiled without: making the header costs
# about as much as parsing it in a few batches.
set(ZN_PRECOMPILED_MIN_SOURCES 4)

# The C++ sources of target that may take the precompiled header (marks the others).
function(zn_pch_sources target out)
  get_target_property(sources ${target} SOURCES)
  get_target_property(dir ${target} SOURCE_DIR)
  set(usable)
  foreach(source IN LISTS sources)
    if(source MATCHES "^\\$<")
      continue()
    endif()
    get_filename_component(path ${source} ABSOLUTE BASE_DIR ${dir})
    if(path MATCHES "\\.(cpp|cxx|cc)$")
      get_source_file_property(alone ${path} TARGET_DIRECTORY ${target} SKIP_UNITY_BUILD_INCLUSION)
      get_source_file_property(options ${path} TARGET_DIRECTORY ${target} COMPILE_OPTIONS)
      get_source_file_property(flags ${path} TARGET_DIRECTORY ${target} COMPILE_FLAGS)
      if(NOT (alone OR options OR flags))
        list(APPEND usable ${path})
        continue()
      endif()
    endif()
    set_source_files_properties(${path} TARGET_DIRECTORY ${target} PROPERTIES SKIP_PRECOMPILE_HEADERS ON)
  endforeach()
  set(${out} ${usable} PARENT_SCOPE)
endfunction()

# The flags of target that a precompiled header must share: whether it is a program,
# position independence, visibility and the rest of its compile options.
function(zn_pch_flags target out_kind out_pic out_visibility out_inlines out_options)
  get_target_property(type ${target} TYPE)
  get_target_property(pic ${target} POSITION_INDEPENDENT_CODE)
  get_target_property(visibility ${target} CXX_VISIBILITY_PRESET)
  get_target_property(inlines ${target} VISIBILITY_INLINES_HIDDEN)
  get_target_property(options ${target} COMPILE_OPTIONS)
  if(NOT options)
    set(options "")
  endif()
  if(type MATCHES "^(SHARED|MODULE)_LIBRARY$")
    set(pic ON)
  endif()
  if("-fvisibility=hidden" IN_LIST options)
    set(visibility hidden)
    list(REMOVE_ITEM options -fvisibility=hidden)
  endif()
  if("-fvisibility-inlines-hidden" IN_LIST options)
    set(inlines ON)
    list(REMOVE_ITEM options -fvisibility-inlines-hidden)
  endif()
  set(kind library)
  if(type STREQUAL "EXECUTABLE")
    set(kind program)
  endif()
  foreach(flag pic inlines)
    if(${flag})
      set(${flag} ON)
    else()
      set(${flag} OFF)
    endif()
  endforeach()
  if(NOT visibility)
    set(visibility default)
  endif()
  set(${out_kind} ${kind} PARENT_SCOPE)
  set(${out_pic} ${pic} PARENT_SCOPE)
  set(${out_visibility} ${visibility} PARENT_SCOPE)
  set(${out_inlines} ${inlines} PARENT_SCOPE)
  set(${out_options} "${options}" PARENT_SCOPE)
endfunction()

# The stub target <name> that makes the precompiled header of the flags of target.
function(zn_pch_stub name target)
  zn_pch_flags(${target} kind pic visibility inlines options)
  if(kind STREQUAL "program")
    set(stub ${CMAKE_BINARY_DIR}/zn_pch_program.cpp)
    set(text "int main() { return 0; }\n")
    add_executable(${name} ${stub})
  else()
    set(stub ${CMAKE_BINARY_DIR}/zn_pch_library.cpp)
    set(text "namespace zn_pch {}\n")
    add_library(${name} STATIC ${stub})
  endif()
  if(NOT EXISTS ${stub})
    file(WRITE ${stub} "${text}")
  endif()
  set_target_properties(${name} PROPERTIES
    POSITION_INDEPENDENT_CODE ${pic}
    VISIBILITY_INLINES_HIDDEN ${inlines}
    COMPILE_OPTIONS "${options}")
  if(visibility STREQUAL "hidden")
    set_target_properties(${name} PROPERTIES CXX_VISIBILITY_PRESET hidden)
  endif()
  set(headers ${ZN_PRECOMPILED_HEADERS_LIST})
  list(TRANSFORM headers REPLACE "^(.+)$" "$<$<COMPILE_LANGUAGE:CXX>:\\1>")
  target_precompile_headers(${name} PRIVATE ${headers})
endfunction()

# Gives every library and program of the tree that has no precompiled header yet the one of
# its group (call once all folders are added, after zn_unity_alone).
function(zn_precompiled_headers)
  if(NOT ZN_PRECOMPILED_HEADERS)
    return()
  endif()
  zn_compiled_targets(targets)
  set(keys)
  foreach(target IN LISTS targets)
    get_target_property(own ${target} PRECOMPILE_HEADERS)
    get_target_property(reused ${target} PRECOMPILE_HEADERS_REUSE_FROM)
    get_target_property(links ${target} LINK_LIBRARIES)
    if(own OR reused OR links MATCHES "PkgConfig::")
      continue()
    endif()
    zn_pch_sources(${target} sources)
    list(LENGTH sources count)
    if(count EQUAL 0)
      continue()
    endif()
    zn_pch_flags(${target} kind pic visibility inlines options)
    string(REPLACE ";" "," key "${kind}|${pic}|${visibility}|${inlines}|${options}")
    list(FIND keys "${key}" group)
    if(group EQUAL -1)
      list(LENGTH keys group)
      list(APPEND keys "${key}")
      set(group_${group}_count 0)
      set(group_${group}_targets)
    endif()
    math(EXPR group_${group}_count "${group_${group}_count} + ${count}")
    list(APPEND group_${group}_targets ${target})
  endforeach()

  list(LENGTH keys groups)
  if(groups EQUAL 0)
    return()
  endif()
  math(EXPR last "${groups} - 1")
  foreach(group RANGE ${last})
    if(group_${group}_count LESS ZN_PRECOMPILED_MIN_SOURCES)
      continue()
    endif()
    list(GET group_${group}_targets 0 first)
    zn_pch_stub(zn_pch_${group} ${first})
    foreach(target IN LISTS group_${group}_targets)
      target_precompile_headers(${target} REUSE_FROM zn_pch_${group})
    endforeach()
  endforeach()
endfunction()
