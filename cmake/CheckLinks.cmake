# cmake -DZN_ARCHIVES=<list file> -DNM=<nm> -DZN_WORK=<folder> -P CheckLinks.cmake
#
# Fails when a library archive needs a symbol that only archives of modules it may not
# use define: the include check's table (Layers.cmake) applied to what the archives
# link against. Each line of the list file names one archive: "<source path>|<archive>",
# the source path (one of its sources, relative to the tree) placing it in its module.
# A symbol is settled when the archive itself, or an archive of its own module or of
# one it may use, defines it; symbols no listed archive defines come from elsewhere.
# The symbol lists are sorted files in the work folder, compared with comm.

include(${CMAKE_CURRENT_LIST_DIR}/Layers.cmake)

if(NOT ZN_ARCHIVES OR NOT NM OR NOT ZN_WORK)
  message(FATAL_ERROR "CheckLinks.cmake needs -DZN_ARCHIVES=<list file> -DNM=<nm> -DZN_WORK=<folder>")
endif()
file(REMOVE_RECURSE ${ZN_WORK})
file(MAKE_DIRECTORY ${ZN_WORK})

# Writes the sorted, unique symbols that `nm options archive` lists (no member lines).
function(zn_symbols_file archive options output)
  execute_process(
    COMMAND ${NM} ${options} -j ${archive}
    COMMAND grep -v ":$"
    COMMAND sort -u
    OUTPUT_FILE ${output}
    RESULTS_VARIABLE results)
  list(GET results 0 nm_result)
  if(NOT nm_result EQUAL 0)
    message(FATAL_ERROR "${NM} ${options} ${archive} failed")
  endif()
endfunction()

# Lines of the sorted files a and b that comm keeps with `option` (-23: only in a, -12: in both).
function(zn_comm option a b output)
  execute_process(COMMAND comm ${option} ${a} ${b} OUTPUT_FILE ${output} RESULT_VARIABLE result)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "comm ${option} ${a} ${b} failed")
  endif()
endfunction()

# Merges sorted files into one.
function(zn_merge output)
  if(NOT ARGN)
    file(WRITE ${output} "")
    return()
  endif()
  execute_process(COMMAND sort -m -u ${ARGN} OUTPUT_FILE ${output} RESULT_VARIABLE result)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "sort -m ${ARGN} failed")
  endif()
endfunction()

file(STRINGS ${ZN_ARCHIVES} entries)
set(index 0)
set(archives)
foreach(entry IN LISTS entries)
  string(REGEX MATCH "^[^|]*" source "${entry}")
  string(REGEX REPLACE "^[^|]*[|]" "" archive "${entry}")
  zn_module_of(${source} "${zn_modules}" module)
  if(NOT module)
    continue()
  endif()
  set(zn_source_${index} ${source})
  set(zn_archive_${index} ${archive})
  set(zn_module_${index} ${module})
  list(APPEND archives ${index})
  zn_symbols_file(${archive} "-g;--defined-only" ${ZN_WORK}/defined-${index})
  zn_symbols_file(${archive} "-u" ${ZN_WORK}/needed-${index})
  math(EXPR index "${index} + 1")
endforeach()

set(zn_violations)
foreach(a IN LISTS archives)
  set(own ${zn_module_${a}})
  set(allowed_modules ${own} ${zn_allowed_${own}})
  set(allowed_files)
  set(others)
  foreach(b IN LISTS archives)
    zn_include_in(${zn_source_${b}} "${allowed_modules}" ok)
    if(ok OR b EQUAL a)
      list(APPEND allowed_files ${ZN_WORK}/defined-${b})
    else()
      list(APPEND others ${b})
    endif()
  endforeach()
  zn_merge(${ZN_WORK}/allowed-${a} ${allowed_files})
  zn_comm(-23 ${ZN_WORK}/needed-${a} ${ZN_WORK}/allowed-${a} ${ZN_WORK}/open-${a})
  set(other_files)
  foreach(b IN LISTS others)
    list(APPEND other_files ${ZN_WORK}/defined-${b})
  endforeach()
  zn_merge(${ZN_WORK}/others-${a} ${other_files})
  zn_comm(-12 ${ZN_WORK}/open-${a} ${ZN_WORK}/others-${a} ${ZN_WORK}/wrong-${a})
  file(SIZE ${ZN_WORK}/wrong-${a} wrong_size)
  if(wrong_size EQUAL 0)
    continue()
  endif()
  # Which archives define them.
  get_filename_component(name ${zn_archive_${a}} NAME)
  foreach(b IN LISTS others)
    zn_comm(-12 ${ZN_WORK}/wrong-${a} ${ZN_WORK}/defined-${b} ${ZN_WORK}/wrong-${a}-${b})
    file(STRINGS ${ZN_WORK}/wrong-${a}-${b} symbols)
    get_filename_component(other ${zn_archive_${b}} NAME)
    foreach(symbol IN LISTS symbols)
      list(APPEND zn_violations "${name} (${own}) needs ${symbol} from ${other} (${zn_module_${b}})")
    endforeach()
  endforeach()
endforeach()

if(zn_violations)
  list(JOIN zn_violations "\n  " text)
  message(FATAL_ERROR "A library archive needs symbols of a module above it or beside it:\n  ${text}")
endif()
