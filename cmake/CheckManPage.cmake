# Fails when a long option that a program's --help shows is missing from its manual page.
# cmake -DPROGRAM=<path> -DPAGE=<file.1> -P CheckManPage.cmake
execute_process(COMMAND ${PROGRAM} --help OUTPUT_VARIABLE help RESULT_VARIABLE result ENCODING UTF-8)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "${PROGRAM} --help failed: ${result}")
endif()
file(READ ${PAGE} page)
# roff writes a hyphen of an option as \-.
string(REPLACE "\\-" "-" page "${page}")
string(REGEX MATCHALL "--[a-z][a-z0-9-]*" options "${help}")
list(REMOVE_DUPLICATES options)
list(REMOVE_ITEM options --help-all)  # Qt's own, for its options
set(missing)
foreach(option ${options})
  string(FIND "${page}" "${option}" at)
  if(at EQUAL -1)
    list(APPEND missing ${option})
  endif()
endforeach()
if(missing)
  message(FATAL_ERROR "${PAGE} lacks ${missing}, which ${PROGRAM} --help shows")
endif()
