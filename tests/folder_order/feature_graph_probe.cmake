# Reads the order of folders with the feature folders' uses of one case in
# place of the declared ones, and checks that the graph is accepted or refused
# as the case says. USES: "a:b,c|b:c" (folder a uses b and c, b uses c).
# EXPECT: a regular expression the outcome must match: for an accepted graph,
# the lines "<folder> sees <folders> (end)"; for a refused one, the error.
# The check of a graph stops cmake with an error, so each case runs in a
# cmake of its own.
cmake_minimum_required(VERSION 3.25)
if(CHILD)
  include(${SOURCE_DIR}/cmake/folder_order_lists.cmake)
  foreach(folder IN LISTS VANTREL_FEATURE_FOLDERS)
    set(VANTREL_FEATURE_USES_${folder})
  endforeach()
  string(REPLACE "|" ";" entries "${USES}")
  foreach(entry IN LISTS entries)
    string(REGEX MATCH "^([^:]+):(.*)$" whole "${entry}")
    string(REPLACE "," ";" used "${CMAKE_MATCH_2}")
    set(VANTREL_FEATURE_USES_${CMAKE_MATCH_1} ${used})
  endforeach()
  vantrel_check_feature_graph()
  foreach(folder IN LISTS VANTREL_FEATURE_FOLDERS)
    vantrel_folders_seen_by(${folder} seen)
    list(JOIN seen " " seen)
    message("${folder} sees ${seen} (end)")
  endforeach()
  return()
endif()

execute_process(COMMAND ${CMAKE_COMMAND} -DCHILD=1 -DSOURCE_DIR=${SOURCE_DIR} "-DUSES=${USES}"
  -P ${CMAKE_CURRENT_LIST_FILE}
  RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
if(OUTCOME STREQUAL "accepted" AND NOT result EQUAL 0)
  message(FATAL_ERROR "the graph ${USES} should be accepted:\n${output}")
elseif(OUTCOME STREQUAL "refused" AND result EQUAL 0)
  message(FATAL_ERROR "the graph ${USES} should be refused:\n${output}")
endif()
if(NOT output MATCHES "${EXPECT}")
  message(FATAL_ERROR "the outcome of ${USES} does not match \"${EXPECT}\":\n${output}")
endif()
