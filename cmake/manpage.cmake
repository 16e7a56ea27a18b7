# Writes a manual page from a program's own --help text, so that the two cannot differ:
#   cmake -DPROGRAM=path -DNAME=zelmar3 -DSUMMARY="..." -DVERSION=4.201
#         [-DSEE_ALSO="zelmar3-data(1)"] -DOUTPUT=zelmar3.1 -P manpage.cmake
# The text is kept as the program prints it (no filling), under DESCRIPTION. Every command
# that the text sends to "NAME COMMAND --help" and does not hold itself adds a section with
# the text of that --help.

function(help_text out)
  execute_process(COMMAND ${PROGRAM} ${ARGN} OUTPUT_VARIABLE text RESULT_VARIABLE status
                  ERROR_VARIABLE err)
  if(NOT status EQUAL 0 OR text STREQUAL "")
    message(FATAL_ERROR "${PROGRAM} ${ARGN} gave status ${status}: ${err}")
  endif()
  set(${out} "${text}" PARENT_SCOPE)
endfunction()

# A --help text as roff that prints it unchanged.
function(help_as_roff out text)
  string(REPLACE "\\" "\\e" text "${text}")
  string(REPLACE "-" "\\-" text "${text}")
  # A line may not begin with a control character.
  string(REGEX REPLACE "(^|\n)([.'])" "\\1\\\\&\\2" text "${text}")
  string(REGEX REPLACE "\n+$" "" text "${text}")
  set(${out} ".nf\n${text}\n.fi\n" PARENT_SCOPE)
endfunction()

string(TOUPPER "${NAME}" upper)
string(REPLACE "-" "\\-" name_roff "${NAME}")
help_text(help --help)
help_as_roff(description "${help}")
# The commands named as "NAME COMMAND --help)" whose text is not already there.
string(REGEX MATCHALL "${NAME} [a-z]+ --help\\)" mentions "${help}")
set(COMMANDS)
foreach(mention IN LISTS mentions)
  string(REGEX REPLACE "^${NAME} ([a-z]+) --help\\)$" "\\1" command "${mention}")
  string(FIND "${help}" "\n${NAME} ${command} --help:\n" inline)
  if(inline EQUAL -1)
    list(APPEND COMMANDS ${command})
  endif()
endforeach()
list(REMOVE_DUPLICATES COMMANDS)
set(page ".TH ${upper} 1 \"\" \"${NAME} ${VERSION}\" \"User Commands\"\n")
string(APPEND page ".SH NAME\n${name_roff} \\- ${SUMMARY}\n")
string(APPEND page ".SH DESCRIPTION\n${description}")
foreach(command IN LISTS COMMANDS)
  help_text(command_help ${command} --help)
  help_as_roff(text "${command_help}")
  string(TOUPPER "${NAME} ${command}" heading)
  string(APPEND page ".SH \"${heading}\"\n${text}")
endforeach()
if(SEE_ALSO)
  string(REPLACE "-" "\\-" see_also "${SEE_ALSO}")
  string(APPEND page ".SH \"SEE ALSO\"\n${see_also}\n")
endif()
string(APPEND page ".PP\nThe README in /usr/share/doc/zelmar3 (or share/doc/zelmar3 of the install prefix)\ntells more.\n")
file(WRITE ${OUTPUT} "${page}")
