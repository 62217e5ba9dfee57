# libxlsxwriter for the Windows build, from the sources of Debian's source package (scripts/
# windows fetches them) over the MinGW-w64 zlib; the target stands in for the pkg-config one.
set(LINTOR_XLSXWRITER_SOURCE_DIR "" CACHE PATH "The unpacked libxlsxwriter source package")
set(dir ${LINTOR_XLSXWRITER_SOURCE_DIR})
if(NOT EXISTS ${dir}/include/xlsxwriter.h)
  message(FATAL_ERROR "LINTOR_XLSXWRITER_SOURCE_DIR must name the unpacked libxlsxwriter "
                      "sources (apt-get source libxlsxwriter; scripts/windows does it)")
endif()
# Linked in, so that the DLL needs no zlib DLL.
set(ZLIB_USE_STATIC_LIBS ON)
find_package(ZLIB REQUIRED)
file(GLOB xlsxwriter_sources ${dir}/src/*.c)
list(APPEND xlsxwriter_sources ${dir}/third_party/minizip/ioapi.c ${dir}/third_party/minizip/zip.c
     ${dir}/third_party/minizip/iowin32.c ${dir}/third_party/tmpfileplus/tmpfileplus.c
     ${dir}/third_party/md5/md5.c)
add_library(lintor_xlsxwriter STATIC ${xlsxwriter_sources})
# Their code, their warnings.
target_compile_options(lintor_xlsxwriter PRIVATE -w)
target_compile_definitions(lintor_xlsxwriter PRIVATE NOCRYPT NOUNCRYPT)
target_include_directories(lintor_xlsxwriter PUBLIC ${dir}/include)
target_link_libraries(lintor_xlsxwriter PUBLIC ZLIB::ZLIB)
add_library(PkgConfig::XLSXWRITER ALIAS lintor_xlsxwriter)
