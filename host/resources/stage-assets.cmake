# Gathers everything the binary carries into one folder and lists it for
# glib-compile-resources: the interface (ui/: its page, styles and catalogues,
# and its modules as the bundle bundle-ui.mjs builds, never the modules one by
# one), PDF.js from node_modules under
# ui/vendor/pdfjs/ (its modern build: WebKitGTK 2.50 runs it, and it starts with
# less work than the legacy one), pdf-lib's one-file build under ui/vendor/pdf-lib/
# (a copy of a document with its highlights as annotations, loaded only then), and
# the shell's own files (the page bridge, the icon).
# Run with: cmake -DUI_DIR= -DPDFJS_DIR= -DPDFLIB_DIR= -DSHELL_FILES= -DOUT_DIR= -DNODE= -DMAPS_DIR= -P stage-assets.cmake

if(NOT EXISTS "${PDFJS_DIR}/build/pdf.min.mjs")
  message(FATAL_ERROR "PDF.js not found in ${PDFJS_DIR}: run 'npm ci' first (scripts/setup.sh does).")
endif()

if(NOT EXISTS "${PDFLIB_DIR}/dist/pdf-lib.esm.min.js")
  message(FATAL_ERROR "pdf-lib not found in ${PDFLIB_DIR}: run 'npm ci' first (scripts/setup.sh does).")
endif()

file(REMOVE_RECURSE "${OUT_DIR}/ui" "${OUT_DIR}/shell")
file(COPY "${UI_DIR}/" DESTINATION "${OUT_DIR}/ui" PATTERN "vendor" EXCLUDE PATTERN "*.js" EXCLUDE)
# The folders that held only modules are left empty.
file(GLOB staged_folders LIST_DIRECTORIES true "${OUT_DIR}/ui/*")
foreach(folder ${staged_folders})
  file(GLOB_RECURSE inside "${folder}/*")
  if(IS_DIRECTORY "${folder}" AND NOT inside)
    file(REMOVE_RECURSE "${folder}")
  endif()
endforeach()
execute_process(COMMAND "${NODE}" "${CMAKE_CURRENT_LIST_DIR}/bundle-ui.mjs" "${UI_DIR}" "${OUT_DIR}/ui" "${MAPS_DIR}"
                RESULT_VARIABLE bundled)
if(NOT bundled EQUAL 0)
  message(FATAL_ERROR "Bundling the interface failed (node bundle-ui.mjs): run 'npm ci' if esbuild is missing.")
endif()
set(vendor "${OUT_DIR}/ui/vendor/pdfjs")
file(COPY "${PDFJS_DIR}/build/pdf.min.mjs" DESTINATION "${vendor}")

# The worker's ChunkedStream (a range-read file) takes its whole-file array
# from ui/document/file-memory.js, which pdf-worker.js loads first: a plain array
# of that size is filled with zeros when the process has freed one before.
file(READ "${PDFJS_DIR}/build/pdf.worker.min.mjs" worker)
set(chunked_class "class ChunkedStream extends Stream{")
set(plain_array "super(new Uint8Array(")
string(FIND "${worker}" "${chunked_class}" class_at)
if(class_at EQUAL -1)
  message(FATAL_ERROR "PDF.js's worker has no '${chunked_class}': see ui/document/file-memory.js")
endif()
string(SUBSTRING "${worker}" ${class_at} 400 class_head)
string(FIND "${class_head}" "${plain_array}" array_at)
if(array_at EQUAL -1)
  message(FATAL_ERROR "PDF.js's ChunkedStream no longer starts with '${plain_array}': see ui/document/file-memory.js")
endif()
math(EXPR array_at "${class_at} + ${array_at}")
string(LENGTH "${plain_array}" array_length)
math(EXPR rest_at "${array_at} + ${array_length}")
string(SUBSTRING "${worker}" 0 ${array_at} before)
string(SUBSTRING "${worker}" ${rest_at} -1 after)
file(WRITE "${vendor}/pdf.worker.min.mjs"
     "${before}super(globalThis.lirrowChunkedFileBytes(${after}")
foreach(folder cmaps standard_fonts wasm)
  file(COPY "${PDFJS_DIR}/${folder}/" DESTINATION "${vendor}/${folder}"
       PATTERN "LICENSE*" EXCLUDE PATTERN "quickjs*" EXCLUDE)
endforeach()
file(COPY "${PDFLIB_DIR}/dist/pdf-lib.esm.min.js" DESTINATION "${OUT_DIR}/ui/vendor/pdf-lib")
string(REPLACE "|" ";" shell_files "${SHELL_FILES}")
file(COPY ${shell_files} DESTINATION "${OUT_DIR}/shell")

file(GLOB_RECURSE staged RELATIVE "${OUT_DIR}" "${OUT_DIR}/ui/*" "${OUT_DIR}/shell/*")
list(SORT staged)
set(xml "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<gresources>\n  <gresource prefix=\"/com/quenby/app\">\n")
foreach(f ${staged})
  string(APPEND xml "    <file>${f}</file>\n")
endforeach()
string(APPEND xml "  </gresource>\n</gresources>\n")
file(WRITE "${OUT_DIR}/lirrow.gresource.xml" "${xml}")
