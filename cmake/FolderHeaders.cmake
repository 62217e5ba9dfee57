# Each product library exposes the headers of its own folder only, still named "lang/USegment.h":
# every folder of src/ gets an include root of its own in the build tree, holding one forwarding
# header per header directly in the folder. A target so reaches the folders of the libraries it
# links and nothing else; subfolders (the engine library, the Win32 services) stay private.
set(LINTOR_FOLDER_HEADERS_DIR ${PROJECT_BINARY_DIR}/folder-headers)

# lintor_folder_headers(TARGET FOLDER...): TARGET exposes the headers of src/FOLDER as
# "FOLDER/Name.h" to itself and to whatever links it.
function(lintor_folder_headers target)
  foreach(folder ${ARGN})
    set(root ${LINTOR_FOLDER_HEADERS_DIR}/${folder})
    get_property(written GLOBAL PROPERTY LINTOR_FOLDER_HEADERS_${folder})
    if(NOT written)
      file(GLOB headers CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/src/${folder}/*.h)
      set(forwards)
      foreach(header ${headers})
        get_filename_component(name ${header} NAME)
        list(APPEND forwards ${root}/${folder}/${name})
        # Written only when changed, so that a new configure rebuilds nothing.
        file(CONFIGURE OUTPUT ${root}/${folder}/${name} CONTENT "#include \"${header}\"\n")
      endforeach()
      # A header removed from the folder leaves no forward behind.
      file(GLOB stale ${root}/${folder}/*.h)
      foreach(forward ${stale})
        if(NOT forward IN_LIST forwards)
          file(REMOVE ${forward})
        endif()
      endforeach()
      set_property(GLOBAL PROPERTY LINTOR_FOLDER_HEADERS_${folder} TRUE)
    endif()
    target_include_directories(${target} PUBLIC ${root})
  endforeach()
endfunction()
