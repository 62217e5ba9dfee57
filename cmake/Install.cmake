# cmake --install and cpack -G DEB. lintor goes to bin/; the module, its engine library and the
# dictionary to LINTOR_INSTALL_MODULE_DIR, where the module finds the engine and its dictionary
# beside itself. A build without one of the targets (no host, no engine library of its own)
# installs the others.

# A Windows host takes a plug-in's files from one folder: there they go to the prefix itself.
if(WIN32)
  set(LINTOR_INSTALL_MODULE_DIR .)
endif()

if(TARGET lintor)
  install(TARGETS lintor RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
endif()
foreach(target LintorQASpellerH_de_DE hunspelldll)
  if(TARGET ${target})
    install(TARGETS ${target}
            LIBRARY DESTINATION ${LINTOR_INSTALL_MODULE_DIR}
            RUNTIME DESTINATION ${LINTOR_INSTALL_MODULE_DIR}
            ARCHIVE DESTINATION ${LINTOR_INSTALL_MODULE_DIR} EXCLUDE_FROM_ALL)
  endif()
endforeach()

# The system's dictionary package is linked, so that the package depends on it and its
# updates reach the checker; a dictionary from anywhere else is copied.
set(LINTOR_SYSTEM_DICTIONARY_DIR /usr/share/hunspell)
if(DEFINED LINTOR_DICTIONARY_SOURCE)
  get_filename_component(dictionarySource ${LINTOR_DICTIONARY_SOURCE} ABSOLUTE)
  foreach(ext aff dic)
    set(file ${dictionarySource}/de_DE.${ext})
    if(dictionarySource STREQUAL LINTOR_SYSTEM_DICTIONARY_DIR AND NOT WIN32)
      set(link ${CMAKE_BINARY_DIR}/install-links/de_DE.${ext})
      file(MAKE_DIRECTORY ${CMAKE_BINARY_DIR}/install-links)
      file(CREATE_LINK ${file} ${link} SYMBOLIC)
      install(FILES ${link} DESTINATION ${LINTOR_INSTALL_MODULE_DIR})
      set(LINTOR_PACKAGE_DICTIONARY_DEPENDS hunspell-de-de)
    else()
      install(FILES ${file} DESTINATION ${LINTOR_INSTALL_MODULE_DIR})
    endif()
  endforeach()
endif()

# The Windows build installs one folder, for the host's plug-in folder, and builds no package.
if(WIN32)
  return()
endif()

set(CPACK_PACKAGE_NAME lintor)
set(CPACK_PACKAGE_VENDOR Kelvo)
set(CPACK_PACKAGE_CONTACT "Lintor developers <lintor@example.org>" CACHE STRING
    "Maintainer of the Debian package")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
    "German spell-check plug-in for translation quality-assurance hosts")
set(CPACK_PACKAGE_DESCRIPTION
    "The plug-in module LintorQASpellerH_de_DE with its engine library and the de_DE "
    "dictionary, and lintor, a host program that checks XLIFF, TMX, PO and TSV files with it.")
string(JOIN "" CPACK_PACKAGE_DESCRIPTION ${CPACK_PACKAGE_DESCRIPTION})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION text)
# The libraries the files link come from dpkg-shlibdeps; what is loaded at run time is named:
# the dictionary when linked, and Qt's platform plug-ins for the review window.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
string(JOIN ", " CPACK_DEBIAN_PACKAGE_DEPENDS ${LINTOR_PACKAGE_DICTIONARY_DEPENDS} qt6-qpa-plugins)
include(CPack)
