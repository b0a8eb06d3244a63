# The order of the program's folders, as lists: which folder may see which.
# Read by the build (cmake/folder_order.cmake) and by the tests' scan of every
# include; kept free of targets so that a script can read it too.

# From the bottom up; each of these sees itself and every folder before it.
set(VANTREL_FOLDER_ORDER platform link dictionary device directory views formkit shell)

# The feature folders stand side by side above the shell: each sees itself,
# the folders below the shell, and of the shell only the headers listed next.
set(VANTREL_FEATURE_FOLDERS tree forms transfer security)

# What a feature folder may include from src/shell: the window and command
# registry, the program state features read (the menu path, the auto-scan
# interval, the screen access table), and the tree window's base with the
# view services the shell creates and ends views through.
set(VANTREL_SHELL_HEADERS_FOR_FEATURES
  commands.h
  screen_forms.h
  feature_context.h
  screen_access.h
  tree_window.h
  shell_services.h)

# The folders that `folder` may see, lowest first (the platform, always seen
# through its own include path, is left out).
function(vantrel_folders_seen_by folder out)
  list(FIND VANTREL_FOLDER_ORDER ${folder} rank)
  if(rank GREATER_EQUAL 0)
    list(SUBLIST VANTREL_FOLDER_ORDER 1 ${rank} below)
    list(APPEND below ${folder})
  elseif(folder IN_LIST VANTREL_FEATURE_FOLDERS)
    set(below ${VANTREL_FOLDER_ORDER})
    list(REMOVE_ITEM below platform shell)
    list(APPEND below ${folder})
  else()
    message(FATAL_ERROR "src/${folder} has no place in the order of folders (cmake/folder_order_lists.cmake)")
  endif()
  list(REMOVE_ITEM below platform)
  set(${out} ${below} PARENT_SCOPE)
endfunction()
