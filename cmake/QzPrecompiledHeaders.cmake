# Precompiled headers, shared by every target of a kind.
#
# Most of a source's compile time goes into parsing the toolkit's headers (and
# in the tests GoogleTest's), the same for each of some three hundred sources
# in each build folder. Each kind of target gets one precompiled header, built
# once per build folder by a small host library, which every target of that
# kind reuses. The kind is what a target links, directly or through its
# libraries: which of the Qt modules below, and whether GoogleTest. The
# compiler takes a precompiled header only where the toolkit's module macros
# (QT_GUI_LIB, ...) are the same as when it was built, so each set of modules
# has its own. A new target needs nothing. Targets that link neither Qt nor
# GoogleTest (the extension, the mock host) and cross-builds get none.
#
# QtTest's headers stay out: they test QT_TESTCASE_BUILDDIR, which differs in
# each test folder.
#
# A forced header also makes its declarations visible to sources that forgot
# an include; -DQZ_PRECOMPILE_HEADERS=OFF builds without, to find those.
#
# Where a compiler cache serves the builds, it is the faster of the two: it
# shares each source's compile between build folders and checkouts, and a
# compile that uses a precompiled header cannot be shared that way. So the
# default is on where there is no cache to draw on: no ccache, ccache turned
# off (CCACHE_DISABLE), or a CI run (CI=true), which starts from a cold cache.
if(NOT QZ_CCACHE OR "$ENV{CCACHE_DISABLE}" OR "$ENV{CI}" STREQUAL "true")
  set(QZ_PRECOMPILE_HEADERS_DEFAULT ON)
else()
  set(QZ_PRECOMPILE_HEADERS_DEFAULT OFF)
endif()
option(QZ_PRECOMPILE_HEADERS "Share precompiled toolkit and test-framework headers between targets"
  ${QZ_PRECOMPILE_HEADERS_DEFAULT})

set(QZ_PCH_STANDARD_HEADERS
  <algorithm> <atomic> <chrono> <condition_variable> <cstdint> <cstring> <functional> <map>
  <memory> <mutex> <optional> <string> <thread> <utility> <vector>)
# The Qt modules with headers here, and each one's most used headers.
set(QZ_PCH_QT_MODULES Core Gui Widgets)
set(QZ_PCH_Core_HEADERS
  <QObject> <QString> <QStringList> <QByteArray> <QList> <QHash> <QMap> <QSet> <QVariant>
  <QFile> <QFileInfo> <QDir> <QTemporaryDir> <QSettings> <QStandardPaths> <QThread> <QMutex>
  <QTimer> <QDeadlineTimer> <QCoreApplication> <QRegularExpression> <QPointer> <QMimeData>)
set(QZ_PCH_Gui_HEADERS
  <QPainter> <QPixmap> <QImage> <QFont> <QFontMetrics> <QMouseEvent> <QKeyEvent> <QScreen> <QAction>)
set(QZ_PCH_Widgets_HEADERS <QApplication> <QWidget> <QMenu> <QMenuBar>)
set(QZ_PCH_GTEST_HEADERS <gtest/gtest.h> <gmock/gmock.h>)
if(QZ_TEST_PRINTING_HEADER)
  list(APPEND QZ_PCH_GTEST_HEADERS "\"${QZ_TEST_PRINTING_HEADER}\"")
endif()
# Every target that <target> links, directly or through other targets.
function(_qz_linked_targets target out)
  set(seen "")
  set(queue ${target})
  while(queue)
    list(POP_FRONT queue current)
    if(NOT TARGET ${current})
      continue()
    endif()
    get_target_property(aliased ${current} ALIASED_TARGET)
    if(aliased)
      set(current ${aliased})
    endif()
    if(current IN_LIST seen)
      continue()
    endif()
    list(APPEND seen ${current})
    get_target_property(imported ${current} IMPORTED)
    get_target_property(type ${current} TYPE)
    set(links "")
    if(NOT imported AND NOT type STREQUAL "INTERFACE_LIBRARY")
      get_target_property(direct ${current} LINK_LIBRARIES)
      if(direct)
        list(APPEND links ${direct})
      endif()
    endif()
    get_target_property(interface ${current} INTERFACE_LINK_LIBRARIES)
    if(interface)
      list(APPEND links ${interface})
    endif()
    foreach(link IN LISTS links)
      # $<LINK_ONLY:x> still links x; other expressions are left alone.
      string(REGEX REPLACE "^\\$<LINK_ONLY:(.*)>$" "\\1" link "${link}")
      if(NOT link MATCHES "^\\$<")
        list(APPEND queue ${link})
      endif()
    endforeach()
  endwhile()
  set(${out} ${seen} PARENT_SCOPE)
endfunction()

# Every buildsystem target defined in <dir> and below.
function(_qz_targets_below dir out)
  get_directory_property(targets DIRECTORY ${dir} BUILDSYSTEM_TARGETS)
  get_directory_property(subdirs DIRECTORY ${dir} SUBDIRECTORIES)
  foreach(subdir IN LISTS subdirs)
    _qz_targets_below(${subdir} below)
    list(APPEND targets ${below})
  endforeach()
  set(${out} ${targets} PARENT_SCOPE)
endfunction()

# The host of one kind's precompiled header: a library of one empty source,
# linked like the targets of its kind so that it is compiled with their flags
# and definitions. <kind> is the Qt modules' names and "gtest", joined by "_".
function(_qz_pch_host kind)
  set(host qz_pch_${kind})
  if(TARGET ${host})
    return()
  endif()
  set(source ${CMAKE_BINARY_DIR}/${host}.cpp)
  if(NOT EXISTS ${source})
    file(WRITE ${source} "// The host of a shared precompiled header; it compiles nothing of its own.\n")
  endif()
  add_library(${host} STATIC ${source})
  set(headers ${QZ_PCH_STANDARD_HEADERS})
  string(REPLACE "_" ";" parts ${kind})
  foreach(module IN LISTS QZ_PCH_QT_MODULES)
    if(module IN_LIST parts)
      target_link_libraries(${host} PRIVATE Qt6::${module})
      list(APPEND headers ${QZ_PCH_${module}_HEADERS})
    endif()
  endforeach()
  if("gtest" IN_LIST parts)
    target_link_libraries(${host} PRIVATE GTest::gmock Threads::Threads)
    list(APPEND headers ${QZ_PCH_GTEST_HEADERS})
  endif()
  target_precompile_headers(${host} PRIVATE ${headers})
endfunction()

# Gives every C++ target below <dir> the precompiled header of its kind.
function(qz_share_precompiled_headers dir)
  if(NOT QZ_PRECOMPILE_HEADERS OR CMAKE_CROSSCOMPILING)
    return()
  endif()
  _qz_targets_below(${dir} targets)
  foreach(target IN LISTS targets)
    get_target_property(type ${target} TYPE)
    if(NOT type MATCHES "^(EXECUTABLE|STATIC_LIBRARY|SHARED_LIBRARY|MODULE_LIBRARY|OBJECT_LIBRARY)$")
      continue()
    endif()
    get_target_property(own ${target} PRECOMPILE_HEADERS)
    get_target_property(reused ${target} PRECOMPILE_HEADERS_REUSE_FROM)
    if(own OR reused)
      continue()
    endif()
    _qz_linked_targets(${target} linked)
    set(kind "")
    foreach(module IN LISTS QZ_PCH_QT_MODULES)
      if("Qt6::${module}" IN_LIST linked)
        list(APPEND kind ${module})
      endif()
    endforeach()
    if("GTest::gtest" IN_LIST linked OR "GTest::gmock" IN_LIST linked)
      list(APPEND kind gtest)
    endif()
    if(NOT kind)
      continue()
    endif()
    string(REPLACE ";" "_" kind "${kind}")
    # Position-independent code must match the host's: with Qt every target
    # has it; without, a target that asks for it keeps its own compile.
    if(kind STREQUAL "gtest")
      get_target_property(pic ${target} POSITION_INDEPENDENT_CODE)
      if(pic OR type MATCHES "SHARED|MODULE")
        continue()
      endif()
    endif()
    _qz_pch_host(${kind})
    target_precompile_headers(${target} REUSE_FROM qz_pch_${kind})
  endforeach()
endfunction()
