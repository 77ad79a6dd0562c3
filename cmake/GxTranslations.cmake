# The message catalogs of the programs' own texts: po/<language>.po made
# by msgfmt into the build tree's locale folder (where the programs of the
# build tree find it) and installed as
# share/locale/<language>/LC_MESSAGES/glimmerdex.mo, where the installed
# programs find it relative to their own folder.
#
# Making a catalog checks it: the texts the sources mark (Tr, TrLater,
# TrFormat, TrForBox) are collected by xgettext; each must be ASCII and translated
# in the catalog, the catalog may hold no text the sources have dropped,
# and msgfmt --check must accept it (formats, header).
include(GNUInstallDirs)
set(GX_TEXT_DOMAIN glimmerdex)
set(GX_LANGUAGES ja)
set(GX_BUILD_LOCALE_DIR "${PROJECT_BINARY_DIR}/locale")

if(NOT TARGET glimmerdex_core)
  return()
endif()
get_target_property(type glimmerdex_core TYPE)
if(type STREQUAL "INTERFACE_LIBRARY")
  return()
endif()
file(RELATIVE_PATH GX_LOCALE_FROM_PROGRAM "${CMAKE_INSTALL_FULL_BINDIR}" "${CMAKE_INSTALL_FULL_LOCALEDIR}")
target_compile_definitions(glimmerdex_core PUBLIC
  GX_LOCALE_FROM_PROGRAM="${GX_LOCALE_FROM_PROGRAM}" GX_BUILD_LOCALE_DIR="${GX_BUILD_LOCALE_DIR}")

# The fuzzers' build (clang) runs no program.
if(GX_FUZZ)
  return()
endif()
find_program(GX_MSGFMT msgfmt REQUIRED)
find_program(GX_XGETTEXT xgettext REQUIRED)
find_program(GX_MSGCMP msgcmp REQUIRED)
file(GLOB_RECURSE GX_TRANSLATED_SOURCES CONFIGURE_DEPENDS
  "${PROJECT_SOURCE_DIR}/glimmerdex/*.cpp" "${PROJECT_SOURCE_DIR}/glimmerdex/*.h")
set(GX_CATALOGS)
foreach(language IN LISTS GX_LANGUAGES)
  set(po "${PROJECT_SOURCE_DIR}/po/${language}.po")
  set(mo "${GX_BUILD_LOCALE_DIR}/${language}/LC_MESSAGES/${GX_TEXT_DOMAIN}.mo")
  add_custom_command(OUTPUT "${mo}"
    COMMAND ${CMAKE_COMMAND} -DPO=${po} -DMO=${mo} -DPOT=${PROJECT_BINARY_DIR}/po/${GX_TEXT_DOMAIN}.pot
            -DSOURCE_DIR=${PROJECT_SOURCE_DIR} -DMSGFMT=${GX_MSGFMT} -DXGETTEXT=${GX_XGETTEXT} -DMSGCMP=${GX_MSGCMP}
            -P "${PROJECT_SOURCE_DIR}/cmake/GxMessageCatalog.cmake"
    DEPENDS "${po}" ${GX_TRANSLATED_SOURCES} "${PROJECT_SOURCE_DIR}/cmake/GxMessageCatalog.cmake"
    COMMENT "Checking and making the ${language} message catalog" VERBATIM)
  list(APPEND GX_CATALOGS "${mo}")
  install(FILES "${mo}" DESTINATION "${CMAKE_INSTALL_LOCALEDIR}/${language}/LC_MESSAGES" COMPONENT program)
endforeach()
add_custom_target(gx_message_catalogs ALL DEPENDS ${GX_CATALOGS})
# A program built alone has its texts.
foreach(program IN ITEMS glimmerdex-cli glimmerdex)
  if(TARGET ${program})
    add_dependencies(${program} gx_message_catalogs)
  endif()
endforeach()
