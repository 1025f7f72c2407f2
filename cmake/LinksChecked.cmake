# cmake -DZN_ARCHIVES=<list file> -DZN_STAMP=<stamp> -P LinksChecked.cmake
#
# Passes when the build's link check (CheckLinks.cmake, which writes the stamp only when it
# finds nothing wrong) has passed on the archives as they are now: the stamp exists and no
# listed archive, nor the check's own scripts, is newer than it.

if(NOT ZN_ARCHIVES OR NOT ZN_STAMP)
  message(FATAL_ERROR "LinksChecked.cmake needs -DZN_ARCHIVES=<list file> -DZN_STAMP=<stamp>")
endif()
if(NOT EXISTS ${ZN_STAMP})
  message(FATAL_ERROR "The link check of the library archives has not passed in this build")
endif()

file(STRINGS ${ZN_ARCHIVES} entries)
set(inputs ${ZN_ARCHIVES} ${CMAKE_CURRENT_LIST_DIR}/CheckLinks.cmake ${CMAKE_CURRENT_LIST_DIR}/CheckLinks.awk
  ${CMAKE_CURRENT_LIST_DIR}/Layers.cmake)
foreach(entry IN LISTS entries)
  string(REGEX REPLACE "^[^|]*[|]" "" archive "${entry}")
  list(APPEND inputs ${archive})
endforeach()
foreach(input IN LISTS inputs)
  if(NOT EXISTS ${input})
    message(FATAL_ERROR "${input} is missing")
  endif()
  # Equal times count as checked.
  if(NOT ${ZN_STAMP} IS_NEWER_THAN ${input})
    message(FATAL_ERROR "${input} changed after the link check passed: build again")
  endif()
endforeach()
list(LENGTH entries count)
message(STATUS "The link check passed on all ${count} archives")
