# Reads every include of every source and header of the ordered folders and
# checks it against the order of folders: a folder includes only itself, the
# folders below it and the platform's parts; a feature folder only the listed
# headers of the shell; and no include climbs out with "../". This also finds
# a header that no file of its own folder compiles, which the compiler alone
# would let through when only a folder above it includes the header.
cmake_minimum_required(VERSION 3.25)
include(${SOURCE_DIR}/cmake/folder_order_lists.cmake)

file(GLOB platform_parts LIST_DIRECTORIES true RELATIVE ${SOURCE_DIR}/src/platform ${SOURCE_DIR}/src/platform/*)
set(faults)
foreach(folder IN LISTS VANTREL_FOLDER_ORDER VANTREL_FEATURE_FOLDERS)
  vantrel_folders_seen_by(${folder} seen)
  file(GLOB_RECURSE files RELATIVE ${SOURCE_DIR}/src ${SOURCE_DIR}/src/${folder}/*.h ${SOURCE_DIR}/src/${folder}/*.cpp)
  foreach(file IN LISTS files)
    file(STRINGS ${SOURCE_DIR}/src/${file} lines REGEX "^[ \t]*#[ \t]*include[ \t]*\"")
    foreach(line IN LISTS lines)
      string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*\"([^\"]*)\".*" "\\1" included "${line}")
      if(included MATCHES "(^|/)\\.\\./")
        list(APPEND faults "src/${file}: \"${included}\" climbs out of its folder")
        continue()
      endif()
      if(NOT included MATCHES "^([^/]+)/")
        continue()  # beside the including file
      endif()
      set(top ${CMAKE_MATCH_1})
      if(top IN_LIST platform_parts OR top IN_LIST seen)
        continue()
      endif()
      if(top STREQUAL "shell" AND folder IN_LIST VANTREL_FEATURE_FOLDERS)
        string(REGEX REPLACE "^shell/" "" header "${included}")
        if(header IN_LIST VANTREL_SHELL_HEADERS_FOR_FEATURES)
          continue()
        endif()
      endif()
      list(APPEND faults "src/${file}: \"${included}\" is not seen from src/${folder}")
    endforeach()
  endforeach()
endforeach()

# The converter plug-ins link none of the program's libraries: they include
# their own folder and, of the program, the converter interface, the two
# headers of constants (the device types, the line break) and the SQLite
# layer they link (vantrel_sqlite) alone.
set(converter_program_headers collect/efm_converter.h dictionary/device_types.h runtime/line_break.h
  sqlite/sqlite_handles.h)
file(GLOB_RECURSE converter_files RELATIVE ${SOURCE_DIR}/src ${SOURCE_DIR}/src/converters/*.h ${SOURCE_DIR}/src/converters/*.cpp)
foreach(file IN LISTS converter_files)
  file(STRINGS ${SOURCE_DIR}/src/${file} lines REGEX "^[ \t]*#[ \t]*include[ \t]*\"")
  foreach(line IN LISTS lines)
    string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*\"([^\"]*)\".*" "\\1" included "${line}")
    if(included MATCHES "(^|/)\\.\\./")
      list(APPEND faults "src/${file}: \"${included}\" climbs out of its folder")
    elseif(included MATCHES "/" AND NOT included MATCHES "^converters/" AND NOT included IN_LIST converter_program_headers)
      list(APPEND faults "src/${file}: \"${included}\" is a header of the program, which the converters do not link")
    endif()
  endforeach()
endforeach()

# The installer checks link none of the program either: they include their
# own folder alone.
file(GLOB_RECURSE installer_files RELATIVE ${SOURCE_DIR}/src ${SOURCE_DIR}/src/installer/*.h ${SOURCE_DIR}/src/installer/*.cpp)
foreach(file IN LISTS installer_files)
  file(STRINGS ${SOURCE_DIR}/src/${file} lines REGEX "^[ \t]*#[ \t]*include[ \t]*\"")
  foreach(line IN LISTS lines)
    string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*\"([^\"]*)\".*" "\\1" included "${line}")
    if(NOT included MATCHES "^installer/" OR included MATCHES "(^|/)\\.\\./")
      list(APPEND faults "src/${file}: \"${included}\" is not a header of the installer checks")
    endif()
  endforeach()
endforeach()

if(faults)
  list(JOIN faults "\n" text)
  message(FATAL_ERROR "Includes against the order of folders:\n${text}")
endif()
