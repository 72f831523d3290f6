# Writes a gzipped manual page from a program's --help, so the page never drifts from the program.
# cmake -DPROGRAM=<path> -DNAME=<name> -DSUMMARY=<one line> -DVERSION=<version> -DOUT=<file.1.gz>
#       -P ManPage.cmake
execute_process(COMMAND ${PROGRAM} --help OUTPUT_VARIABLE help RESULT_VARIABLE result
                ENCODING UTF-8)
if(NOT result EQUAL 0 OR help STREQUAL "")
  message(FATAL_ERROR "${PROGRAM} --help failed: ${result}")
endif()
# The help names the program by the path it was started with.
string(REPLACE "${PROGRAM}" "${NAME}" help "${help}")
# roff: a backslash is an escape, a line starting with a dot or an apostrophe is a request, and a
# plain hyphen may be printed as a dash.
string(REPLACE "\\" "\\e" help "${help}")
string(REPLACE "-" "\\-" help "${help}")
string(REGEX REPLACE "(^|\n)([.'])" "\\1\\\\&\\2" help "${help}")
string(TOUPPER "${NAME}" title)
string(REPLACE "-" "\\-" roff_name "${NAME}")
file(WRITE ${OUT}.roff
  ".TH ${title} 1 \"\" \"${NAME} ${VERSION}\" \"User Commands\"\n"
  ".SH NAME\n${roff_name} \\- ${SUMMARY}\n"
  ".SH DESCRIPTION\n.nf\n${help}.fi\n"
  ".SH SEE ALSO\n.BR tarvelo (1),\n.BR tarvelo\\-sim (1)\n")
execute_process(COMMAND gzip -9n -c ${OUT}.roff OUTPUT_FILE ${OUT} RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "gzip failed: ${result}")
endif()
