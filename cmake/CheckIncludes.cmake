# Checks that every project header a source includes lies in a folder its own
# folder may depend on, so that the layers stay one-way. Run with
#   cmake -DQZ_SOURCE_ROOT=<top folder> -P CheckIncludes.cmake
# Fails listing each include that goes the wrong way.
#
# Each rule: a folder = the folders its files may include from; an entry
# ending in .h opens that one header and leaves the rest of its folder
# closed. The most specific folder of a file decides. Inside editor/ the
# parts stand in layers, each including only those below it: the shell at
# the root, then pages, overlays, the shared context, and at the bottom the
# files and the synchronisation. Includes without a folder (a generated
# ui_*.h, a header beside the file) and system headers are not checked.
set(rules
  "device/model=device/model"
  "device/protocol=device/model,device/protocol"
  "device/midi=device/midi,platform"
  "device/api=device/model,device/protocol,device/midi,device/api,platform"
  "device/binding=device/model,device/api,device/binding"
  "controls=controls,device/binding,platform/CharacterCut.h"
  "vsti=vsti,platform"
  "editor=editor,controls,vsti,device,platform"
  "editor/pages=editor/pages,editor/overlays,editor/context,editor/files,editor/sync,controls,vsti,device,platform"
  "editor/overlays=editor/overlays,editor/context,editor/files,editor/sync,controls,vsti,device,platform"
  "editor/context=editor/context,editor/files,editor/sync,controls,vsti,device,platform"
  "editor/files=editor/files,controls,vsti,device,platform"
  "editor/sync=editor/sync,controls,device,platform"
  "platform=platform"
  "extension/base=extension/base"
  "extension/host=extension/host,extension/base"
  "extension=extension"
)

# Headers that only some files of their folder may include: header = the
# files that may. The main window is the editor's frame; pages and overlays
# work on the EditorContext and tell the window by signals.
set(private_headers
  "editor/EditorMainWindow.h=editor/EditorMainWindow.cpp,editor/EditorMainWindowCommands.cpp,editor/EditorProgram.cpp,editor/CApplication.cpp"
)

if(NOT QZ_SOURCE_ROOT)
  message(FATAL_ERROR "QZ_SOURCE_ROOT is not set")
endif()

set(folders)
foreach(rule IN LISTS rules)
  string(REGEX REPLACE "=.*$" "" folder "${rule}")
  string(REGEX REPLACE "^[^=]*=" "" allowed "${rule}")
  string(REPLACE "," ";" allowed "${allowed}")
  list(APPEND folders ${folder})
  set(allowed_${folder} ${allowed})
endforeach()

set(violations 0)
set(checked 0)
set(patterns)
foreach(folder IN LISTS folders)
  list(APPEND patterns ${QZ_SOURCE_ROOT}/${folder}/*.h ${QZ_SOURCE_ROOT}/${folder}/*.cpp)
endforeach()
file(GLOB_RECURSE sources RELATIVE ${QZ_SOURCE_ROOT} ${patterns})
list(REMOVE_DUPLICATES sources)
foreach(source IN LISTS sources)
  # The most specific folder that has a rule.
  set(owner "")
  foreach(folder IN LISTS folders)
    string(FIND "${source}" "${folder}/" at)
    if(at EQUAL 0)
      string(LENGTH "${folder}" length)
      string(LENGTH "${owner}" ownerLength)
      if(length GREATER ownerLength)
        set(owner ${folder})
      endif()
    endif()
  endforeach()
  if(owner STREQUAL "")
    continue()
  endif()
  math(EXPR checked "${checked} + 1")
  file(STRINGS ${QZ_SOURCE_ROOT}/${source} includes REGEX "^[ \t]*#[ \t]*include[ \t]*\"[^\"]*/[^\"]*\"")
  foreach(line IN LISTS includes)
    string(REGEX REPLACE "^[^\"]*\"([^\"]*)\".*$" "\\1" header "${line}")
    set(ok FALSE)
    foreach(allowed IN LISTS allowed_${owner})
      if(allowed MATCHES "\\.h$")
        if(header STREQUAL allowed)
          set(ok TRUE)
          break()
        endif()
        continue()
      endif()
      string(FIND "${header}" "${allowed}/" at)
      if(at EQUAL 0)
        set(ok TRUE)
        break()
      endif()
    endforeach()
    if(NOT ok)
      string(REPLACE ";" ", " may "${allowed_${owner}}")
      message("${source} includes \"${header}\"; ${owner}/ may include only ${may}")
      math(EXPR violations "${violations} + 1")
    endif()
    foreach(private IN LISTS private_headers)
      string(REGEX REPLACE "=.*$" "" privateHeader "${private}")
      string(REGEX REPLACE "^[^=]*=" "" includers "${private}")
      string(REPLACE "," ";" includers "${includers}")
      list(FIND includers "${source}" includerAt)
      if(header STREQUAL privateHeader AND includerAt LESS 0)
        message("${source} includes \"${header}\"; only ${includers} may")
        math(EXPR violations "${violations} + 1")
      endif()
    endforeach()
  endforeach()
endforeach()

if(violations GREATER 0)
  message(FATAL_ERROR "${violations} include(s) go the wrong way")
endif()
message("include rules hold for ${checked} files")
