# Reads every source and header of src/ and refuses a request of the
# device's file system (opcode 203) built anywhere but in DeviceFileSupport
# (src/device/device_file_support.cpp), the one sender of those requests;
# the opcode table (src/device/device_opcodes.h) names it. A file builds one
# when its code names the opcode `kFiles`, sets a frame's opcode to 203, or
# hands 203 to the device object's exchange. Every other file reaches device
# files through DeviceFileSupport's operations.
cmake_minimum_required(VERSION 3.25)

set(owners device/device_file_support.cpp device/device_opcodes.h)

file(GLOB_RECURSE files RELATIVE ${SOURCE_DIR}/src ${SOURCE_DIR}/src/*.h ${SOURCE_DIR}/src/*.cpp)
set(faults)
foreach(file IN LISTS files)
  if(file IN_LIST owners)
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
    # Comments may name the request: only code counts.
    string(REGEX REPLACE "//.*" "" code "${line}")
    if(code MATCHES "(^|[^A-Za-z0-9_])kFiles([^A-Za-z0-9_]|$)")
      list(APPEND faults "src/${file}:${n}: a device file request built outside DeviceFileSupport (opcode kFiles)")
    elseif(code MATCHES "<lb>[ \t]*(frame::)?kPosOpcode[ \t]*<rb>[ \t]*=[ \t]*203([^0-9]|$)")
      list(APPEND faults "src/${file}:${n}: a device file request built outside DeviceFileSupport (opcode 203)")
    elseif(code MATCHES "exchange[ \t]*\\([^,]*,[ \t]*203([^0-9]|$)")
      list(APPEND faults "src/${file}:${n}: a device file request sent outside DeviceFileSupport (opcode 203)")
    endif()
  endforeach()
endforeach()

if(faults)
  list(JOIN faults "\n" text)
  message(FATAL_ERROR "Device file requests built outside DeviceFileSupport:\n${text}")
endif()
message(STATUS "Every device file request is built by DeviceFileSupport.")
