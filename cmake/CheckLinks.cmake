# cmake -DZN_ARCHIVES=<list file> -DNM=<nm> -DZN_WORK=<folder> -P CheckLinks.cmake
#
# Fails when a library archive needs a symbol that only archives of modules it may not
# use define: the include check's table (Layers.cmake) applied to what the archives
# link against. Each line of the list file names one archive: "<source path>|<archive>",
# the source path (one of its sources, relative to the tree) placing it in its module.
# A symbol is settled when the archive itself, or an archive of its own module or of
# one it may use, defines it; symbols no listed archive defines come from elsewhere.
# The work folder keeps the table of which archive may use which (CheckLinks.awk).

include(${CMAKE_CURRENT_LIST_DIR}/Layers.cmake)

if(NOT ZN_ARCHIVES OR NOT NM OR NOT ZN_WORK)
  message(FATAL_ERROR "CheckLinks.cmake needs -DZN_ARCHIVES=<list file> -DNM=<nm> -DZN_WORK=<folder>")
endif()
file(REMOVE_RECURSE ${ZN_WORK})
file(MAKE_DIRECTORY ${ZN_WORK})

# One nm run lists the external symbols of every archive; CheckLinks.awk settles them
# against the table of which archive may use which.
file(STRINGS ${ZN_ARCHIVES} entries)
set(index 0)
set(archives)
set(archive_files)
set(table "")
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
  list(APPEND archive_files ${archive})
  string(APPEND table "A ${index} ${archive}\n")
  math(EXPR index "${index} + 1")
endforeach()
if(NOT archives)
  return()
endif()

foreach(a IN LISTS archives)
  set(own ${zn_module_${a}})
  set(allowed_modules ${own} ${zn_allowed_${own}})
  foreach(b IN LISTS archives)
    zn_include_in(${zn_source_${b}} "${allowed_modules}" ok)
    if(ok OR b EQUAL a)
      string(APPEND table "P ${a} ${b}\n")
    endif()
  endforeach()
endforeach()
file(WRITE ${ZN_WORK}/table.txt "${table}")

execute_process(
  COMMAND ${NM} -A -g -P ${archive_files}
  COMMAND awk -f ${CMAKE_CURRENT_LIST_DIR}/CheckLinks.awk ${ZN_WORK}/table.txt -
  OUTPUT_VARIABLE wrong
  RESULTS_VARIABLE results)
foreach(result IN LISTS results)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "Listing the archives' symbols (${NM}, awk) failed: ${results}")
  endif()
endforeach()

set(zn_violations)
string(REPLACE "\n" ";" wrong "${wrong}")
foreach(line IN LISTS wrong)
  if(NOT line MATCHES "^([0-9]+) ([0-9]+) (.+)$")
    continue()
  endif()
  set(a ${CMAKE_MATCH_1})
  set(b ${CMAKE_MATCH_2})
  get_filename_component(name ${zn_archive_${a}} NAME)
  get_filename_component(other ${zn_archive_${b}} NAME)
  list(APPEND zn_violations "${name} (${zn_module_${a}}) needs ${CMAKE_MATCH_3} from ${other} (${zn_module_${b}})")
endforeach()

if(zn_violations)
  list(SORT zn_violations)
  list(JOIN zn_violations "\n  " text)
  message(FATAL_ERROR "A library archive needs symbols of a module above it or beside it:\n  ${text}")
endif()
