# Compiles one probe of the order of folders and checks its outcome: a
# "compiles" probe must build; a "refused" one must fail for the one reason
# that its header is not on its folder's include path (any other failure,
# such as a broken header, is a failure of the test).
if(NOT EXISTS ${SOURCE_DIR}/src/${HEADER})
  message(FATAL_ERROR "src/${HEADER} is gone: the probe ${TARGET} needs another header")
endif()
execute_process(COMMAND ${CMAKE_COMMAND} --build ${BUILD_DIR} --target ${TARGET}
  RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
string(REGEX MATCH "${HEADER}[^\n]*(No such file or directory|file not found)" missing "${output}")
if(OUTCOME STREQUAL "compiles")
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "${TARGET} should compile:\n${output}")
  endif()
elseif(OUTCOME STREQUAL "refused")
  if(result EQUAL 0)
    message(FATAL_ERROR "${TARGET} compiled: ${HEADER} is seen from src/${FOLDER}")
  endif()
  if(NOT missing)
    message(FATAL_ERROR "${TARGET} failed, but not for want of ${HEADER}:\n${output}")
  endif()
else()
  message(FATAL_ERROR "unknown outcome ${OUTCOME}")
endif()
