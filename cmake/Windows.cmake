# The 32-bit Windows build (cmake/mingw-w64-i686.cmake): everything the plug-in DLL is made of,
# the engine DLL built from the Hunspell sources, and the test host run under Wine.
if(NOT CMAKE_SIZEOF_VOID_P EQUAL 4)
  message(FATAL_ERROR "The Windows build is for 32-bit hosts: use cmake/mingw-w64-i686.cmake")
endif()

# No runtime DLLs beside the system's: the C and C++ runtimes and the thread library are linked
# into each module.
add_link_options(-static -static-libgcc -static-libstdc++)

enable_testing()

include(cmake/WindowsXlsxWriter.cmake)

lintor_add_product_folders()
add_subdirectory(tests/qahost)

include(cmake/Install.cmake)
