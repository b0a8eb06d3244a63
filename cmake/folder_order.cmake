# The order of the program's folders, kept by the build: each folder's library
# links only the folders below it, and its include path shows it only itself
# and the folders below it, so that an include of a folder above fails to
# compile instead of quietly knotting the folders together.
#
# Headers are included by folder ("link/frm_comm.h"), the platform's by its
# part ("runtime/error.h"). The platform's folder is on every target's path;
# every other folder's library gets, instead of the whole source folder, a
# folder in the build tree holding links to the folders it may see.

include(${CMAKE_CURRENT_LIST_DIR}/folder_order_lists.cmake)

# Feature folders use each other only along the declared graph of
# cmake/folder_order_lists.cmake: a feature folder's include path shows the
# feature folders it uses, and configure refuses a cycle.
#
# Above the features, the composition (and the program, and the tests, the
# simulator's tests, benchmarks and fuzz targets) sees every folder.
add_library(vantrel_whole_source INTERFACE)
target_include_directories(vantrel_whole_source INTERFACE ${PROJECT_SOURCE_DIR}/src)

set(VANTREL_FOLDER_INCLUDES ${PROJECT_BINARY_DIR}/folder_includes)

# Gives `target` the include path of `folder`: made anew at every configure,
# so a folder or header taken off a list is no longer seen.
function(vantrel_folder_includes target folder)
  set(dir ${VANTREL_FOLDER_INCLUDES}/${folder})
  # Links are removed, never followed: the sources they point to stay.
  file(REMOVE_RECURSE ${dir})
  file(MAKE_DIRECTORY ${dir})
  vantrel_folders_seen_by(${folder} seen)
  foreach(f IN LISTS seen)
    file(CREATE_LINK ${PROJECT_SOURCE_DIR}/src/${f} ${dir}/${f} SYMBOLIC)
  endforeach()
  if(folder IN_LIST VANTREL_FEATURE_FOLDERS)
    file(MAKE_DIRECTORY ${dir}/shell)
    foreach(h IN LISTS VANTREL_SHELL_HEADERS_FOR_FEATURES)
      if(NOT EXISTS ${PROJECT_SOURCE_DIR}/src/shell/${h})
        message(FATAL_ERROR "src/shell/${h}, listed for the feature folders in cmake/folder_order_lists.cmake, is gone")
      endif()
      file(CREATE_LINK ${PROJECT_SOURCE_DIR}/src/shell/${h} ${dir}/shell/${h} SYMBOLIC)
    endforeach()
  endif()
  target_include_directories(${target} PRIVATE ${dir})
endfunction()

# Checks that every folder of src/ with a library has its place in the order,
# that each folder library links no folder at or above its own, and gives each
# its include path. Called once, after every folder is added.
function(vantrel_keep_folder_order)
  vantrel_check_feature_graph()
  set(ranked ${VANTREL_FOLDER_ORDER} ${VANTREL_FEATURE_FOLDERS} composition)
  file(GLOB folders LIST_DIRECTORIES true RELATIVE ${PROJECT_SOURCE_DIR}/src ${PROJECT_SOURCE_DIR}/src/*)
  foreach(folder IN LISTS folders)
    if(TARGET vantrel_${folder} AND NOT folder IN_LIST ranked)
      message(FATAL_ERROR "src/${folder} has no place in the order of folders (cmake/folder_order_lists.cmake)")
    endif()
  endforeach()

  list(LENGTH VANTREL_FOLDER_ORDER feature_rank)
  math(EXPR composition_rank "${feature_rank} + 1")
  foreach(folder IN LISTS ranked)
    if(NOT TARGET vantrel_${folder})
      message(FATAL_ERROR "src/${folder} in the order of folders builds no vantrel_${folder}")
    endif()
    list(FIND VANTREL_FOLDER_ORDER ${folder} rank)
    if(rank LESS 0)
      if(folder STREQUAL "composition")
        set(rank ${composition_rank})
      else()
        set(rank ${feature_rank})
      endif()
    endif()
    get_target_property(direct vantrel_${folder} LINK_LIBRARIES)
    get_target_property(interface vantrel_${folder} INTERFACE_LINK_LIBRARIES)
    foreach(lib IN LISTS direct interface)
      if(NOT lib MATCHES "^vantrel_(.+)$")
        continue()
      endif()
      set(other ${CMAKE_MATCH_1})
      if(NOT other IN_LIST ranked)
        continue()
      endif()
      # A feature folder links the feature folders it declares it uses.
      if(folder IN_LIST VANTREL_FEATURE_FOLDERS AND other IN_LIST VANTREL_FEATURE_FOLDERS)
        vantrel_feature_folders_used_by(${folder} used)
        if(other IN_LIST used)
          continue()
        endif()
        message(FATAL_ERROR "vantrel_${folder} links vantrel_${other}, a feature folder it does not declare "
          "it uses (VANTREL_FEATURE_USES_${folder} in cmake/folder_order_lists.cmake)")
      endif()
      list(FIND VANTREL_FOLDER_ORDER ${other} other_rank)
      if(other_rank LESS 0)
        if(other STREQUAL "composition")
          set(other_rank ${composition_rank})
        else()
          set(other_rank ${feature_rank})
        endif()
      endif()
      if(NOT other_rank LESS rank)
        message(FATAL_ERROR "vantrel_${folder} links vantrel_${other}: a folder links only the folders below it "
          "(cmake/folder_order.cmake)")
      endif()
    endforeach()
    if(NOT folder MATCHES "^(platform|composition)$")
      vantrel_folder_includes(vantrel_${folder} ${folder})
    endif()
  endforeach()
endfunction()
