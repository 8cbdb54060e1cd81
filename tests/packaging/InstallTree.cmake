# cmake --install of BUILD_DIR into a fresh PREFIX; checks that every file
# arrived and that the manual page names the files the editor reads from
# PREFIX's data folder there, then runs CHECK (the main window's check
# program) from PREFIX's bin folder, so that the program folder it finds is
# that of the installed tree.
include(${CMAKE_CURRENT_LIST_DIR}/InstalledFiles.cmake)

file(REMOVE_RECURSE ${PREFIX})
execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${PREFIX}
  RESULT_VARIABLE result OUTPUT_QUIET)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "cmake --install failed (${result})")
endif()

set(missing)
foreach(file ${QZ_INSTALLED_FILES})
  if(NOT EXISTS ${PREFIX}/${file})
    list(APPEND missing ${file})
  endif()
endforeach()
if(missing)
  message(FATAL_ERROR "not installed: ${missing}")
endif()

execute_process(COMMAND gzip -dc ${PREFIX}/${DATADIR}/man/man1/QZEditor.1.gz
  OUTPUT_VARIABLE page RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "cannot read the installed manual page (${result})")
endif()
foreach(file BankPreset1.xml QZEditor.pdf VSTiPreset.xml)
  string(FIND "${page}" "\n.I ${PREFIX}/${DATADIR}/qzeditor/${file}\n" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "the manual page does not name ${PREFIX}/${DATADIR}/qzeditor/${file}:\n${page}")
  endif()
endforeach()
string(FIND "${page}" "/usr/share" at)
if(NOT at EQUAL -1)
  message(FATAL_ERROR "the manual page of the tree in ${PREFIX} names /usr/share:\n${page}")
endif()

get_filename_component(check_name ${CHECK} NAME)
file(COPY ${CHECK} DESTINATION ${PREFIX}/${BINDIR})
execute_process(COMMAND ${PREFIX}/${BINDIR}/${check_name} RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "the editor in the installed tree failed its checks (${result}); the tree is kept in ${PREFIX}")
endif()
file(REMOVE_RECURSE ${PREFIX})
