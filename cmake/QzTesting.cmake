# qz_add_gtest(<name> [QT] [QTMAIN|GUIMAIN] SOURCES <files...> LIBS <targets...> [LABELS <labels...>])
# QT turns on moc for test files that declare Q_OBJECT classes; QTMAIN runs the
# tests inside a QCoreApplication (tests/support/QtTestMain.cpp), GUIMAIN inside
# a QApplication (tests/support/QtGuiTestMain.cpp).
# Builds one GoogleTest program and registers each of its tests with CTest.
find_package(GTest REQUIRED)
include(GoogleTest)

# Tests never touch the real user's settings and data: the toolkit's settings
# store and per-user folders point into the build tree.
set(QZ_TEST_HOME ${CMAKE_BINARY_DIR}/test-home)
set(QZ_TEST_ENVIRONMENT
  "QT_QPA_PLATFORM=offscreen"
  "XDG_CONFIG_HOME=${QZ_TEST_HOME}/config"
  "XDG_DATA_HOME=${QZ_TEST_HOME}/data"
  "XDG_CACHE_HOME=${QZ_TEST_HOME}/cache")

function(qz_add_gtest name)
  cmake_parse_arguments(ARG "QT;QTMAIN;GUIMAIN" "" "SOURCES;LIBS;LABELS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  if(ARG_QT)
    set_target_properties(${name} PROPERTIES AUTOMOC ON)
  endif()
  target_include_directories(${name} PRIVATE ${QZ_SOURCE_ROOT})
  if(ARG_GUIMAIN)
    set(main_lib qz_qt_gui_gtest_main)
  elseif(ARG_QTMAIN)
    set(main_lib qz_qt_gtest_main)
  else()
    set(main_lib GTest::gtest_main)
  endif()
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} GTest::gmock ${main_lib} Threads::Threads)
  set_property(GLOBAL APPEND PROPERTY QZ_GTEST_TARGETS ${name})
  # Each test (and the listing of its cases) starts through "cmake -E env"
  # with these variables: a list handed to the ENVIRONMENT property of the
  # discovered tests keeps only its first entry. A cross-build's emulator
  # (Wine) comes after it.
  set(launcher ${CMAKE_COMMAND} -E env ${QZ_TEST_ENVIRONMENT} ${CMAKE_CROSSCOMPILING_EMULATOR})
  set_target_properties(${name} PROPERTIES CROSSCOMPILING_EMULATOR "${launcher}")
  gtest_discover_tests(${name}
    DISCOVERY_TIMEOUT 60
    DISCOVERY_MODE PRE_TEST
    PROPERTIES LABELS "${ARG_LABELS}")
endfunction()

# The header that prints the toolkit's values readably, part of every test
# program's sources: through the precompiled header where the program shares
# one (it comes first, or the compiler passes the shared one over), else
# forced in front of each source. Called once every target is made.
set(QZ_TEST_PRINTING_HEADER ${QZ_SOURCE_ROOT}/tests/support/QtValuePrinting.h)
function(qz_print_qt_values_in_tests)
  get_property(tests GLOBAL PROPERTY QZ_GTEST_TARGETS)
  foreach(test IN LISTS tests)
    get_target_property(shared ${test} PRECOMPILE_HEADERS_REUSE_FROM)
    if(NOT shared)
      target_compile_options(${test} PRIVATE -include ${QZ_TEST_PRINTING_HEADER})
    endif()
  endforeach()
endfunction()
