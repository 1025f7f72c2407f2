# The sanitizer build checks the product: its libraries, plug-ins and programs are
# instrumented, and the sanitizer runtime replaces the allocator for the whole process, so
# a product routine that writes past a buffer a test allocated, a use after free and a leak
# are still caught. The test programs' own code (sources under tests/ and testing/ folders,
# ZN_TEST_UNCHECKED_OPTIONS) is compiled without the sanitizers, which halves its compile:
# a fault in a test itself, and inline functions of the product's headers where the linker
# keeps a test's copy, go unchecked. Product sources a test compiles itself stay checked.
#
# Test code compiles to the same objects in every build of the tree: no path of the build
# (zn_test_build_paths), sanitizer or build type reaches it. So a sanitizer build that takes
# a normal build's generators (ZN_GENERATORS_FROM) does not compile it at all: it links the
# objects the normal build made, listed in that build's ZnTestObjects.cmake, with its own
# checked libraries. The normal build must be complete before the sanitizer build starts;
# a changed object relinks the programs that take it.

# What source (of a target of dir) is: "test" under a tests/ or testing/ folder of the tree
# or in fuzz/ (replay tests, seeds), "made" when the build writes it, else "product".
function(zn_source_kind source dir out)
  get_filename_component(path ${source} ABSOLUTE BASE_DIR ${dir})
  file(RELATIVE_PATH relative ${PROJECT_SOURCE_DIR} ${path})
  string(FIND "${path}" "${CMAKE_BINARY_DIR}/" in_build)
  if(in_build EQUAL 0 OR relative MATCHES "^[.][.]/")
    set(${out} made PARENT_SCOPE)
  elseif(relative MATCHES "(^|/)(tests|testing)/" OR relative MATCHES "^fuzz/")
    set(${out} test PARENT_SCOPE)
  else()
    set(${out} product PARENT_SCOPE)
  endif()
endfunction()

# zn_test_checked_sources(<test> <sources> <links> <output variable>)
# The sources test compiles: the product sources among them are compiled into an object
# library of their own (<test>_checked), in the sanitizer build checked.
# Every build splits them off, so that the objects of the test's own code are alike in all.
function(zn_test_checked_sources name sources links out_var)
  set(tests)
  set(product)
  foreach(source IN LISTS sources)
    if(source MATCHES "^\\$<")
      list(APPEND tests ${source})
      continue()
    endif()
    zn_source_kind(${source} ${CMAKE_CURRENT_SOURCE_DIR} kind)
    if(kind STREQUAL "product")
      list(APPEND product ${source})
    else()
      list(APPEND tests ${source})
    endif()
  endforeach()
  if(product)
    add_library(${name}_checked OBJECT ${product})
    target_link_libraries(${name}_checked PRIVATE ${links} zplatform)
    if(NOT ZN_SANITIZE)
      target_compile_options(${name}_checked PRIVATE ${ZN_TEST_COMPILE_OPTIONS})
    endif()
    list(APPEND tests $<TARGET_OBJECTS:${name}_checked>)
  endif()
  set(${out_var} ${tests} PARENT_SCOPE)
endfunction()

# The libraries and programs of the tree whose sources are all test code: a normal build
# lists their objects in ZnTestObjects.cmake; a sanitizer build links the listed objects of
# a normal build (ZN_GENERATORS_FROM) instead of their sources, and compiles the others
# without the sanitizers (call once all folders are added, before zn_precompiled_headers).
function(zn_unchecked_tests)
  zn_compiled_targets(targets)
  set(listing)
  foreach(target IN LISTS targets)
    get_target_property(dir ${target} SOURCE_DIR)
    get_target_property(sources ${target} SOURCES)
    set(kinds)
    set(kept)
    foreach(source IN LISTS sources)
      if(source MATCHES "^\\$<")
        list(APPEND kept ${source})
      else()
        zn_source_kind(${source} ${dir} kind)
        list(APPEND kinds ${kind})
      endif()
    endforeach()
    if(NOT "test" IN_LIST kinds OR "product" IN_LIST kinds)
      continue()
    endif()
    get_target_property(type ${target} TYPE)
    if(NOT ZN_SANITIZE)
      # An object library's objects are linked by the targets that take them.
      if(NOT type STREQUAL "OBJECT_LIBRARY")
        string(APPEND listing "set(zn_test_objects_${target} \"$<TARGET_OBJECTS:${target}>\")\n")
      endif()
    elseif(DEFINED zn_test_objects_${target})
      # Made by the normal build, maybe after this build is configured.
      set_source_files_properties(${zn_test_objects_${target}} TARGET_DIRECTORY ${target}
        PROPERTIES GENERATED ON)
      list(APPEND kept ${zn_test_objects_${target}})
      set_target_properties(${target} PROPERTIES SOURCES "${kept}" LINKER_LANGUAGE CXX)
    else()
      get_target_property(options ${target} COMPILE_OPTIONS)
      if(NOT options OR NOT "-fno-sanitize=all" IN_LIST options)
        target_compile_options(${target} PRIVATE ${ZN_TEST_UNCHECKED_OPTIONS})
      endif()
    endif()
  endforeach()
  if(NOT ZN_SANITIZE)
    file(GENERATE OUTPUT ${CMAKE_BINARY_DIR}/ZnTestObjects.cmake CONTENT "${listing}")
  endif()
endfunction()
