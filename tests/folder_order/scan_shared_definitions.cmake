# Reads every source and header of src/ and refuses a second definition of a
# helper the program defines once:
#   - the line break: rt::kCrLf of
#     src/platform/runtime/line_break.h. No other file spells the pair out, in
#     any spelling: a literal of line breaks alone ("\r\n", "\x0d\x0a",
#     "\015\012", in any wrapper), or a carriage return joined to a line feed
#     (`QString(QChar(13)) + QChar(10)`, `'\r' + '\n'`). A message's own text
#     may hold its line breaks;
#   - the device types and families of src/dictionary/device_types.h (the
#     family tests `isFlagship` and its siblings): no other function takes one
#     of their names; no other file tests a device type (`kivType`,
#     `KivType()`) against a number, nor tests any value against the very
#     numbers of a family (`t == 15 || t == 6 || t == 11`), both read from the
#     table itself;
#   - the names of the control kinds the forms name their arrays by: those of
#     src/formkit/control_arrays.h, and ui::typeName for the folders below the
#     form kit.
# A file that needs one of them under a name of its own binds the name to the
# shared one (`const QString& kOption = controlarray::kOptionButton;`).
cmake_minimum_required(VERSION 3.25)

set(line_break_home platform/runtime/line_break.h)
set(family_homes dictionary/device_types.h dictionary/device_families.h)
set(family_home dictionary/device_types.h)
set(kind_name_homes formkit/control_arrays.h platform/ui/control.cpp)
set(kind_names "TextBox|ComboBox|ListBox|CheckBox|OptionButton|Label|Frame|CommandButton|SSTab|TreeView|ListView|MSHFlexGrid|ProgressBar|DTPicker|RichTextBox|PictureBox|Image")

# A named constant given a text literal: `const QString kX = QStringLiteral("...");`,
# `constexpr const char* kX = "...";`, `const char kX[] = "...";`.
set(constant "^[ \t]*((inline|static|constexpr|const)[ \t]+)*[A-Za-z_][A-Za-z0-9_:<>]*[ \t*&]+(const[ \t*&]+)?[A-Za-z_][A-Za-z0-9_]*(<lb><rb>)?[ \t]*=[ \t]*((QStringLiteral|QLatin1String|QString|QByteArrayLiteral|QByteArray)[ \t]*\\()?[ \t]*")

# A line break spelled out: a literal of line breaks alone, or a carriage
# return joined to a line feed.
set(cr "((QChar|QLatin1Char|char)[ \t]*\\([ \t]*(13|0x0[dD]|'\\\\r'|'\\\\015')[ \t]*\\)|'\\\\r')")
set(lf "((QChar|QLatin1Char|char)[ \t]*\\([ \t]*(10|0x0[aA]|'\\\\n'|'\\\\012')[ \t]*\\)|'\\\\n')")
set(break_literal "\"((\\\\r|\\\\x0[dD]|\\\\015)(\\\\n|\\\\x0[aA]|\\\\012))+\"")
set(break_joined "${cr}[ \t)]*(\\+=?|<<|\\.append[ \t]*\\()[ \t(]*(QString[ \t]*\\()?[ \t]*${lf}")

# The family tests' names and the numbers of each family, as their home
# defines them: a test `return kivType == a || kivType == b ...;`, one of
# named types (`kivType == kKiv960`) or one joining other tests
# (`isKiv960(kivType) || isKiv960L(kivType)`), and a list `kNameTypes{a, b,
# c, ...}` of three types or more. Each family of two types or more is keyed
# by its numbers in order.
set(family_names)
set(family_keys)
foreach(home IN LISTS family_homes)
  if(NOT EXISTS ${SOURCE_DIR}/src/${home})
    continue()
  endif()
  file(READ ${SOURCE_DIR}/src/${home} content)
  string(REPLACE ";" "<semicolon>" content "${content}")
  string(REPLACE "\n" ";" home_lines "${content}")
  list(FILTER home_lines INCLUDE REGEX "^constexpr ")
  set(named ${home_lines})
  list(FILTER named INCLUDE REGEX "^constexpr qint16 k[A-Za-z0-9_]+ = [0-9]+<semicolon>")
  foreach(def IN LISTS named)
    string(REGEX REPLACE "^constexpr qint16 (k[A-Za-z0-9_]+) = ([0-9]+)<semicolon>.*" "\\1;\\2" parts "${def}")
    list(GET parts 0 name)
    list(GET parts 1 number)
    set(type_of_${name} ${number})
  endforeach()
  set(defs ${home_lines})
  list(FILTER defs INCLUDE REGEX "^constexpr bool [A-Za-z0-9_]+\\(")
  foreach(def IN LISTS defs)
    string(REGEX REPLACE "^constexpr bool ([A-Za-z0-9_]+)\\(.*" "\\1" name "${def}")
    list(APPEND family_names ${name})
    string(REGEX REPLACE "^[^{]*{ return (.*)<semicolon> }.*" "\\1" body "${def}")
    if(body STREQUAL def)
      continue()
    endif()
    string(REPLACE " || " ";" terms "${body}")
    set(members)
    foreach(term IN LISTS terms)
      if(term MATCHES "^kivType == ([0-9]+)$")
        list(APPEND members ${CMAKE_MATCH_1})
      elseif(term MATCHES "^kivType == (k[A-Za-z0-9_]+)$")
        set(named_type ${CMAKE_MATCH_1})
        if(NOT DEFINED type_of_${named_type})
          set(members)
          break()
        endif()
        list(APPEND members ${type_of_${named_type}})
      elseif(term MATCHES "^([A-Za-z0-9_]+)\\(kivType\\)$")
        set(joined ${CMAKE_MATCH_1})
        if(NOT DEFINED members_of_${joined})
          set(members)
          break()
        endif()
        list(APPEND members ${members_of_${joined}})
      else()
        set(members)
        break()
      endif()
    endforeach()
    if(NOT members)
      continue()
    endif()
    list(SORT members COMPARE NATURAL)
    set(members_of_${name} ${members})
    list(LENGTH members size)
    list(JOIN members "," key)
    if(size GREATER 1 AND NOT DEFINED family_of_${key})
      set(family_of_${key} "devfamily::${name}")
      list(APPEND family_keys ${key})
    endif()
  endforeach()
  set(lists ${home_lines})
  list(FILTER lists INCLUDE REGEX "^constexpr std::initializer_list<qint16> k[A-Za-z0-9_]+{[0-9, ]+}")
  foreach(def IN LISTS lists)
    string(REGEX REPLACE "^constexpr std::initializer_list<qint16> (k[A-Za-z0-9_]+){([0-9, ]+)}.*" "\\1;\\2" parts "${def}")
    list(GET parts 0 name)
    list(GET parts 1 members)
    string(REPLACE " " "" members "${members}")
    string(REPLACE "," ";" members "${members}")
    list(LENGTH members size)
    list(SORT members COMPARE NATURAL)
    list(JOIN members "," key)
    if(size GREATER 2 AND NOT DEFINED family_of_${key})
      set(family_of_${key} "devfamily::${name}")
      list(APPEND family_keys ${key})
    endif()
  endforeach()
endforeach()
list(JOIN family_names "|" family_alternatives)
# A chain of equality tests of a type, `t == a || t == b ...` (`t`, or a name
# holding "type"), whose numbers may be a family's.
set(operand "[A-Za-z_][A-Za-z0-9_.>()-]*")
set(type_operand "(^|[.>])(t|[A-Za-z0-9_]*[Tt]ype[A-Za-z0-9_]*)(\\(\\))?$")
set(chain "${operand}[ \t]*==[ \t]*[0-9]+([ \t]*[|][|][ \t]*${operand}[ \t]*==[ \t]*[0-9]+)+")

file(GLOB_RECURSE files RELATIVE ${SOURCE_DIR}/src ${SOURCE_DIR}/src/*.h ${SOURCE_DIR}/src/*.cpp)
set(faults)
foreach(file IN LISTS files)
  # One element a line: the list's separator and brackets stand in for themselves.
  file(READ ${SOURCE_DIR}/src/${file} content)
  string(REPLACE ";" "<semicolon>" content "${content}")
  string(REPLACE "[" "<lb>" content "${content}")
  string(REPLACE "]" "<rb>" content "${content}")
  string(REPLACE "\n" ";" lines "${content}")
  set(n 0)
  foreach(line IN LISTS lines)
    math(EXPR n "${n} + 1")
    # Comments may show what a text or a test looks like: only code counts.
    string(REGEX REPLACE "^[ \t]*//.*" "" code "${line}")
    string(REGEX REPLACE "[ \t]//.*" "" code "${code}")
    if(NOT file STREQUAL line_break_home)
      if(code MATCHES "${break_literal}" OR code MATCHES "${break_joined}")
        list(APPEND faults "src/${file}:${n}: a line break spelled out (use rt::kCrLf)")
      endif()
    endif()
    if(NOT file IN_LIST family_homes)
      if(family_alternatives AND code MATCHES "^[ \t]*((inline|static|constexpr)[ \t]+)*bool[ \t]+(${family_alternatives})[ \t]*\\(")
        list(APPEND faults "src/${file}:${n}: the family test ${CMAKE_MATCH_3} defined again (use devfamily::${CMAKE_MATCH_3})")
      elseif(code MATCHES "[Kk]ivType[ \t]*(\\([ \t]*\\))?[ \t]*(==|!=)[ \t]*([1-9][0-9]*)")
        list(APPEND faults "src/${file}:${n}: the device type ${CMAKE_MATCH_3} tested by its number (use devfamily:: of ${family_home})")
      else()
        string(REGEX MATCHALL "${chain}" chains "${code}")
        foreach(found IN LISTS chains)
          string(REGEX MATCHALL "${operand}[ \t]*==[ \t]*[0-9]+" tests "${found}")
          set(operands)
          set(members)
          foreach(test IN LISTS tests)
            string(REGEX REPLACE "^(${operand})[ \t]*==[ \t]*([0-9]+)$" "\\1;\\2" parts "${test}")
            list(GET parts 0 left)
            list(GET parts 1 number)
            list(APPEND operands "${left}")
            list(APPEND members ${number})
          endforeach()
          list(REMOVE_DUPLICATES operands)
          list(LENGTH operands different)
          list(SORT members COMPARE NATURAL)
          list(JOIN members "," key)
          if(different EQUAL 1 AND operands MATCHES "${type_operand}" AND DEFINED family_of_${key})
            list(APPEND faults "src/${file}:${n}: the family ${key} spelled out by its numbers (use ${family_of_${key}})")
          endif()
        endforeach()
      endif()
    endif()
    if(NOT file IN_LIST kind_name_homes)
      if(code MATCHES "${constant}\"(${kind_names})\"")
        list(APPEND faults "src/${file}:${n}: the control kind name \"${CMAKE_MATCH_7}\" defined again (use controlarray:: of formkit/control_arrays.h, or ui::typeName below the form kit)")
      endif()
    endif()
  endforeach()
endforeach()

if(faults)
  list(JOIN faults "\n" text)
  message(FATAL_ERROR "Shared helpers defined again:\n${text}")
endif()
message(STATUS "Every shared helper is defined once (${family_alternatives}).")
