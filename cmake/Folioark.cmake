option(FOLIOARK_PCH "Precompile the common Qt headers once for every target" ON)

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

function(folioark_use_pch target)
  if(FOLIOARK_PCH)
    target_precompile_headers(${target} REUSE_FROM folioark_pch)
  endif()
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
  target_compile_options(${_target} PRIVATE -Wall -Wextra)
  folioark_use_pch(${_target})
  set_target_properties(${_target} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  add_test(NAME ${_target} COMMAND ${_target})
  set_tests_properties(${_target} PROPERTIES
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen;FOLIOARK_SOURCE_DIR=${CMAKE_SOURCE_DIR};FOLIOARK_BIN_DIR=${CMAKE_BINARY_DIR}/bin"
    TIMEOUT 900)
endfunction()
