# Writes the version numbers and the ten version strings into an executable at build time, from the
# one project version.
function(folioark_version_info target description comments)
  set(FV_COMPANY "Haneulsoft")
  set(FV_DESCRIPTION "${description}")
  set(FV_VERSION "${FOLIOARK_VERSION_MAJOR}.${FOLIOARK_VERSION_MINOR}.${FOLIOARK_VERSION_RELEASE}.${FOLIOARK_VERSION_BUILD}")
  set(FV_INTERNAL "${target}")
  set(FV_COPYRIGHT "Copyright (C) Haneulsoft")
  set(FV_TRADEMARKS "Folioark")
  set(FV_ORIGINAL "${target}${CMAKE_EXECUTABLE_SUFFIX}")
  set(FV_PRODUCT "Folioark")
  set(FV_COMMENTS "${comments}")
  set(_out ${CMAKE_BINARY_DIR}/generated/${target}_version_block.cpp)
  configure_file(${CMAKE_SOURCE_DIR}/cmake/version_block.cpp.in ${_out} @ONLY)
  target_sources(${target} PRIVATE ${_out})
  # A few bytes of data: loading the precompiled header would cost far more than compiling it.
  set_source_files_properties(${_out} PROPERTIES SKIP_PRECOMPILE_HEADERS ON)
endfunction()
