# QZEditor --version and --help with no display to connect to: both print
# and succeed. PROGRAM is the editor, HELP the file --help prints, VERSION
# the project's version.
unset(ENV{DISPLAY})
unset(ENV{WAYLAND_DISPLAY})
unset(ENV{QT_QPA_PLATFORM})

foreach(option --version --help)
  execute_process(COMMAND ${PROGRAM} ${option} RESULT_VARIABLE result
    OUTPUT_VARIABLE output_${option} ERROR_VARIABLE error TIMEOUT 20)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "QZEditor ${option} without a display failed (${result}):\n${output_${option}}${error}")
  endif()
endforeach()

if(NOT output_--version STREQUAL "QZ Editor ${VERSION}\n")
  message(FATAL_ERROR "QZEditor --version printed \"${output_--version}\"")
endif()
file(READ ${HELP} help)
if(NOT output_--help STREQUAL help)
  message(FATAL_ERROR "QZEditor --help printed\n${output_--help}\ninstead of\n${help}")
endif()
