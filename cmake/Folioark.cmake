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

# One static library per source folder: every .cpp in the folder except main.cpp.
function(folioark_library target dir)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  file(GLOB _src CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${dir}/*.cpp ${CMAKE_SOURCE_DIR}/${dir}/*.h
       ${CMAKE_SOURCE_DIR}/${dir}/*.qrc)
  list(FILTER _src EXCLUDE REGEX "/main\\.cpp$")
  add_library(${target} STATIC ${_src})
  folioark_refresh_autogen(${target} "${_src}")
  target_include_directories(${target} PUBLIC ${CMAKE_SOURCE_DIR}/${dir})
  target_link_libraries(${target} PUBLIC ${ARG_DEPS})
  target_compile_options(${target} PRIVATE -Wall -Wextra)
  target_precompile_headers(${target} PRIVATE ${CMAKE_SOURCE_DIR}/cmake/pch.h)
endfunction()

# One test program per test folder: every .cpp in it, linked with all libraries and the test support.
function(folioark_test_dir dir)
  file(GLOB _src CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${dir}/*.cpp)
  if(NOT _src)
    return()
  endif()
  string(REPLACE "tests/" "" _name ${dir})
  string(REPLACE "/" "_" _name ${_name})
  set(_target test_${_name})
  add_executable(${_target} ${_src})
  folioark_refresh_autogen(${_target} "${_src}")
  target_link_libraries(${_target} PRIVATE folioark_testsupport)
  target_compile_options(${_target} PRIVATE -Wall -Wextra)
  target_precompile_headers(${_target} REUSE_FROM folioark_testsupport)
  set_target_properties(${_target} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  add_test(NAME ${_target} COMMAND ${_target})
  set_tests_properties(${_target} PROPERTIES
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen;FOLIOARK_SOURCE_DIR=${CMAKE_SOURCE_DIR};FOLIOARK_BIN_DIR=${CMAKE_BINARY_DIR}/bin"
    TIMEOUT 900)
endfunction()
