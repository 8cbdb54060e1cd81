# cpack -G DEB with CONFIG into a fresh OUT folder; checks the package's file
# list, that dpkg-shlibdeps found the Qt and ALSA libraries, the copyright
# file, the manual page, the editor's hardening when HARDENED is 1 (a release
# build without sanitizers), and that lintian finds no error. Prints
# lintian's findings.
include(${CMAKE_CURRENT_LIST_DIR}/InstalledFiles.cmake)

file(REMOVE_RECURSE ${OUT})
execute_process(COMMAND ${CPACK} -G DEB --config ${CONFIG} -B ${OUT}
  RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "cpack failed (${result}):\n${output}")
endif()
file(GLOB packages ${OUT}/*.deb)
list(LENGTH packages count)
if(NOT count EQUAL 1)
  message(FATAL_ERROR "expected one package in ${OUT}, found: ${packages}")
endif()

execute_process(COMMAND dpkg-deb -c ${packages} OUTPUT_VARIABLE listing RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "dpkg-deb -c failed (${result})")
endif()
set(missing)
foreach(file ${QZ_INSTALLED_FILES})
  string(FIND "${listing}" " ./usr/${file}\n" at)
  if(at EQUAL -1)
    list(APPEND missing /usr/${file})
  endif()
endforeach()
if(missing)
  message(FATAL_ERROR "not in the package: ${missing}\n${listing}")
endif()
# Hosts load the extension's Windows modules; its Linux build is of no use
# to a user.
if(listing MATCHES "tolvex_qz_u")
  message(FATAL_ERROR "the package holds the host extension's Linux module:\n${listing}")
endif()

execute_process(COMMAND dpkg-deb -f ${packages} Depends OUTPUT_VARIABLE depends)
foreach(package libqt6core6 libqt6gui6 libqt6widgets6 libqt6xml6 libasound2 qt6-qpa-plugins)
  if(NOT depends MATCHES "(^|[ ,])${package}([ ,(]|\n|$)")
    message(FATAL_ERROR "the package does not depend on ${package}: ${depends}")
  endif()
endforeach()

# The copyright file in the machine-readable format: the project's stanza and
# the skin fonts' licence, with its text.
execute_process(COMMAND dpkg-deb -x ${packages} ${OUT}/root RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "dpkg-deb -x failed (${result})")
endif()
file(READ ${OUT}/root/usr/share/doc/qzeditor/copyright copyright)
foreach(expected
    "^Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/\n"
    "\n\nFiles: \\*\nCopyright: [^\n]+\nLicense: [^\n]+\n [^\n]+"
    "\n\nFiles: controls/fonts/TolvexEBM8.ttf controls/fonts/TolvexEBM10.ttf\n"
    "\nLicense: Bitstream-Vera and Arev\n"
    "\n\nLicense: Bitstream-Vera\n Copyright \\(c\\) 2003 by Bitstream, Inc\\."
    "\n \\.\n Permission is hereby granted, free of charge"
    "\n \\.\n The Font Software may be sold as part of a larger software package"
    "\n\nLicense: Arev\n Copyright \\(c\\) 2006 by Tavmjong Bah\\.")
  if(NOT copyright MATCHES "${expected}")
    message(FATAL_ERROR "the copyright file does not match \"${expected}\":\n${copyright}")
  endif()
endforeach()
if(copyright MATCHES "@[A-Z_]+@|\n\n\n|\n[^ \nA-Z]")
  message(FATAL_ERROR "the copyright file is not well formed:\n${copyright}")
endif()

# The manual page: dated as the changelog's newest entry (not the day of the
# build), with the files the editor reads and leaves (the lock and the socket
# of the running editor among them) and the environment it reads.
execute_process(COMMAND gzip -dc ${OUT}/root/usr/share/man/man1/QZEditor.1.gz OUTPUT_VARIABLE page RESULT_VARIABLE result)
execute_process(COMMAND gzip -dc ${OUT}/root/usr/share/doc/qzeditor/changelog.Debian.gz OUTPUT_VARIABLE changelog
  RESULT_VARIABLE result2)
if(NOT result EQUAL 0 OR NOT result2 EQUAL 0)
  message(FATAL_ERROR "cannot read the manual page or the changelog of the package")
endif()
file(WRITE ${OUT}/changelog "${changelog}")
include(${CMAKE_CURRENT_LIST_DIR}/../../packaging/DebianDocs.cmake)
qz_release_date(${OUT}/changelog release_date)
if(NOT page MATCHES "^\\.TH QZEDITOR 1 \"${release_date}\" ")
  message(FATAL_ERROR "the manual page is not dated ${release_date}, as the release:\n${page}")
endif()
# Each entry is looked for in its own section, from the section's heading to
# the next one.
function(manual_page_section page name out)
  string(FIND "${page}" "\n.SH ${name}\n" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "the manual page has no section ${name}:\n${page}")
  endif()
  string(LENGTH "\n.SH ${name}" heading)
  math(EXPR at "${at} + ${heading}")
  string(SUBSTRING "${page}" ${at} -1 section)
  string(FIND "${section}" "\n.SH " next)
  if(NOT next EQUAL -1)
    string(SUBSTRING "${section}" 0 ${next} section)
  endif()
  set(${out} "${section}\n" PARENT_SCOPE)
endfunction()
manual_page_section("${page}" FILES files)
manual_page_section("${page}" ENVIRONMENT environment)
foreach(expected
    "\n\\.I ~/\\.config/Tolvex/QZ Editor\\.conf\n"
    "\n\\.I ~/\\.local/share/Tolvex/QZ Editor 64bit/\n"
    "\n\\.I ~/\\.local/share/Tolvex/QZ Editor 64bit/UserBank\\*\\.xml\n"
    "\n\\.I \\$XDG_RUNTIME_DIR/Tolvex QZ Editor Mutex\\.lock\n"
    "\n\\.I \\$XDG_RUNTIME_DIR/Tolvex QZ Editor Message 64bit\n"
    "\n\\.I /usr/share/qzeditor/BankPreset1\\.xml\n"
    "\n\\.I /usr/share/qzeditor/QZEditor\\.pdf\n")
  if(NOT files MATCHES "${expected}")
    message(FATAL_ERROR "the manual page's FILES do not match \"${expected}\":\n${files}")
  endif()
endforeach()
foreach(variable COMMONPROGRAMFILES QZ_APP_PATHS_FILE QZ_MIDI_DRIVER)
  if(NOT environment MATCHES "\n\\.B ${variable}\n")
    message(FATAL_ERROR "the manual page's ENVIRONMENT does not name ${variable}:\n${environment}")
  endif()
endforeach()

# A release build's editor as distributions build theirs: full RELRO, and
# the stack protector's failure handler imported. (Fortification is not
# looked for: its mark is a __*_chk import for each libc call the compiler
# made a checked one, such as the __fprintf_chk of the editor's messages
# today, and which calls those are changes with the code.)
if(HARDENED)
  set(editor ${OUT}/root/usr/${BINDIR}/QZEditor)
  execute_process(COMMAND readelf -W --dyn-syms --program-headers --dynamic ${editor}
    OUTPUT_VARIABLE elf RESULT_VARIABLE result)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "readelf cannot read ${editor} (${result})")
  endif()
  foreach(expected "GNU_RELRO" "\\(FLAGS\\)[^\n]* BIND_NOW" "UND __stack_chk_fail(@|\n)")
    if(NOT elf MATCHES "${expected}")
      message(FATAL_ERROR "the editor is not hardened: readelf finds no \"${expected}\"")
    endif()
  endforeach()
endif()

# lintian on the package: its findings are printed, an error fails the test.
execute_process(COMMAND lintian --no-cfg ${packages}
  RESULT_VARIABLE result OUTPUT_VARIABLE findings ERROR_VARIABLE findings)
message("lintian:\n${findings}")
if(NOT result MATCHES "^[01]$")
  message(FATAL_ERROR "lintian did not run (${result})")
endif()
if(result EQUAL 1 OR findings MATCHES "(^|\n)E: ")
  message(FATAL_ERROR "lintian found errors in the package")
endif()
file(REMOVE_RECURSE ${OUT})
