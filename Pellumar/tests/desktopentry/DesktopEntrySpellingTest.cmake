# The application's desktop entry, configured as the build and the install configure it, for
# program paths that hold what the format gives meaning to: each spelled so that the desktop
# starts that very program, or refused. Run with -DSOURCE_DIR=<the source tree> -DWORK_DIR=<a folder>.
cmake_minimum_required(VERSION 3.25)
include(${SOURCE_DIR}/cmake/DesktopEntryExec.cmake)

set(template ${SOURCE_DIR}/Pellumar/resources/pellumar.desktop.in)
file(STRINGS ${template} template_lines ENCODING UTF-8)
list(LENGTH template_lines template_count)

# name|path|spelling ("-": refused). The path's "<NL>", "<CR>" and "<TAB>" stand for the characters.
set(cases
  "plain|/usr/local/bin/Pellumar|/usr/local/bin/Pellumar"
  "spaces|/home/ana/My  Projects/build/bin/Pellumar|\"/home/ana/My  Projects/build/bin/Pellumar\""
  "doubleQuote|/opt/say \"hi\"/bin/Pellumar|\"/opt/say \\\\\"hi\\\\\"/bin/Pellumar\""
  "singleQuote|/opt/Ana's/bin/Pellumar|\"/opt/Ana's/bin/Pellumar\""
  "backtick|/opt/`id`/bin/Pellumar|\"/opt/\\\\`id\\\\`/bin/Pellumar\""
  "dollar|/opt/$HOME/bin/Pellumar|\"/opt/\\\\$HOME/bin/Pellumar\""
  "percent|/opt/100% %F/bin/Pellumar|\"/opt/100%% %%F/bin/Pellumar\""
  "backslash|/opt/a\\b/bin/Pellumar|\"/opt/a\\\\\\\\b/bin/Pellumar\""
  "nonAscii|/opt/Müller/日本語/bin/Pellumar|/opt/Müller/日本語/bin/Pellumar"
  "lineBreak|/opt/x<NL>Exec=/usr/bin/touch /tmp/owned<NL>/bin/Pellumar|-"
  "carriageReturn|/opt/x<CR>Hidden=true/bin/Pellumar|-"
  "tab|/opt/my<TAB>apps/bin/Pellumar|-")

string(ASCII 10 newline)
string(ASCII 13 carriage_return)
string(ASCII 9 tab)
set(failures 0)
foreach(row IN LISTS cases)
  string(FIND "${row}" "|" first)
  string(SUBSTRING "${row}" 0 ${first} name)
  math(EXPR after "${first} + 1")
  string(SUBSTRING "${row}" ${after} -1 rest)
  string(FIND "${rest}" "|" second REVERSE)
  string(SUBSTRING "${rest}" 0 ${second} path)
  math(EXPR after "${second} + 1")
  string(SUBSTRING "${rest}" ${after} -1 expected)
  string(REPLACE "<NL>" "${newline}" path "${path}")
  string(REPLACE "<CR>" "${carriage_return}" path "${path}")
  string(REPLACE "<TAB>" "${tab}" path "${path}")

  pellumar_desktop_entry_exec(PELLUMAR_EXEC "${path}")
  if(expected STREQUAL "-")
    if(NOT PELLUMAR_EXEC STREQUAL "")
      message(SEND_ERROR "${name}: a path that Exec cannot name was spelled [${PELLUMAR_EXEC}]")
      math(EXPR failures "${failures} + 1")
    endif()
    continue()
  endif()
  set(entry ${WORK_DIR}/${name}.desktop)
  configure_file(${template} ${entry} @ONLY)
  file(STRINGS ${entry} lines ENCODING UTF-8)
  list(LENGTH lines count)
  set(exec_lines ${lines})
  list(FILTER exec_lines INCLUDE REGEX "^Exec=")
  if(NOT count EQUAL template_count OR NOT exec_lines STREQUAL "Exec=${expected} %U")
    message(SEND_ERROR "${name}: ${count} lines (the template has ${template_count}), Exec lines [${exec_lines}], expected [Exec=${expected} %U]")
    math(EXPR failures "${failures} + 1")
  endif()
endforeach()
if(failures GREATER 0)
  message(FATAL_ERROR "${failures} of the desktop entry's spellings were wrong")
endif()
