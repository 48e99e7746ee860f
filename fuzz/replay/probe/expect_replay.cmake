# Runs the replay probe with ARGS (separated by commas) and checks how it
# ended: with EXPECT_SUCCESS it must exit 0, otherwise fail; either way its
# output must match EXPECT.
string(REPLACE "," ";" args "${ARGS}")
execute_process(COMMAND ${PROBE} ${args} RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
set(output "${out}${err}")
if(EXPECT_SUCCESS AND NOT status EQUAL 0)
    message(FATAL_ERROR "The replay failed (${status}):\n${output}")
endif()
if(NOT EXPECT_SUCCESS AND status EQUAL 0)
    message(FATAL_ERROR "The replay passed where it must fail:\n${output}")
endif()
if(NOT output MATCHES "${EXPECT}")
    message(FATAL_ERROR "The output does not match \"${EXPECT}\":\n${output}")
endif()
