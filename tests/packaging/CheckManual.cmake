# The printed manual PDF holds every section heading of its SOURCE and every
# picture the source shows.
execute_process(COMMAND pdftotext -layout ${PDF} - OUTPUT_VARIABLE text RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "pdftotext cannot read ${PDF} (${result})")
endif()
# pdftotext may break a line anywhere a space was, and ends each page with a
# form feed.
string(ASCII 12 form_feed)
string(REGEX REPLACE "[ \t\r\n${form_feed}]+" " " text "${text}")

set(sections
  "First start" "Synchronisation" "The template page" "The library page" "Menus and keys"
  "Setup" "The VSTi database" "Files and folders" "When the keyboard is not found")
foreach(section ${sections})
  string(FIND "${text}" "${section}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "the manual has no section \"${section}\"")
  endif()
endforeach()
# Each section of the source is one the manual must have.
file(STRINGS ${SOURCE} headings REGEX "^## ")
list(LENGTH headings heading_count)
list(LENGTH sections section_count)
if(NOT heading_count EQUAL section_count)
  message(FATAL_ERROR "the manual's source has ${heading_count} sections, the test knows ${section_count}")
endif()

file(STRINGS ${SOURCE} picture_lines REGEX "^!\\[")
list(LENGTH picture_lines pictures)
execute_process(COMMAND pdfimages -list ${PDF} OUTPUT_VARIABLE images RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "pdfimages cannot read ${PDF} (${result})")
endif()
string(REGEX MATCHALL "\n +[0-9]+ +[0-9]+ image " image_rows "\n${images}")
list(LENGTH image_rows image_count)
if(image_count LESS pictures)
  message(FATAL_ERROR "the manual shows ${image_count} pictures, its source ${pictures}")
endif()
