# Prints the manual (PRINTER, SOURCE) into the fresh folder OUT under a font
# configuration whose "monospace" is another face than the machine's, and
# compares it with the manual the build printed (PDF): the same faces are
# embedded and the same text stands on each page. The manual names its
# faces, so what a machine calls "monospace" must not matter.
file(REMOVE_RECURSE ${OUT})
file(MAKE_DIRECTORY ${OUT})

# Another face of fonts-dejavu-core, which the manual needs anyway. Asked
# for before the machine's own rules, which would add "monospace" to any
# fixed-pitch face's name, DejaVu Sans Mono's too.
set(other "DejaVu Serif")
set(config ${OUT}/fonts.conf)
file(WRITE ${config} "<?xml version=\"1.0\"?>
<!DOCTYPE fontconfig SYSTEM \"urn:fontconfig:fonts.dtd\">
<fontconfig>
  <match target=\"pattern\">
    <test qual=\"first\" name=\"family\"><string>monospace</string></test>
    <edit name=\"family\" mode=\"prepend_first\" binding=\"strong\"><string>${other}</string></edit>
  </match>
  <include ignore_missing=\"yes\">/etc/fonts/fonts.conf</include>
</fontconfig>
")
execute_process(COMMAND fc-match -f "%{family[0]}" monospace OUTPUT_VARIABLE usual)
execute_process(COMMAND ${CMAKE_COMMAND} -E env FONTCONFIG_FILE=${config} fc-match -f "%{family[0]}" monospace
  OUTPUT_VARIABLE changed)
if(NOT changed STREQUAL other OR usual STREQUAL other)
  message(FATAL_ERROR "the test's font configuration does not change monospace (\"${usual}\" to \"${changed}\")")
endif()

set(moved ${OUT}/QZEditor.pdf)
execute_process(COMMAND ${CMAKE_COMMAND} -E env FONTCONFIG_FILE=${config} QT_QPA_PLATFORM=offscreen
    ${PRINTER} ${SOURCE} ${moved}
  RESULT_VARIABLE result ERROR_VARIABLE errors)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "the manual did not print with monospace as ${other} (${result}): ${errors}")
endif()

# The faces each embeds: pdffonts' table without its object numbers.
function(embedded_faces pdf out)
  execute_process(COMMAND pdffonts ${pdf} OUTPUT_VARIABLE table RESULT_VARIABLE result)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "pdffonts cannot read ${pdf} (${result})")
  endif()
  string(REGEX REPLACE " +[0-9]+ +[0-9]+ *\n" "\n" table "${table}")
  set(${out} "${table}" PARENT_SCOPE)
endfunction()
embedded_faces(${PDF} usual_faces)
embedded_faces(${moved} moved_faces)
if(NOT usual_faces STREQUAL moved_faces)
  message(FATAL_ERROR "with monospace as ${other} the manual embeds other faces:\n${moved_faces}\ninstead of\n${usual_faces}")
endif()
if(NOT usual_faces MATCHES "DejaVuSansMono")
  message(FATAL_ERROR "the manual sets no code in DejaVu Sans Mono:\n${usual_faces}")
endif()

execute_process(COMMAND pdftotext -layout ${PDF} - OUTPUT_VARIABLE usual_text)
execute_process(COMMAND pdftotext -layout ${moved} - OUTPUT_VARIABLE moved_text)
if(NOT usual_text STREQUAL moved_text)
  message(FATAL_ERROR "with monospace as ${other} the manual's pages hold other text; kept in ${OUT}")
endif()
file(REMOVE_RECURSE ${OUT})
