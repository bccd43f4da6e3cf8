# Writes the desktop entry: the template with the program's name and tagline
# in every interface language, taken from the interface's catalogues.
# Run with: cmake -DTEMPLATE= -DLOCALES_DIR= -DAPP_ID= -DOUT= -P desktop-entry.cmake

# Catalogue ids whose desktop locale names a country too.
set(desktop_locale_zh zh_CN)
set(desktop_locale_pt pt_BR)

function(catalogue_text file key out)
  file(READ "${file}" json)
  string(JSON text GET "${json}" "${key}")
  set(${out} "${text}" PARENT_SCOPE)
endfunction()

catalogue_text("${LOCALES_DIR}/en.json" appName APP_NAME)
catalogue_text("${LOCALES_DIR}/en.json" tagline APP_COMMENT)

file(GLOB catalogues "${LOCALES_DIR}/*.json")
list(SORT catalogues)
set(names "")
set(comments "")
foreach(catalogue ${catalogues})
  get_filename_component(id "${catalogue}" NAME_WE)
  if(id STREQUAL "en")
    continue()
  endif()
  set(locale "${id}")
  if(DEFINED desktop_locale_${id})
    set(locale "${desktop_locale_${id}}")
  endif()
  catalogue_text("${catalogue}" appName name)
  catalogue_text("${catalogue}" tagline comment)
  list(APPEND names "Name[${locale}]=${name}")
  list(APPEND comments "Comment[${locale}]=${comment}")
endforeach()
list(JOIN names "\n" NAME_TRANSLATIONS)
list(JOIN comments "\n" COMMENT_TRANSLATIONS)

configure_file("${TEMPLATE}" "${OUT}" @ONLY)
