# pellumar_desktop_entry_exec(<out> <path>): <path> as one argument of a desktop entry's Exec, as
# the application spells the programs of the entries it writes itself: in double quotes when it
# holds a space or another reserved character, with ", `, $ and \ escaped inside the quotes and
# every backslash once more for the string value, and "%" as "%%" beside the field codes. <out> is
# empty for a path with a control character (a line break would start a key of its own), which
# no escape inside Exec stands for.
function(pellumar_desktop_entry_exec out path)
  set(${out} "" PARENT_SCOPE)
  if(path STREQUAL "")
    return()
  endif()
  foreach(code RANGE 1 31)
    string(ASCII ${code} control)
    string(FIND "${path}" "${control}" at)
    if(NOT at EQUAL -1)
      return()
    endif()
  endforeach()
  string(ASCII 127 delete)
  string(FIND "${path}" "${delete}" at)
  if(NOT at EQUAL -1)
    return()
  endif()
  set(spelled "${path}")
  if(spelled MATCHES "[ \"'\\\\><~|&;$*?#()`]")
    string(REPLACE "\\" "\\\\\\\\" spelled "${spelled}")
    string(REPLACE "\"" "\\\\\"" spelled "${spelled}")
    string(REPLACE "`" "\\\\`" spelled "${spelled}")
    string(REPLACE "$" "\\\\$" spelled "${spelled}")
    set(spelled "\"${spelled}\"")
  endif()
  string(REPLACE "%" "%%" spelled "${spelled}")
  set(${out} "${spelled}" PARENT_SCOPE)
endfunction()
