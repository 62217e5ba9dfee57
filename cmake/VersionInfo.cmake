# The module's version strings, for the version section of the Linux module and the VERSIONINFO
# resource of the Windows DLL alike. The version numbers come from the project version alone.
set(LINTOR_COMPANY_NAME "Kelvo" CACHE STRING "Maker named in the version information")
set(LINTOR_PRODUCT_NAME "Kelvo Lintor" CACHE STRING "Product name of the version information")
set(LINTOR_FILE_DESCRIPTION "Kelvo Lintor Spell Checker (German-Germany)" CACHE STRING
    "Module description; the review window's title")
set(LINTOR_LEGAL_COPYRIGHT "" CACHE STRING
    "Fixed copyright line; when empty the About box fills the template with the current year")
set(LINTOR_COMMENTS "" CACHE STRING "Comments of the version information (the About box's tab)")

# English (United States), Unicode.
set(LINTOR_VERSION_LANGUAGE 0x0409)
set(LINTOR_VERSION_CODEPAGE 0x04B0)
set(LINTOR_VERSION_TRANSLATION 040904B0)
foreach(part MINOR PATCH TWEAK)
  set(LINTOR_VERSION_${part} ${PROJECT_VERSION_${part}})
  if("${LINTOR_VERSION_${part}}" STREQUAL "")
    set(LINTOR_VERSION_${part} 0)
  endif()
endforeach()
set(LINTOR_FILE_VERSION
    "${PROJECT_VERSION_MAJOR}.${LINTOR_VERSION_MINOR}.${LINTOR_VERSION_PATCH}.${LINTOR_VERSION_TWEAK}")
set(LINTOR_INTERNAL_NAME "LintorQASpellerH_de_DE")
set(LINTOR_ORIGINAL_FILE_NAME "LintorQASpellerH_de_DE${CMAKE_SHARED_MODULE_SUFFIX}")
