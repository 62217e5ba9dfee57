# The version strings of the plug-in module. The version numbers are the project version; the
# fourth, the build number, is LINTOR_BUILD_NUMBER.
set(LINTOR_BUILD_NUMBER 0 CACHE STRING "Build number: the fourth part of the module's version")
set(LINTOR_VERSION_NUMBERS
    ${PROJECT_VERSION_MAJOR} ${PROJECT_VERSION_MINOR} ${PROJECT_VERSION_PATCH} ${LINTOR_BUILD_NUMBER})
string(JOIN "." LINTOR_FILE_VERSION ${LINTOR_VERSION_NUMBERS})
string(JOIN "," LINTOR_FILE_VERSION_COMMAS ${LINTOR_VERSION_NUMBERS})

set(LINTOR_COMPANY_NAME "Kelvo")
set(LINTOR_FILE_DESCRIPTION "Kelvo Lintor Spell Checker (German-Germany)")
set(LINTOR_INTERNAL_NAME "LintorQASpellerH_de_DE")
set(LINTOR_LEGAL_COPYRIGHT "")
set(LINTOR_PRODUCT_NAME "Kelvo Lintor Spell Checker")
set(LINTOR_PRODUCT_VERSION "${LINTOR_FILE_VERSION}")
set(LINTOR_COMMENTS "")
