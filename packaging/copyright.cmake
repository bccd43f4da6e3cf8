# Writes the package's copyright file: the text about Lirrow itself, then the
# licence files that PDF.js ships with the parts built into the program.
# Run with: cmake -DTEMPLATE= -DPDFJS_DIR= -DPROJECT_VERSION= -DOUT= -P copyright.cmake

file(READ "${PDFJS_DIR}/package.json" package)
string(JSON PDFJS_VERSION GET "${package}" version)
configure_file("${TEMPLATE}" "${OUT}" @ONLY)

set(apache_heading "Apache License\n                           Version 2.0, January 2004")
set(apache_reference "[The Apache License, Version 2.0 follows here in the original file.\n On Debian systems, its complete text can be found in\n \"/usr/share/common-licenses/Apache-2.0\".]")

# The folders stage-assets.cmake builds into the program.
foreach(folder cmaps standard_fonts wasm)
  file(GLOB licences "${PDFJS_DIR}/${folder}/LICENSE*")
  list(SORT licences)
  foreach(licence ${licences})
    get_filename_component(name "${licence}" NAME)
    file(READ "${licence}" text)
    string(REGEX REPLACE "\n+$" "" text "${text}")
    # A full copy of the Apache License is left to Debian's common licences.
    string(FIND "${text}" "${apache_heading}" apache_at)
    if(apache_at GREATER -1)
      string(SUBSTRING "${text}" 0 ${apache_at} text)
      string(REGEX REPLACE "[ ]+$" "" text "${text}")
      string(APPEND text "${apache_reference}")
    endif()
    file(APPEND "${OUT}" "\n\n== ${folder}/${name}\n\n${text}\n")
  endforeach()
endforeach()
