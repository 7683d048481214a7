# cmake -DSTATUS=N -DOUTPUT=REGEX -DCOMMAND=PROGRAM|ARG|... -P RunTool.cmake
# Runs the command and fails unless it exits with N and its output (both
# streams) matches REGEX.
string(REPLACE "|" ";" command "${COMMAND}")
execute_process(COMMAND ${command} RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT status STREQUAL STATUS)
  message(FATAL_ERROR "exit status ${status}, expected ${STATUS}\n${out}${err}")
endif()
if(NOT "${out}${err}" MATCHES "${OUTPUT}")
  message(FATAL_ERROR "output does not match '${OUTPUT}':\n${out}${err}")
endif()
