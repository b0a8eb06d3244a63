# Reads the shell's list of window identities (src/shell/window_ids.h) and
# refuses an identity that belongs to one feature folder: each one the shell
# holds is named by the shell's own code (its menus, toolbar, file commands,
# command line, menu states, its own windows), or by two feature folders,
# which see no list but their own and the shell's. The registry's tables
# (src/shell/screen_forms.cpp) do not count: a slot or placeholder row is no
# reason for the shell to hold an identity, since the folder that builds the
# window declares its slot. An identity that no folder names is refused too.
cmake_minimum_required(VERSION 3.25)

include(${LISTS_FILE})

set(list_file ${SOURCE_DIR}/src/shell/window_ids.h)
file(READ ${list_file} content)
string(REPLACE "\\" "" content "${content}")
string(REPLACE ";" "" content "${content}")
string(REPLACE "\n" ";" lines "${content}")
set(names)
foreach(line IN LISTS lines)
  if(line MATCHES "^[ \t]*X\\(([A-Za-z0-9_]+)\\)")
    list(APPEND names ${CMAKE_MATCH_1})
  endif()
endforeach()

# Where each identity is named: `win::name` in a source or header.
file(GLOB_RECURSE files RELATIVE ${SOURCE_DIR}/src ${SOURCE_DIR}/src/*.h ${SOURCE_DIR}/src/*.cpp)
foreach(file IN LISTS files)
  if(file STREQUAL "shell/window_ids.h" OR file STREQUAL "shell/screen_forms.cpp")
    continue()
  endif()
  string(REGEX MATCH "^[^/]+" folder "${file}")
  file(STRINGS ${SOURCE_DIR}/src/${file} uses REGEX "win::[A-Za-z0-9_]+")
  foreach(use IN LISTS uses)
    string(REGEX MATCHALL "win::[A-Za-z0-9_]+" ids "${use}")
    foreach(id IN LISTS ids)
      string(SUBSTRING "${id}" 5 -1 name)
      if(folder STREQUAL "shell")
        set(shell_names_${name} TRUE)
      elseif(folder IN_LIST VANTREL_FEATURE_FOLDERS)
        list(APPEND features_${name} ${folder})
        list(REMOVE_DUPLICATES features_${name})
      endif()
    endforeach()
  endforeach()
endforeach()

set(faults)
foreach(name IN LISTS names)
  if(shell_names_${name})
    continue()
  endif()
  list(LENGTH features_${name} count)
  if(count EQUAL 1)
    list(APPEND faults "${name} is named by src/${features_${name}} alone: declare it in src/${features_${name}}/window_ids.h")
  elseif(count EQUAL 0)
    list(APPEND faults "${name} is named by no folder")
  endif()
endforeach()

if(faults)
  list(JOIN faults "\n" text)
  message(FATAL_ERROR "The shell's list holds windows that are not the shell's (src/shell/window_ids.h):\n${text}")
endif()
list(LENGTH names count)
message(STATUS "${count} window identities in the shell's list, each named by the shell or by two feature folders.")
