# The sanitizer build checks the product: its libraries, plug-ins and programs are
# instrumented, and the sanitizer runtime replaces the allocator for the whole process, so
# a product routine that writes past a buffer a test allocated, a use after free and a leak
# are still caught. The test programs' own code (sources under tests/ and testing/ folders,
# ZN_TEST_UNCHECKED_OPTIONS) is compiled without the sanitizers, which halves its compile:
# a fault in a test itself, and inline functions of the product's headers where the linker
# keeps a test's copy, go unchecked. Product sources a test compiles itself stay checked.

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
# The sources test compiles: in the sanitizer build, the product sources among them are
# compiled, checked, into an object library of their own (<test>_checked).
function(zn_test_checked_sources name sources links out_var)
  if(NOT ZN_SANITIZE)
    set(${out_var} ${sources} PARENT_SCOPE)
    return()
  endif()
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
    list(APPEND tests $<TARGET_OBJECTS:${name}_checked>)
  endif()
  set(${out_var} ${tests} PARENT_SCOPE)
endfunction()

# Compiles without the sanitizers every library and program of the tree whose sources are
# all test code (call once all folders are added, before zn_precompiled_headers).
function(zn_unchecked_tests)
  if(NOT ZN_SANITIZE)
    return()
  endif()
  zn_compiled_targets(targets)
  foreach(target IN LISTS targets)
    get_target_property(dir ${target} SOURCE_DIR)
    get_target_property(options ${target} COMPILE_OPTIONS)
    if(options AND "-fno-sanitize=all" IN_LIST options)
      continue()
    endif()
    get_target_property(sources ${target} SOURCES)
    set(kinds)
    foreach(source IN LISTS sources)
      if(NOT source MATCHES "^\\$<")
        zn_source_kind(${source} ${dir} kind)
        list(APPEND kinds ${kind})
      endif()
    endforeach()
    if("test" IN_LIST kinds AND NOT "product" IN_LIST kinds)
      target_compile_options(${target} PRIVATE ${ZN_TEST_UNCHECKED_OPTIONS})
    endif()
  endforeach()
endfunction()
