option(FOLIOARK_PCH "Precompile the common Qt headers once for every target" ON)
# Which files load the precompiled header: "all", or only those that reach Qt Widgets ("widgets"). Where
# the system charges dearly for the fresh pages of a large header, a file of strings and statements
# compiles faster without it; where it does not, every file gains from it.
set(FOLIOARK_PCH_SCOPE "all" CACHE STRING "Files that load the precompiled header: all or widgets")
set_property(CACHE FOLIOARK_PCH_SCOPE PROPERTY STRINGS all widgets)
set(FOLIOARK_QT_WIDGETS_DIR ${Qt6Widgets_INCLUDE_DIRS})
list(FILTER FOLIOARK_QT_WIDGETS_DIR INCLUDE REGEX "QtWidgets$")
set(FOLIOARK_QT_PRINT_DIR ${Qt6PrintSupport_INCLUDE_DIRS})
list(FILTER FOLIOARK_QT_PRINT_DIR INCLUDE REGEX "QtPrintSupport$")

# With FOLIOARK_SANITIZE, the libraries and programs compile with AddressSanitizer and
# UndefinedBehaviorSanitizer, every target links their runtimes, and any error they find ends the program
# (-fno-sanitize-recover; a leak the leak checker finds at exit fails it too), with line tables (-g1) so
# that a report names the file and line. The sanitizers nearly double a file's build and the optimiser
# takes as much again, more than it gives back in the tests' run, except in the libraries that read and
# write files and grids in bulk (FOLIOARK_SANITIZE_OPTIMIZED, lightly optimised as the sanitizers
# advise); the others are built unoptimised. The tests' own sources are not instrumented (they would
# cost as much again to build): every access the program's code makes is checked all the same. The tests
# run with FOLIOARK_SANITIZER_ENV: stacks printed, and the leaks that the libraries named in
# tests/sanitizer/lsan.supp keep on their own account left out by the test programs themselves
# (tests/support/LibraryLeaks: a leak with a frame of the program's code on its stack always counts).
set(FOLIOARK_SANITIZE_OPTIMIZED folioark_platform folioark_common folioark_marc_record)
function(folioark_sanitize)
  if(NOT FOLIOARK_SANITIZE)
    set(FOLIOARK_SANITIZER_ENV "" PARENT_SCOPE)
    return()
  endif()
  set(_flags -fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer)
  add_compile_options(${_flags} -O0 -g1)
  add_link_options(${_flags})
  # The tests learn from FOLIOARK_SANITIZED that they run under the runtime their own code is not built with.
  set(FOLIOARK_TEST_FLAGS ${FOLIOARK_TEST_FLAGS} -fno-sanitize=all -DFOLIOARK_SANITIZED=1 PARENT_SCOPE)
  set(FOLIOARK_SANITIZER_ENV
    "LSAN_OPTIONS=report_objects=1"
    "FOLIOARK_LIBRARY_LEAKS=${CMAKE_SOURCE_DIR}/tests/sanitizer/lsan.supp"
    "UBSAN_OPTIONS=print_stacktrace=1"
    PARENT_SCOPE)
endfunction()

# A file added to a folder must re-run moc, which the generated build only notices for headers it
# already knew: forget the target's moc stamp whenever its file list changes.
function(folioark_refresh_autogen target sources)
  string(REPLACE ";" "\n" _list "${sources}")
  set(_inputs ${CMAKE_BINARY_DIR}/autogen-inputs/${target}.txt)
  set(_old "")
  if(EXISTS ${_inputs})
    file(READ ${_inputs} _old)
  endif()
  if(NOT _old STREQUAL "${_list}\n")
    file(WRITE ${_inputs} "${_list}\n")
    file(REMOVE ${CMAKE_CURRENT_BINARY_DIR}/${target}_autogen/timestamp)
  endif()
endfunction()

# The one precompiled header, built once; every library, program and test reuses it. It links every
# Qt module a library may use, so the macros it was built with match each user's.
function(folioark_pch_target)
  add_library(folioark_pch OBJECT ${CMAKE_SOURCE_DIR}/cmake/pch.cpp)
  target_link_libraries(folioark_pch PUBLIC Qt6::Core Qt6::Gui Qt6::Widgets Qt6::Sql Qt6::PrintSupport)
  if(FOLIOARK_PCH)
    target_precompile_headers(folioark_pch PRIVATE ${CMAKE_SOURCE_DIR}/cmake/pch.h)
  endif()
endfunction()

# Whether a file reaches a Qt Widgets (or print support) header: by its own includes, or through the
# project headers it includes, a few levels deep. The answer for each header is kept for the run.
function(folioark_reaches_widgets file depth out)
  get_property(_known GLOBAL PROPERTY "FOLIOARK_WIDGETS_${file}" SET)
  if(_known)
    get_property(_v GLOBAL PROPERTY "FOLIOARK_WIDGETS_${file}")
    set(${out} ${_v} PARENT_SCOPE)
    return()
  endif()
  set(_v OFF)
  file(STRINGS ${file} _includes REGEX "^[ \t]*#[ \t]*include[ \t]*[<\"][^>\"]+[>\"]")
  get_filename_component(_here ${file} DIRECTORY)
  foreach(_line IN LISTS _includes)
    string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*[<\"]([^>\"]+)[>\"].*" "\\1" _name "${_line}")
    if(_line MATCHES "<Q[A-Za-z]+>")
      if(EXISTS ${FOLIOARK_QT_WIDGETS_DIR}/${_name} OR EXISTS ${FOLIOARK_QT_PRINT_DIR}/${_name})
        set(_v ON)
        break()
      endif()
    elseif(depth GREATER 0 AND _line MATCHES "\"")
      foreach(_base ${_here} ${CMAKE_SOURCE_DIR}/src ${CMAKE_SOURCE_DIR}/tests)
        if(EXISTS ${_base}/${_name} AND NOT IS_DIRECTORY ${_base}/${_name})
          math(EXPR _next "${depth} - 1")
          folioark_reaches_widgets(${_base}/${_name} ${_next} _sub)
          if(_sub)
            set(_v ON)
          endif()
          break()
        endif()
      endforeach()
      if(_v)
        break()
      endif()
    endif()
  endforeach()
  set_property(GLOBAL PROPERTY "FOLIOARK_WIDGETS_${file}" ${_v})
  set(${out} ${_v} PARENT_SCOPE)
endfunction()

# With FOLIOARK_PCH_SCOPE "widgets", only the files that parse the widget headers anyway (windows, their
# tests) load the shared header. FROM names another precompiled header to reuse (the tests' own).
function(folioark_use_pch target)
  cmake_parse_arguments(ARG "" "FROM" "" ${ARGN})
  if(NOT FOLIOARK_PCH)
    return()
  endif()
  if(NOT ARG_FROM)
    set(ARG_FROM folioark_pch)
  endif()
  target_precompile_headers(${target} REUSE_FROM ${ARG_FROM})
  if(NOT FOLIOARK_PCH_SCOPE STREQUAL "widgets")
    return()
  endif()
  get_target_property(_sources ${target} SOURCES)
  get_target_property(_dir ${target} SOURCE_DIR)
  foreach(_src IN LISTS _sources)
    if(NOT _src MATCHES "\\.cpp$")
      continue()
    endif()
    if(NOT IS_ABSOLUTE ${_src})
      set(_src ${_dir}/${_src})
    endif()
    if(NOT EXISTS ${_src})
      continue()
    endif()
    folioark_reaches_widgets(${_src} 3 _widgets)
    if(NOT _widgets)
      set_source_files_properties(${_src} TARGET_DIRECTORY ${target} PROPERTIES SKIP_PRECOMPILE_HEADERS ON)
    endif()
  endforeach()
endfunction()

# Test sources and test support are compiled without optimisation: most of their build time went to the
# optimiser, and what they test (the libraries) keeps the project's flags. Their precompiled
# header adds GoogleTest and Qt Test, which nearly every test file parses, and is built the same way,
# since one built with other optimisation is refused.
set(FOLIOARK_TEST_FLAGS -O0)

function(folioark_test_pch_target)
  add_library(folioark_test_pch OBJECT ${CMAKE_SOURCE_DIR}/cmake/pch.cpp)
  target_link_libraries(folioark_test_pch PUBLIC Qt6::Core Qt6::Gui Qt6::Widgets Qt6::Sql Qt6::PrintSupport
    Qt6::Test GTest::gtest)
  target_compile_options(folioark_test_pch PRIVATE ${FOLIOARK_TEST_FLAGS})
  if(FOLIOARK_PCH)
    target_precompile_headers(folioark_test_pch PRIVATE ${CMAKE_SOURCE_DIR}/cmake/pch_test.h)
  endif()
endfunction()

# The flags and the precompiled header of a test program or a test support library.
function(folioark_test_build target)
  target_compile_options(${target} PRIVATE -Wall -Wextra ${FOLIOARK_TEST_FLAGS})
  folioark_use_pch(${target} FROM folioark_test_pch)
endfunction()

# One static library per source folder: every .cpp in the folder except main.cpp. Its headers are
# reached as "<folder below src>/Name.h" only by itself and by the libraries that name it in DEPS:
# each library publishes an include root of its own that holds just its folder.
function(folioark_library target dir)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  file(GLOB _src CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${dir}/*.cpp ${CMAKE_SOURCE_DIR}/${dir}/*.h
       ${CMAKE_SOURCE_DIR}/${dir}/*.qrc)
  list(FILTER _src EXCLUDE REGEX "/main\\.cpp$")
  add_library(${target} STATIC ${_src})
  folioark_refresh_autogen(${target} "${_src}")
  string(REGEX REPLACE "^src/" "" _rel ${dir})
  set(_root ${CMAKE_BINARY_DIR}/include/${target})
  get_filename_component(_parent ${_root}/${_rel} DIRECTORY)
  file(MAKE_DIRECTORY ${_parent})
  if(NOT EXISTS ${_root}/${_rel})
    file(CREATE_LINK ${CMAKE_SOURCE_DIR}/${dir} ${_root}/${_rel} SYMBOLIC)
  endif()
  target_include_directories(${target} PUBLIC ${_root})
  target_link_libraries(${target} PUBLIC ${ARG_DEPS})
  target_compile_options(${target} PRIVATE -Wall -Wextra)
  if(FOLIOARK_SANITIZE AND target IN_LIST FOLIOARK_SANITIZE_OPTIMIZED)
    target_compile_options(${target} PRIVATE -O1)
  endif()
  folioark_use_pch(${target})
endfunction()

# A subsystem library, made only once its folder holds sources.
function(folioark_subsystem target dir)
  file(GLOB _any CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${dir}/*.cpp)
  if(_any)
    folioark_library(${target} ${dir} ${ARGN})
    set_property(GLOBAL APPEND PROPERTY FOLIOARK_SUBSYSTEM_LIBS ${target})
  endif()
endfunction()

# One test program per test folder: every .cpp in it, linked with the libraries it tests and the test
# support it needs (folioark_testcore, or folioark_testdb for a program that uses the database).
function(folioark_test dir)
  cmake_parse_arguments(ARG "" "" "LIBS" ${ARGN})
  file(GLOB _src CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${dir}/*.cpp)
  if(NOT _src)
    return()
  endif()
  string(REPLACE "tests/" "" _name ${dir})
  string(REPLACE "/" "_" _name ${_name})
  set(_target test_${_name})
  if("folioark_testdb" IN_LIST ARG_LIBS)
    list(APPEND _src ${FOLIOARK_TEST_MAIN_DB})
  else()
    list(APPEND _src ${FOLIOARK_TEST_MAIN_CORE})
  endif()
  add_executable(${_target} ${_src})
  folioark_refresh_autogen(${_target} "${_src}")
  target_link_libraries(${_target} PRIVATE ${ARG_LIBS})
  folioark_test_build(${_target})
  set_target_properties(${_target} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  set_property(GLOBAL APPEND PROPERTY FOLIOARK_TEST_PROGRAMS ${_target})
  add_test(NAME ${_target} COMMAND ${_target})
  set_tests_properties(${_target} PROPERTIES
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen;FOLIOARK_SOURCE_DIR=${CMAKE_SOURCE_DIR};FOLIOARK_BIN_DIR=${CMAKE_BINARY_DIR}/programs;${FOLIOARK_SANITIZER_ENV}"
    TIMEOUT 900)
endfunction()
