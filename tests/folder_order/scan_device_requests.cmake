# Reads every source and header of src/ outside the device object's folder
# (src/device) and the link below it (src/link), and refuses what only the
# device object and its request modules may do:
#   - send a frame of its own (a call of `SendMessage`, or `frame::build`);
#   - lay out a frame's header (an assignment to its opcode or data length
#     position);
#   - define an opcode: a named constant `kOp...` or `...Opcode...` given a
#     number. The opcodes are named once, in src/device/device_opcodes.h.
# A feature asks the device through the device object's requests
# (device/device_exchange.h and the named requests beside it).
cmake_minimum_required(VERSION 3.25)

set(own_folders device link)
set(opcode_constant "^[ \t]*((inline|static|constexpr|const)[ \t]+)*[A-Za-z_][A-Za-z0-9_:]*[ \t]+(k(Op[A-Z0-9][A-Za-z0-9_]*|[A-Za-z0-9_]*Opcode[A-Za-z0-9_]*))[ \t]*(=|<lb>|{)[ \t]*[0-9]")

file(GLOB_RECURSE files RELATIVE ${SOURCE_DIR}/src ${SOURCE_DIR}/src/*.h ${SOURCE_DIR}/src/*.cpp)
set(faults)
foreach(file IN LISTS files)
  string(REGEX REPLACE "/.*" "" folder "${file}")
  if(folder IN_LIST own_folders)
    continue()
  endif()
  file(READ ${SOURCE_DIR}/src/${file} content)
  string(REPLACE ";" "<semicolon>" content "${content}")
  string(REPLACE "[" "<lb>" content "${content}")
  string(REPLACE "]" "<rb>" content "${content}")
  string(REPLACE "\n" ";" lines "${content}")
  set(n 0)
  foreach(line IN LISTS lines)
    math(EXPR n "${n} + 1")
    # Comments say what a request carries: only code counts.
    string(REGEX REPLACE "//.*" "" code "${line}")
    if(code MATCHES "(^|[^A-Za-z0-9_])SendMessage[ \t]*\\(")
      list(APPEND faults "src/${file}:${n}: a request sent past the device object (SendMessage)")
    elseif(code MATCHES "frame::build[ \t]*\\(")
      list(APPEND faults "src/${file}:${n}: a frame built past the device object (frame::build)")
    elseif(code MATCHES "<lb>[ \t]*frame::kPos(Opcode|DataLength)[ \t]*<rb>[ \t]*=[^=]")
      list(APPEND faults "src/${file}:${n}: a frame's header laid out past the device object")
    elseif(code MATCHES "${opcode_constant}")
      list(APPEND faults "src/${file}:${n}: the opcode ${CMAKE_MATCH_3} defined past the opcode table (use opcode:: of device/device_opcodes.h)")
    endif()
  endforeach()
endforeach()

if(faults)
  list(JOIN faults "\n" text)
  message(FATAL_ERROR "Device requests built outside the device object:\n${text}")
endif()
message(STATUS "Every request is built by the device object.")
