# Reads every slot the program context holds (each is declared by a type with
# `using Value = ...;`) and refuses a new home for program-wide values. A slot
# holds either
#   - one of the typed objects of program-wide values (the program session,
#     the program's files, the options, the link's state), declared only in
#     src/platform/app/program_state.cpp beside their headers, or
#   - an object the context owns or an upward service, held by
#     std::shared_ptr or std::unique_ptr (an interface, the link, the view
#     list, the device object).
# A value of any other kind (a number, a text, a list, a function, a bare
# pointer) belongs in one of the typed objects: add a member there, and keep
# the name the code uses as a thin read of it.
cmake_minimum_required(VERSION 3.25)

set(typed_state_home platform/app/program_state.cpp)
# Service slots held otherwise: the registry's pointer (the main window owns
# its registry). The list only shrinks.
set(function_services
  "shell/screen_forms.cpp:WindowRegistry*")

file(GLOB_RECURSE files RELATIVE ${SOURCE_DIR}/src ${SOURCE_DIR}/src/*.h ${SOURCE_DIR}/src/*.cpp)
set(faults)
foreach(file IN LISTS files)
  file(STRINGS ${SOURCE_DIR}/src/${file} lines REGEX "^[ \t]*using[ \t]+Value[ \t]*=")
  foreach(line IN LISTS lines)
    string(REGEX REPLACE "^[ \t]*using[ \t]+Value[ \t]*=[ \t]*(.*);.*$" "\\1" value "${line}")
    if(file STREQUAL typed_state_home)
      continue()
    endif()
    if(value MATCHES "^std::(shared_ptr|unique_ptr)<")
      continue()
    endif()
    if("${file}:${value}" IN_LIST function_services)
      continue()
    endif()
    list(APPEND faults "src/${file}: a context slot holding \"${value}\"")
  endforeach()
endforeach()

if(faults)
  list(JOIN faults "\n  " text)
  message(FATAL_ERROR "Program-wide values live in the typed objects of src/platform/app (program_session.h, "
    "program_files.h, program_options.h, link_state.h); a context slot elsewhere holds an object or a service "
    "interface by std::shared_ptr or std::unique_ptr. Found:\n  ${text}")
endif()
