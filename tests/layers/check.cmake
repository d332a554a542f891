# Builds TARGET in BUILD_DIR; EXPECTED "built" wants it built, "refused" wants
# the compiler to have failed on HEADER not being found, and on nothing else.
# The object goes first, so that every run compiles again.
file(REMOVE ${OBJECT})
execute_process(
  COMMAND ${CMAKE_COMMAND} --build ${BUILD_DIR} --target ${TARGET}
  RESULT_VARIABLE status
  OUTPUT_VARIABLE output
  ERROR_VARIABLE output)
if(EXPECTED STREQUAL "built")
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "${TARGET} should build with ${HEADER}:\n${output}")
  endif()
  return()
endif()
if(status EQUAL 0)
  message(FATAL_ERROR "${TARGET} built although it includes ${HEADER}")
endif()
string(REPLACE "." "\\." header "${HEADER}")
if(NOT output MATCHES "${header}'?:? (No such file or directory|file not found)")
  message(FATAL_ERROR "${TARGET} failed, but not for want of ${HEADER}:\n${output}")
endif()
