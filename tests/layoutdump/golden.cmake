# Runs layoutdump on a page (its width comes from the page's leading comment) and compares its
# output with the page's golden file (PAGE with ".out"); a page with a reference picture (PAGE
# with ".png") has its outline picture compared with it pixel for pixel. Variables: TOOL, PAGE.
string(REGEX REPLACE "\\.[^.]*$" "" base ${PAGE})
set(picture_args)
if(EXISTS ${base}.png)
  set(picture_args --expect-png ${base}.png)
endif()
execute_process(COMMAND ${TOOL} ${PAGE} ${picture_args} OUTPUT_VARIABLE actual ERROR_VARIABLE errors RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "layoutdump failed (${rc}): ${errors}"
    "(layoutdump ${PAGE} --png ${base}.png rewrites the reference picture)")
endif()
file(READ ${base}.out expected)
if(NOT actual STREQUAL expected)
  message(FATAL_ERROR "output differs from ${base}.out (layoutdump ${PAGE} --update rewrites it):\n${actual}")
endif()
