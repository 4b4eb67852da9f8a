# One page case: vkspage runs PAGE (with PAGE's .events file when there is one, and --gc-stress
# in that mode; the page's first line may hold "<!-- vkspage: ARGS -->" with further arguments,
# whose file names are taken from the page's folder) and its output must equal the case's
# .expected file; with a .png beside the page, the painted picture must match it within 2 per
# channel.
get_filename_component(dir ${PAGE} DIRECTORY)
get_filename_component(case ${PAGE} NAME_WE)
set(args ${PAGE})
if(EXISTS ${dir}/${case}.events)
  list(APPEND args --events ${dir}/${case}.events)
endif()
if(EXISTS ${dir}/${case}.png)
  list(APPEND args --reference ${dir}/${case}.png)
endif()
if(MODE STREQUAL "gc-stress")
  list(APPEND args --gc-stress)
endif()
file(STRINGS ${PAGE} first LIMIT_COUNT 1)
if(first MATCHES "<!-- vkspage: ([^>]*) -->")
  separate_arguments(extra UNIX_COMMAND "${CMAKE_MATCH_1}")
  list(APPEND args ${extra})
endif()
# A page with "<!-- vkspage-clip: NAME ARGS -->" plays a clip that the ffmpeg command makes from
# ARGS (its lavfi sources) at test time: the page runs from a copy beside the clip in CLIPS, its
# pictures copied along (refresh them by running vkspage on that copy with --update-pictures).
file(READ ${PAGE} page_text)
if(page_text MATCHES "<!-- vkspage-clip: ([^ ]+) ([^>]*) -->")
  set(scratch ${CLIPS}/${case}-${MODE})
  file(REMOVE_RECURSE ${scratch})
  file(MAKE_DIRECTORY ${scratch})
  separate_arguments(clip_args UNIX_COMMAND "${CMAKE_MATCH_2}")
  execute_process(COMMAND ffmpeg -nostdin -y -loglevel error ${clip_args} ${scratch}/${CMAKE_MATCH_1}
                  RESULT_VARIABLE clip_rc ERROR_VARIABLE clip_err)
  if(NOT clip_rc EQUAL 0)
    message(FATAL_ERROR "ffmpeg could not make ${CMAKE_MATCH_1}: ${clip_err}")
  endif()
  # The case's pictures go along: the page's own folder is where they are looked up.
  file(GLOB case_pictures ${dir}/${case}*.png)
  file(COPY ${PAGE} ${case_pictures} DESTINATION ${scratch})
  list(REMOVE_AT args 0)
  list(INSERT args 0 ${scratch}/${case}.html)
endif()
# A page with "<!-- vkspage-app: FOLDER [ITEM=FILE]... -->" runs from a copy of FOLDER (relative to
# the page's folder) at its top, with the case's other files and folders (events, pictures,
# fixtures) beside it: its relative references resolve as they do for the main document of the
# application FOLDER holds. Each ITEM=FILE adds a file the application gets when it is packed (its
# fonts) under that name. Refresh its pictures by running vkspage on that copy with
# --update-pictures.
if(page_text MATCHES "<!-- vkspage-app: ([^>]+) -->")
  separate_arguments(app_args UNIX_COMMAND "${CMAKE_MATCH_1}")
  list(POP_FRONT app_args app_folder)
  set(scratch ${CLIPS}/${case}-${MODE}-app)
  file(REMOVE_RECURSE ${scratch})
  file(MAKE_DIRECTORY ${scratch})
  file(COPY ${dir}/${app_folder}/ DESTINATION ${scratch})
  foreach(pair ${app_args})
    string(REGEX MATCH "^([^=]+)=(.+)$" matched "${pair}")
    if(NOT matched)
      message(FATAL_ERROR "vkspage-app: ${pair} is no ITEM=FILE pair")
    endif()
    configure_file(${CMAKE_MATCH_2} ${scratch}/${CMAKE_MATCH_1} COPYONLY)
  endforeach()
  file(GLOB case_files LIST_DIRECTORIES true ${dir}/${case}*)
  file(COPY ${case_files} DESTINATION ${scratch})
  list(REMOVE_AT args 0)
  list(INSERT args 0 ${scratch}/${case}.html)
endif()
execute_process(COMMAND ${VKSPAGE} ${args} WORKING_DIRECTORY ${dir} OUTPUT_VARIABLE out ERROR_VARIABLE err RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "vkspage exited with ${rc}\n${err}\n${out}")
endif()
file(READ ${dir}/${case}.expected expected)
if(NOT out STREQUAL expected)
  message(FATAL_ERROR "output differs from ${case}.expected\n--- got ---\n${out}\n--- expected ---\n${expected}\n${err}")
endif()
