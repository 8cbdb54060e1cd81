# The files Debian expects in a package beside the program: the copyright
# file (machine-readable format), the changelog and the manual page. Written
# at configure time into the build folder; qz_gzip() compresses at build time.
# The manual page names the installed data folder, which is known only when
# installing: qz_install_manual_page() finishes and compresses it then.

# Turns plain text into the body of a copyright-file field: every line
# indented by one space, empty lines as " .".
function(qz_copyright_field_text text out)
  string(REGEX REPLACE "[ \t]+\n" "\n" text "${text}")
  string(STRIP "${text}" text)
  string(REPLACE "\n\n" "\n.\n" text "${text}")
  string(REPLACE "\n\n" "\n.\n" text "${text}")
  string(REPLACE "\n" "\n " text "${text}")
  set(${out} " ${text}" PARENT_SCOPE)
endfunction()

# The copyright file: the project under the licence the packager names, and
# the skin fonts under the licence of the fonts they are derived from, whose
# text is the one kept beside them.
function(qz_write_copyright template fontLicense out)
  if(QZ_PACKAGE_LICENSE_FILE)
    file(READ ${QZ_PACKAGE_LICENSE_FILE} licenseText)
  else()
    set(licenseText "No licence to use, copy, modify or distribute this program has been\ngranted: all rights are reserved by the copyright holders.")
  endif()
  qz_copyright_field_text("${licenseText}" QZ_LICENSE_TEXT)

  file(READ ${fontLicense} fonts)
  string(FIND "${fonts}" "Bitstream Vera Fonts Copyright" bitstreamAt)
  string(FIND "${fonts}" "Arev Fonts Copyright" arevAt)
  if(bitstreamAt EQUAL -1 OR arevAt EQUAL -1)
    message(FATAL_ERROR "${fontLicense} no longer holds the two licences the copyright file names")
  endif()
  math(EXPR bitstreamLength "${arevAt} - ${bitstreamAt}")
  string(SUBSTRING "${fonts}" ${bitstreamAt} ${bitstreamLength} bitstream)
  string(SUBSTRING "${fonts}" ${arevAt} -1 arev)
  foreach(part bitstream arev)
    # Without the underlined heading.
    string(REGEX REPLACE "^[^\n]*\n-+\n" "" ${part} "${${part}}")
  endforeach()
  qz_copyright_field_text("${bitstream}" QZ_BITSTREAM_LICENSE_TEXT)
  qz_copyright_field_text("${arev}" QZ_AREV_LICENSE_TEXT)
  configure_file(${template} ${out} @ONLY)
endfunction()

# The date of the release: that of the changelog's newest entry, as
# YYYY-MM-DD. The manual page carries it, so that every build of a release
# makes the same page.
function(qz_release_date changelog out)
  file(STRINGS ${changelog} signatures REGEX "^ -- ")
  list(GET signatures 0 newest)
  if(NOT newest MATCHES ", ([0-9][0-9]?) ([A-Z][a-z][a-z]) ([0-9][0-9][0-9][0-9]) ")
    message(FATAL_ERROR "${changelog}: no date in \"${newest}\"")
  endif()
  set(months Jan Feb Mar Apr May Jun Jul Aug Sep Oct Nov Dec)
  list(FIND months ${CMAKE_MATCH_2} month)
  if(month EQUAL -1)
    message(FATAL_ERROR "${changelog}: no month \"${CMAKE_MATCH_2}\"")
  endif()
  math(EXPR month "${month} + 1")
  set(day ${CMAKE_MATCH_1})
  foreach(part month day)
    string(LENGTH "${${part}}" length)
    if(length EQUAL 1)
      set(${part} "0${${part}}")
    endif()
  endforeach()
  set(${out} "${CMAKE_MATCH_3}-${month}-${day}" PARENT_SCOPE)
endfunction()

# The manual page, made from the text of --help: "Usage:" becomes the
# synopsis, "Options:" the options, every other paragraph the description;
# the sections that follow (files, environment) are written out in troff in
# sectionsFile, with @QZ_MANUAL_PAGE_DATADIR@ for the installed data folder,
# which stays in the page written to out for qz_install_manual_page().
function(qz_write_manual_page helpFile sectionsFile summary version date out)
  file(READ ${helpFile} help)
  string(STRIP "${help}" help)
  # Backslashes first, then the minus signs of options and words alike.
  string(REPLACE "\\" "\\e" help "${help}")
  string(REPLACE "-" "\\-" help "${help}")
  # CMake lists split at semicolons: the text's own are kept aside.
  string(REPLACE ";" "<semicolon>" help "${help}")
  string(REPLACE "\n\n" ";" paragraphs "${help}")
  set(synopsis "")
  set(description "")
  set(options "")
  foreach(paragraph IN LISTS paragraphs)
    if(paragraph MATCHES "^Usage: ([^ \n]+) ?(.*)$")
      set(synopsis ".SH SYNOPSIS\n.B ${CMAKE_MATCH_1}\n${CMAKE_MATCH_2}\n")
    elseif(paragraph MATCHES "^Options:\n")
      string(REGEX REPLACE "^Options:\n" "" paragraph "${paragraph}")
      string(REPLACE "\n" ";" lines "${paragraph}")
      set(options ".SH OPTIONS\n")
      foreach(line IN LISTS lines)
        if(line MATCHES "^ +([^ ]+) +(.*)$")
          string(APPEND options ".TP\n.B ${CMAKE_MATCH_1}\n${CMAKE_MATCH_2}\n")
        else()
          string(STRIP "${line}" line)
          string(APPEND options "${line}\n")
        endif()
      endforeach()
    else()
      string(APPEND description ".PP\n${paragraph}\n")
    endif()
  endforeach()
  file(READ ${sectionsFile} sections)
  string(CONCAT page
    ".TH QZEDITOR 1 \"${date}\" \"QZ Editor ${version}\" \"User Commands\"\n"
    ".SH NAME\nQZEditor \\- ${summary}\n"
    "${synopsis}"
    ".SH DESCRIPTION\n${description}"
    "${options}")
  string(REPLACE "<semicolon>" ";" page "${page}")
  string(APPEND page "${sections}")
  file(WRITE ${out} "${page}")
endfunction()

# In the install script: the page qz_write_manual_page() wrote to template
# (named as the page, with ".in" after), with the data folder dataDir of the
# prefix being installed to, compressed and installed into manDir; both
# folders relative to the prefix, as the install rules name them. Only now is
# the prefix known: cmake --install --prefix sets it after the build, and the
# Debian package installs with /usr under a DESTDIR. The page is made in a
# folder of its own for each destination, stageFolder followed by a key, so
# that two installs at a time do not write each other's.
function(qz_install_manual_page template dataDir manDir stageFolder)
  cmake_path(APPEND CMAKE_INSTALL_PREFIX ${dataDir} OUTPUT_VARIABLE dataFolder)
  # A prefix given relative to the working folder is named as the folder it is.
  cmake_path(ABSOLUTE_PATH dataFolder NORMALIZE)
  cmake_path(APPEND CMAKE_INSTALL_PREFIX ${manDir} OUTPUT_VARIABLE manFolder)
  file(READ ${template} page)
  string(REPLACE "@QZ_MANUAL_PAGE_DATADIR@" "${dataFolder}" page "${page}")
  get_filename_component(name ${template} NAME_WLE)
  string(MD5 destination "$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}")
  set(stage ${stageFolder}-${destination})
  file(REMOVE_RECURSE ${stage})
  file(WRITE ${stage}/${name} "${page}")
  # -n: no name or time stamp, so the package is the same on every build.
  execute_process(COMMAND gzip -9n ${stage}/${name} RESULT_VARIABLE result)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "gzip cannot compress the manual page ${stage}/${name} (${result})")
  endif()
  file(INSTALL ${stage}/${name}.gz DESTINATION ${manFolder})
  file(REMOVE_RECURSE ${stage})
  # file(INSTALL) adds the page to this function's copy of the list the
  # install script writes the install manifest from.
  set(CMAKE_INSTALL_MANIFEST_FILES ${CMAKE_INSTALL_MANIFEST_FILES} PARENT_SCOPE)
endfunction()

# gzip -9n (no name or time stamp, so the package is the same on every build)
# of input to output, at build time.
function(qz_gzip input output)
  add_custom_command(OUTPUT ${output}
    COMMAND sh -c "gzip -9n -c \"$1\" > \"$2\"" gzip ${input} ${output}
    DEPENDS ${input}
    VERBATIM)
endfunction()
