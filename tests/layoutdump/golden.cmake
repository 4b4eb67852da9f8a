# Runs layoutdump on a page (its width comes from the page's leading comment) and compares its
# output with the page's golden file (PAGE with ".out"). Variables: TOOL, PAGE.
execute_process(COMMAND ${TOOL} ${PAGE} OUTPUT_VARIABLE actual ERROR_VARIABLE errors RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "layoutdump failed (${rc}): ${errors}")
endif()
string(REGEX REPLACE "\\.[^.]*$" ".out" golden ${PAGE})
file(READ ${golden} expected)
if(NOT actual STREQUAL expected)
  message(FATAL_ERROR "output differs from ${golden} (layoutdump ${PAGE} --update rewrites it):\n${actual}")
endif()
