# Run when building: checks one language's catalog against the texts the
# sources mark for translation and makes its .mo file.
#   PO   the catalog (po/<language>.po)   MO   the .mo file to write
#   POT  the template the sources give    SOURCE_DIR  the source tree
#   MSGFMT, XGETTEXT, MSGCMP              the gettext tools
cmake_minimum_required(VERSION 3.25)

function(run)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT status EQUAL 0)
    list(JOIN ARGN " " command)
    message(FATAL_ERROR "${command}: ${status}\n${out}${err}")
  endif()
endfunction()

# Only the keywords of Translation.h (and the command line's TrForBox),
# none of gettext's defaults.
file(GLOB_RECURSE sources RELATIVE "${SOURCE_DIR}" "${SOURCE_DIR}/glimmerdex/*.cpp" "${SOURCE_DIR}/glimmerdex/*.h")
list(SORT sources)
get_filename_component(pot_dir "${POT}" DIRECTORY)
file(MAKE_DIRECTORY "${pot_dir}")
run("${XGETTEXT}" --language=C++ --from-code=UTF-8 --keyword= --keyword=Tr --keyword=TrLater --keyword=TrFormat --keyword=TrForBox
    --sort-output --directory=${SOURCE_DIR} --output=${POT} ${sources})

# A text in the sources is Shift-JIS bytes in the program, which no UTF-8
# catalog entry matches: the English texts must be ASCII.
file(STRINGS "${POT}" lines ENCODING UTF-8)
foreach(line IN LISTS lines)
  if(line MATCHES "[^\t -~]")
    message(FATAL_ERROR "${POT}: a text marked for translation is not ASCII: ${line}")
  endif()
endforeach()

# Every text of the sources translated (msgcmp ignores untranslated and
# fuzzy entries of the catalog), and every text of the catalog still in the
# sources.
run("${MSGCMP}" "${PO}" "${POT}")
run("${MSGCMP}" --use-untranslated "${POT}" "${PO}")

get_filename_component(mo_dir "${MO}" DIRECTORY)
file(MAKE_DIRECTORY "${mo_dir}")
run("${MSGFMT}" --check --output-file=${MO} "${PO}")
