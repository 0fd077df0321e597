# sondrel_add_folders(): adds every folder beside the calling CMakeLists.txt that has a
# CMakeLists.txt of its own. tests/, bench/ and tools/ keep one folder per area this way.
function(sondrel_add_folders)
  file(GLOB entries LIST_DIRECTORIES true CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*)
  foreach(dir IN LISTS entries)
    if(IS_DIRECTORY ${dir} AND EXISTS ${dir}/CMakeLists.txt)
      add_subdirectory(${dir})
    endif()
  endforeach()
endfunction()
