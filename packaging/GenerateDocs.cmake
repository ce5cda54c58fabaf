# Writes the manual page (gzip'd the way Debian ships them: best, no name or time inside) and the
# bash completion from `paperdoll --generate`. A sanitizer build's exit-time leak report is no
# output of the program.
set(ENV{ASAN_OPTIONS} "detect_leaks=0")
execute_process(COMMAND ${EXE} --generate man OUTPUT_FILE ${MAN}.page RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "paperdoll --generate man failed: ${status}")
endif()
execute_process(COMMAND gzip -9n -c ${MAN}.page OUTPUT_FILE ${MAN} RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "gzip failed: ${status}")
endif()
file(REMOVE ${MAN}.page)
execute_process(COMMAND ${EXE} --generate bash-completion OUTPUT_FILE ${COMPLETION} RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "paperdoll --generate bash-completion failed: ${status}")
endif()
