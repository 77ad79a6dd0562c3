# Run when building: the manual pages of a program (and of each of its
# subcommands) made by help2man from the program's own --help, and its bash
# completion made by the program from its option definitions.
#   PROGRAM  the built program     NAME     its installed name
#   VERSION  the project version   HELP2MAN the help2man program
#   OUT      the generated folder  STAMP    written when all is done
#   DATE     the release's day (YYYY-MM-DD), the pages' date
cmake_minimum_required(VERSION 3.25)

# The pages are English, whatever the builder's locale: the programs' help
# is translated by the locale of messages.
set(ENV{LC_ALL} C.UTF-8)
unset(ENV{LANGUAGE})

# The pages carry the release's date, not the build's, so that building
# again makes the same pages.
execute_process(COMMAND date -u -d "${DATE}" +%s OUTPUT_VARIABLE epoch OUTPUT_STRIP_TRAILING_WHITESPACE
                RESULT_VARIABLE status)
if(status EQUAL 0)
  set(ENV{SOURCE_DATE_EPOCH} "${epoch}")
endif()

# Each program has its own folder of pages, made anew, so that the page of
# a subcommand that is gone goes too.
set(man "${OUT}/man/${NAME}/man1")
file(REMOVE_RECURSE "${OUT}/man/${NAME}")
file(MAKE_DIRECTORY "${man}" "${OUT}/completions")

function(run)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT status EQUAL 0)
    list(JOIN ARGN " " command)
    message(FATAL_ERROR "${command}: ${status}\n${out}${err}")
  endif()
  set(out "${out}" PARENT_SCOPE)
endfunction()

# The pages name the version the program itself reports.
run("${PROGRAM}" --version)
string(REGEX MATCH "^[^\n]*" version_line "${out}")
if(NOT version_line STREQUAL "${NAME} ${VERSION}")
  message(FATAL_ERROR "${PROGRAM} --version says \"${version_line}\", not \"${NAME} ${VERSION}\"")
endif()

# The description line of the program's help and the names and
# descriptions of its subcommands, as its help lists them.
run("${PROGRAM}" --help)
string(REGEX MATCH "^[^\n]*" description "${out}")
set(subcommands)
set(in_list FALSE)
string(REPLACE "\n" ";" lines "${out}")
foreach(line IN LISTS lines)
  if(line MATCHES "^Subcommands:")
    set(in_list TRUE)
  elseif(in_list AND line MATCHES "^  ([a-z][a-z0-9-]*)  +(.*)$")
    list(APPEND subcommands "${CMAKE_MATCH_1}")
    set(summary_${CMAKE_MATCH_1} "${CMAKE_MATCH_2}")
  elseif(in_list AND NOT line MATCHES "^ ")
    set(in_list FALSE)
  endif()
endforeach()

# The page's one-line name: the first sentence of the description, without
# a leading "Name: ", with a small first letter as manual pages have it.
function(name_line text out)
  string(REGEX REPLACE "^[A-Za-z-]+: " "" text "${text}")
  string(REGEX REPLACE "\\.( .*)?$" "" text "${text}")
  string(SUBSTRING "${text}" 0 1 first)
  string(SUBSTRING "${text}" 1 -1 rest)
  string(TOLOWER "${first}" first)
  set(${out} "${first}${rest}" PARENT_SCOPE)
endfunction()

set(see_also)
foreach(sub IN LISTS subcommands)
  list(APPEND see_also ".BR ${NAME}-${sub} (1)")
endforeach()

set(include "${OUT}/${NAME}.h2m")
set(include_option)
if(subcommands)
  list(JOIN see_also ",\n" see_also_text)
  file(WRITE "${include}" "[SEE ALSO]\n${see_also_text}\n")
  set(include_option --include=${include})
endif()
name_line("${description}" page_name)
run("${HELP2MAN}" --no-info --locale=C.UTF-8 --name=${page_name} --section=1 ${include_option}
    "--version-string=${NAME} ${VERSION}" --output=${man}/${NAME}.1 "${PROGRAM}")

foreach(sub IN LISTS subcommands)
  file(WRITE "${include}" "[SEE ALSO]\n.BR ${NAME} (1)\n")
  name_line("${summary_${sub}}" page_name)
  run("${HELP2MAN}" --no-info --locale=C.UTF-8 --name=${page_name} --section=1 --include=${include}
      "--help-option=${sub} --help" "--version-string=${NAME}-${sub} ${VERSION}"
      --output=${man}/${NAME}-${sub}.1 "${PROGRAM}")
endforeach()
file(REMOVE "${include}")

run("${PROGRAM}" --bash-completion)
file(WRITE "${OUT}/completions/${NAME}" "${out}")
file(WRITE "${STAMP}" "${subcommands}\n")
