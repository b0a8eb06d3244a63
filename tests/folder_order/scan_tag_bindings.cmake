# Reads every source and header of the feature folders and refuses a line
# that makes or reads a binding as Tag text: a call of the Tag grammar's
# reader (`ParseTagProperty`, `BindingOfTag`), or a `setTag` or an `add...`
# of a control given a "point type.parameter" text or a `tagOf` text. A form binds
# its controls with typed bindings (`BoundForm::bindControl`, `box`,
# `options`, `checks`, the `add...` that take a `ControlBinding`). The user
# display files keep their TLPs as Tag text (a stored format): the display
# folder reads that grammar, and only it.
cmake_minimum_required(VERSION 3.25)
include(${SOURCE_DIR}/cmake/folder_order_lists.cmake)

set(reader "(^|[^A-Za-z0-9_])(ParseTagProperty[A-Za-z]*|BindingOfTag)[ \t]*\\(")
set(tlp_text "\"[0-9]+\\.[0-9]+(\\.[0-9-]+)*(L[0-9]*)?\"|\"[0-9]+\\.%|\"L%|\\.[0-9]+L\"|tagOf[ \t]*\\(")
set(tagged "(setTag|addTextBox|addComboBox|addCheckBox|addOptionButton|addLabel)[ \t]*\\(.*(${tlp_text})")
set(faults)
foreach(folder IN LISTS VANTREL_FEATURE_FOLDERS)
  file(GLOB_RECURSE files RELATIVE ${SOURCE_DIR} ${SOURCE_DIR}/src/${folder}/*.h ${SOURCE_DIR}/src/${folder}/*.cpp)
  foreach(file IN LISTS files)
    file(STRINGS ${SOURCE_DIR}/${file} lines REGEX "${reader}|${tagged}")
    foreach(line IN LISTS lines)
      if(line MATCHES "^[ \t]*//")
        continue()
      endif()
      if(folder STREQUAL "displays" AND line MATCHES "ParseTagProperty" AND NOT line MATCHES "${tagged}")
        continue()
      endif()
      string(STRIP "${line}" shown)
      list(APPEND faults "${file}: a binding made or read as Tag text: ${shown}")
    endforeach()
  endforeach()
endforeach()
if(faults)
  list(JOIN faults "\n" text)
  message(FATAL_ERROR "Bindings as Tag text:\n${text}")
endif()
message(STATUS "No feature folder makes or reads a binding as Tag text.")
