# Every tool tip is the design system's (the attached VornToolTip over its shared
# VornToolTipPopup): the Controls style's own (the attached ToolTip.text / ToolTip.visible, or a
# ToolTip { } of its own) draws a yellow square box in none of the tokens' colours. A use is reported by path and line, and the run fails.
#   cmake -DROOT=<folder of QML> -P StyleToolTips.cmake
#   cmake -DSELF_TEST=<scratch folder> -P StyleToolTips.cmake   (the check on a tree it makes)
cmake_minimum_required(VERSION 3.25)

# Appends to `out` one "file:line" per style tool tip in the QML files below `root`.
function(style_tool_tips root out)
  set(found "")
  file(GLOB_RECURSE files LIST_DIRECTORIES false "${root}/*.qml")
  foreach(file IN LISTS files)
    file(STRINGS "${file}" lines)
    set(number 0)
    foreach(line IN LISTS lines)
      math(EXPR number "${number} + 1")
      string(REGEX REPLACE "//.*$" "" code "${line}")
      # ToolTip.x as a property or read in an expression, a ToolTip object, T.ToolTip outside
      # the design system's own control.
      if(code MATCHES "(^|[^A-Za-z0-9_.])ToolTip[ \t]*(\\.|\\{)" OR
         (code MATCHES "(^|[^A-Za-z0-9_])T\\.ToolTip[ \t]*\\{" AND NOT file MATCHES "/Design/VornToolTipPopup\\.qml$"))
        file(RELATIVE_PATH relative "${root}" "${file}")
        list(APPEND found "${relative}:${number}")
      endif()
    endforeach()
  endforeach()
  set(${out} "${found}" PARENT_SCOPE)
endfunction()

if(DEFINED SELF_TEST)
  file(REMOVE_RECURSE "${SELF_TEST}")
  file(WRITE "${SELF_TEST}/Design/VornToolTipPopup.qml" "import QtQuick.Templates as T\nT.ToolTip {\n    id: control\n}\n")
  file(WRITE "${SELF_TEST}/Page/Button.qml"
       "Item {\n    ToolTip.text: \"a\"\n    VornToolTip.text: \"b\"\n    // ToolTip.visible: only a comment\n"
       "    ToolTip {\n        text: \"c\"\n    }\n    T.ToolTip { }\n    readonly property bool x: ToolTip.visible\n}\n")
  style_tool_tips("${SELF_TEST}" found)
  set(expected "Page/Button.qml:2" "Page/Button.qml:5" "Page/Button.qml:8" "Page/Button.qml:9")
  if(NOT found STREQUAL expected)
    message(FATAL_ERROR "The tool tip check found\n  ${found}\nin its own tree, not\n  ${expected}")
  endif()
  file(REMOVE_RECURSE "${SELF_TEST}")
  message(STATUS "The tool tip check finds each style tool tip of its own tree and nothing else")
  return()
endif()

get_filename_component(ROOT "${ROOT}" ABSOLUTE)
if(NOT IS_DIRECTORY "${ROOT}/Design")
  message(FATAL_ERROR "No design system's controls under \"${ROOT}\"")
endif()
style_tool_tips("${ROOT}" found)
if(found)
  list(LENGTH found count)
  list(JOIN found "\n  " listed)
  message(FATAL_ERROR "${count} tool tip(s) of the Controls style, not VornToolTip:\n  ${listed}")
endif()
message(STATUS "Every tool tip is VornToolTip")
