# The order of the program's folders, as lists: which folder may see which.
# Read by the build (cmake/folder_order.cmake) and by the tests' scan of every
# include; kept free of targets so that a script can read it too.

# From the bottom up; each of these sees itself and every folder before it.
set(VANTREL_FOLDER_ORDER platform link dictionary device directory views formkit shell)

# The feature folders stand side by side above the shell: each sees itself,
# the folders below the shell, and of the shell only the headers listed next.
set(VANTREL_FEATURE_FOLDERS rtunet tree forms transfer security collect history logview linkmonitor fst reports displays firmware devfiles)

# Which feature folders each feature folder may use, one list per folder
# (VANTREL_FEATURE_USES_<folder>, empty when it uses none). The uses form an
# acyclic graph: shared feature code stays in the feature that owns it, and a
# folder that uses it says so here. A folder also sees what the folders it
# uses see, since their headers include their own uses.
# The radio module panel shows the radio's power and keeps the network's
# commissioned devices as the RTU network's window does.
set(VANTREL_FEATURE_USES_tree rtunet)
set(VANTREL_FEATURE_USES_rtunet)
set(VANTREL_FEATURE_USES_forms)
# The save and download ask the FST editor for an FST's text and code; the
# save checks the keypad display image it moves with the image reader.
set(VANTREL_FEATURE_USES_transfer fst displays)
set(VANTREL_FEATURE_USES_security)
set(VANTREL_FEATURE_USES_collect)
set(VANTREL_FEATURE_USES_history)
# The log viewers report errors as the archive setup's windows do.
set(VANTREL_FEATURE_USES_logview history)
set(VANTREL_FEATURE_USES_linkmonitor)
set(VANTREL_FEATURE_USES_fst)
# The custom EFM report lays out its design in a display window of its own.
set(VANTREL_FEATURE_USES_reports displays)
# The LCD display form of the older series opens as the point forms do.
set(VANTREL_FEATURE_USES_displays forms)
# The CPU update saves the configuration before it and restores it after.
set(VANTREL_FEATURE_USES_firmware transfer)
# The device file browser asks for the folder of a whole folder's files with
# the collection's folder picker; the Lattor collection writes its history
# files as the history viewer reads them; the 237's programming-suite kernel
# goes into the device through the small series' firmware update requests.
set(VANTREL_FEATURE_USES_devfiles collect logview firmware)

# What a feature folder may include from src/shell: the registry's public
# header (windows, commands, screen slots and routes), the program state
# features read (the menu path, the auto-scan interval, the screen access
# table), the tree window's base with the view services the shell creates
# and ends views through, the checks a feature runs on each connect, and the
# identities of the windows the shell names, and the menu items a feature
# declares.
# The registry's placeholders, remap table and menu states stay out of sight.
set(VANTREL_SHELL_HEADERS_FOR_FEATURES
  registry.h
  form_screen.h
  feature_context.h
  screen_access.h
  tree_window.h
  shell_services.h
  connect_checks.h
  window_ids.h
  menu_items.h
  popup_item_caption.h)

# Checks the graph of the feature folders' uses: every folder named is a
# feature folder, and no folder reaches itself along its uses. Stops with the
# cycle or the unknown name.
function(vantrel_check_feature_graph)
  foreach(folder IN LISTS VANTREL_FEATURE_FOLDERS)
    foreach(used IN LISTS VANTREL_FEATURE_USES_${folder})
      if(NOT used IN_LIST VANTREL_FEATURE_FOLDERS)
        message(FATAL_ERROR "feature folder ${folder} uses ${used}, which is no feature folder "
          "(cmake/folder_order_lists.cmake)")
      endif()
    endforeach()
  endforeach()
  # Walks the uses depth first from each folder, keeping the path; a folder
  # met again on its own path closes a cycle.
  foreach(start IN LISTS VANTREL_FEATURE_FOLDERS)
    set(stack "${start}")
    set(paths "${start}")
    while(stack)
      list(POP_BACK stack node)
      list(POP_BACK paths path)
      string(REPLACE ">" ";" on_path "${path}")
      foreach(used IN LISTS VANTREL_FEATURE_USES_${node})
        if(used IN_LIST on_path)
          string(REPLACE ">" " -> " shown "${path}>${used}")
          message(FATAL_ERROR "the feature folders' uses form a cycle: ${shown} "
            "(cmake/folder_order_lists.cmake)")
        endif()
        list(APPEND stack ${used})
        list(APPEND paths "${path}>${used}")
      endforeach()
    endwhile()
  endforeach()
endfunction()

# The feature folders `folder` uses, directly or through the folders it
# uses, in the order met.
function(vantrel_feature_folders_used_by folder out)
  set(found)
  set(queue ${VANTREL_FEATURE_USES_${folder}})
  while(queue)
    list(POP_FRONT queue next)
    if(NOT next IN_LIST found)
      list(APPEND found ${next})
      list(APPEND queue ${VANTREL_FEATURE_USES_${next}})
    endif()
  endwhile()
  set(${out} ${found} PARENT_SCOPE)
endfunction()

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
    vantrel_feature_folders_used_by(${folder} used)
    list(APPEND below ${used} ${folder})
  else()
    message(FATAL_ERROR "src/${folder} has no place in the order of folders (cmake/folder_order_lists.cmake)")
  endif()
  list(REMOVE_ITEM below platform)
  set(${out} ${below} PARENT_SCOPE)
endfunction()
