# Reads every source and header of src/ and sim/ that builds or answers a
# request (one that sends a frame, lays out its header, names the opcode
# table or answers a request in the simulator) and refuses an opcode written
# as a number where the table names it:
#   - a named integer constant whose value is an opcode's, used where an
#     opcode goes (`constexpr int kReadPointRequest = 167;` then
#     `exchange(device, kReadPointRequest, data)`);
#   - a bare opcode's number where an opcode goes (`setHandler(190, ...)`,
#     `opcode == 181`, `tx[frame::kPosOpcode] = 167`),
# a call's opcode argument on the line after the call's opening included.
# The values come from the table itself, src/device/device_opcodes.h, so an
# opcode added there is known here. Where an opcode goes: the frame's opcode
# position, a comparison or assignment with a name holding "opcode", the
# opcode argument of a request (`exchange(device, OPCODE, ...)`) and the
# first of a simulator's handler.
cmake_minimum_required(VERSION 3.25)

set(table device/device_opcodes.h)
set(frame_header link/frame.h)

# The opcode values, as the table writes them (an opcode named after a frame
# constant takes that constant's value).
file(STRINGS ${SOURCE_DIR}/src/${table} rows REGEX "^inline constexpr std::uint8_t k[A-Za-z0-9_]+ = ")
set(opcodes)
foreach(row IN LISTS rows)
  if(row MATCHES "= ([0-9]+)")
    list(APPEND opcodes ${CMAKE_MATCH_1})
  elseif(row MATCHES "= frame::(k[A-Za-z0-9_]+)" AND EXISTS ${SOURCE_DIR}/src/${frame_header})
    file(STRINGS ${SOURCE_DIR}/src/${frame_header} named REGEX "constexpr std::uint8_t ${CMAKE_MATCH_1} = [0-9]+")
    foreach(n IN LISTS named)
      string(REGEX REPLACE ".* = ([0-9]+).*" "\\1" value "${n}")
      list(APPEND opcodes ${value})
    endforeach()
  endif()
endforeach()
list(REMOVE_DUPLICATES opcodes)
if(NOT opcodes)
  message(FATAL_ERROR "No opcode found in src/${table}")
endif()
list(JOIN opcodes "|" values)

# What makes a file one that builds or answers requests.
set(builder "SendMessage[ \t]*\\(|exchange[ \t]*\\(|kPosOpcode|opcode::k|setHandler[ \t]*\\(")
# A named integer constant given a number.
set(constant "^[ \t]*((inline|static|constexpr|const)[ \t]+)+(std::)?(u?int(8|16|32|64)?_t|int|qint8|qint16|qint32|quint8|quint16|unsigned char|unsigned|char|short)[ \t]+(k[A-Za-z0-9_]*)[ \t]*(=|{)[ \t]*(0[xX][0-9A-Fa-f]+|[0-9]+)[ \t]*(}|<semicolon>)")
# Where an opcode goes, around the name or number NAME.
set(places
  "(kPosOpcode|kOpcode)[ \t]*<rb>[ \t]*\\)?[ \t]*(=|==|!=)[ \t]*NAME([^A-Za-z0-9_]|$)"
  "[A-Za-z0-9_]*[Oo]pcode[A-Za-z0-9_]*(\\([ \t]*\\))?[ \t]*(=|==|!=)[ \t]*NAME([^A-Za-z0-9_]|$)"
  "(^|[^A-Za-z0-9_])NAME[ \t]*(==|!=)[ \t]*[A-Za-z0-9_.>-]*[Oo]pcode"
  "(setHandler|handler)[ \t]*\\([ \t]*NAME[ \t]*[,)]"
  "(exchange|RtuSendMessage|[A-Za-z]*Request)[ \t]*\\([^(),]*,[ \t]*NAME[ \t]*[,)]")

macro(at_an_opcode_place name result)
  set(${result} FALSE)
  foreach(place IN LISTS places)
    string(REPLACE "NAME" "${name}" pattern "${place}")
    if(code MATCHES "${pattern}")
      set(${result} TRUE)
      break()
    endif()
  endforeach()
endmacro()

set(files)
foreach(root src sim)
  if(IS_DIRECTORY ${SOURCE_DIR}/${root})
    file(GLOB_RECURSE found RELATIVE ${SOURCE_DIR} ${SOURCE_DIR}/${root}/*.h ${SOURCE_DIR}/${root}/*.cpp)
    list(APPEND files ${found})
  endif()
endforeach()
set(faults)
foreach(file IN LISTS files)
  if(file STREQUAL "src/${table}" OR file STREQUAL "src/${frame_header}")
    continue()
  endif()
  file(READ ${SOURCE_DIR}/${file} content)
  if(NOT content MATCHES "${builder}")
    continue()
  endif()
  string(REPLACE ";" "<semicolon>" content "${content}")
  string(REPLACE "[" "<lb>" content "${content}")
  string(REPLACE "]" "<rb>" content "${content}")
  string(REPLACE "\n" ";" lines "${content}")
  # The file's constants that hold an opcode's value, by name.
  set(suspects)
  set(n 0)
  foreach(line IN LISTS lines)
    math(EXPR n "${n} + 1")
    if(line MATCHES "${constant}")
      set(name ${CMAKE_MATCH_6})
      set(value ${CMAKE_MATCH_8})
      if(value MATCHES "^0[xX]")
        math(EXPR value "${value}" OUTPUT_FORMAT DECIMAL)
      endif()
      if(value IN_LIST opcodes)
        list(APPEND suspects ${name})
        set(defined_${name} ${n})
        set(value_${name} ${value})
      endif()
    endif()
  endforeach()
  set(n 0)
  set(opened "")
  foreach(line IN LISTS lines)
    math(EXPR n "${n} + 1")
    # Comments say what a request carries: only code counts.
    string(REGEX REPLACE "//.*" "" code "${line}")
    # A call whose opcode argument begins the next line is read as one line.
    set(carried "${opened}")
    set(opened "")
    if(code MATCHES "(setHandler|handler)[ \t]*\\([ \t]*$")
      set(opened "setHandler(")
    elseif(code MATCHES "(exchange|RtuSendMessage|[A-Za-z]*Request)[ \t]*\\([^(),]*,[ \t]*$")
      set(opened "exchange(device, ")
    endif()
    if(NOT carried STREQUAL "")
      string(STRIP "${code}" code)
      set(code "${carried}${code}")
    endif()
    set(bare FALSE)
    if(NOT code MATCHES "${constant}")
      at_an_opcode_place("(${values})" bare)
    endif()
    if(bare)
      list(APPEND faults "${file}:${n}: an opcode written as its number (use opcode:: of src/${table})")
      continue()
    endif()
    foreach(name IN LISTS suspects)
      if(NOT n EQUAL defined_${name} AND code MATCHES "(^|[^A-Za-z0-9_:])${name}([^A-Za-z0-9_]|$)")
        at_an_opcode_place("${name}" used)
        if(used)
          list(APPEND faults "${file}:${n}: ${name} holds opcode ${value_${name}} (use opcode:: of src/${table})")
        endif()
      endif()
    endforeach()
  endforeach()
  foreach(name IN LISTS suspects)
    unset(defined_${name})
    unset(value_${name})
  endforeach()
endforeach()

if(faults)
  list(JOIN faults "\n" text)
  message(FATAL_ERROR "Opcodes written as numbers:\n${text}")
endif()
list(LENGTH opcodes count)
message(STATUS "Every request names its opcode from the table (${count} opcode values).")
