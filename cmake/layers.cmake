# The layers, enforced by the compiler. Sources include each other by folder ("ui/TForm.h"), so an
# include path of the repository root would let any file include any other. Instead each library
# exports an include folder of its own that holds one entry, a link to its source folder: a file
# can then include its own library's headers and those of the libraries it links, and an include
# of a higher layer (or of one beside it) fails to compile.
#
#   fanlet_layer(<target> <folder>)
function(fanlet_layer target folder)
  set(root "${CMAKE_BINARY_DIR}/layers/${folder}")
  set(link "${root}/${folder}")
  if(NOT IS_SYMLINK "${link}")
    file(MAKE_DIRECTORY "${root}")
    file(CREATE_LINK "${CMAKE_SOURCE_DIR}/${folder}" "${link}" RESULT failed SYMBOLIC)
    if(failed)
      # Windows gives symbolic links to administrators and developer mode only: the build still
      # works there, without the check.
      message(WARNING "Layers not enforced: cannot link ${link} (${failed})")
      set(root "${CMAKE_SOURCE_DIR}")
    endif()
  endif()
  target_include_directories(${target} PUBLIC "${root}")
endfunction()
