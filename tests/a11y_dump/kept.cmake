# Runs a11y_dump on a page and compares its output with the dump kept beside it (PAGE with ".out").
# Variables: TOOL, PAGE.
string(REGEX REPLACE "\\.[^.]*$" "" base ${PAGE})
execute_process(COMMAND ${TOOL} ${PAGE} OUTPUT_VARIABLE actual ERROR_VARIABLE errors RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "a11y_dump failed (${rc}): ${errors}")
endif()
file(READ ${base}.out expected)
if(NOT actual STREQUAL expected)
  message(FATAL_ERROR "output differs from ${base}.out (a11y_dump ${PAGE} > ${base}.out rewrites it):\n${actual}")
endif()
