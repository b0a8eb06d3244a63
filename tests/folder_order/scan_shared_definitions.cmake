# Reads every source and header of src/ and refuses a second definition of a
# helper the program defines once:
#   - the line break "\r\n": rt::kCrLf of src/platform/runtime/line_break.h
#     (a file says `using rt::kCrLf;`);
#   - the device family tests (`isFlagship` and its siblings) of
#     src/dictionary/device_families.h: no other function takes one of their
#     names, and no other file spells out the flagship series' types;
#   - the names of the control kinds the forms name their arrays by: those of
#     src/formkit/control_arrays.h, and ui::typeName for the folders below the
#     form kit.
# A file that needs one of them under a name of its own binds the name to the
# shared one (`const QString& kOption = controlarray::kOptionButton;`).
cmake_minimum_required(VERSION 3.25)

set(line_break_home platform/runtime/line_break.h)
set(family_home dictionary/device_families.h)
set(kind_name_homes formkit/control_arrays.h platform/ui/control.cpp)
set(kind_names "TextBox|ComboBox|ListBox|CheckBox|OptionButton|Label|Frame|CommandButton|SSTab|TreeView|ListView|MSHFlexGrid|ProgressBar|DTPicker|RichTextBox|PictureBox|Image")

# A named constant given a text literal: `const QString kX = QStringLiteral("...");`,
# `constexpr const char* kX = "...";`, `const char kX[] = "...";`.
set(constant "^[ \t]*((inline|static|constexpr|const)[ \t]+)*[A-Za-z_][A-Za-z0-9_:<>]*[ \t*&]+(const[ \t*&]+)?[A-Za-z_][A-Za-z0-9_]*(<lb><rb>)?[ \t]*=[ \t]*((QStringLiteral|QLatin1String|QString|QByteArrayLiteral|QByteArray)[ \t]*\\()?[ \t]*")

# The family tests' names, as their home defines them.
set(family_names)
if(EXISTS ${SOURCE_DIR}/src/${family_home})
  file(STRINGS ${SOURCE_DIR}/src/${family_home} defs REGEX "^constexpr bool [A-Za-z0-9_]+\\(")
  foreach(def IN LISTS defs)
    string(REGEX REPLACE "^constexpr bool ([A-Za-z0-9_]+)\\(.*" "\\1" name "${def}")
    list(APPEND family_names ${name})
  endforeach()
endif()
list(JOIN family_names "|" family_alternatives)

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
    if(NOT file STREQUAL line_break_home)
      if(line MATCHES "${constant}\"\\\\r\\\\n\"")
        list(APPEND faults "src/${file}:${n}: a line break defined again (use rt::kCrLf)")
      endif()
    endif()
    if(NOT file STREQUAL family_home)
      if(family_alternatives AND line MATCHES "^[ \t]*((inline|static|constexpr)[ \t]+)*bool[ \t]+(${family_alternatives})[ \t]*\\(")
        list(APPEND faults "src/${file}:${n}: the family test ${CMAKE_MATCH_3} defined again (use devfamily::${CMAKE_MATCH_3})")
      elseif(line MATCHES "==[ \t]*6[ \t]*[|][|][ \t]*[A-Za-z0-9_.()]+[ \t]*==[ \t]*11[ \t]*[|][|][ \t]*[A-Za-z0-9_.()]+[ \t]*==[ \t]*15([^0-9]|$)")
        list(APPEND faults "src/${file}:${n}: the flagship series spelled out again (use devfamily::isFlagship)")
      endif()
    endif()
    if(NOT file IN_LIST kind_name_homes)
      if(line MATCHES "${constant}\"(${kind_names})\"")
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
