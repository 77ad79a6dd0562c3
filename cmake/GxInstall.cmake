# Installing Glimmerdex as a Linux program: `cmake --install` (GNU folders,
# the prefix and DESTDIR honoured), the libraries for other programs with
# their headers, CMake package and pkg-config files, the desktop entry, the
# icons, the AppStream data, manual pages and bash completion made from the
# programs' own options, the help manual, and the Debian packages through
# CPack (the program, the libraries, their development files).
#
# Included by the top CMakeLists once every target exists.

# The libraries go into the multiarch folder (lib/x86_64-linux-gnu), as
# Debian's own do, whatever the prefix: the package and an installed tree
# then agree, and the linker of a Debian system searches it under /usr and
# /usr/local alike. A build tree configured before holds GNUInstallDirs'
# own default ("lib"), known by its help text, which gives way; a folder
# the builder chose stays.
get_property(GX_LIBDIR_HELP CACHE CMAKE_INSTALL_LIBDIR PROPERTY HELPSTRING)
if(CMAKE_LIBRARY_ARCHITECTURE AND (NOT DEFINED CMAKE_INSTALL_LIBDIR OR
   (CMAKE_INSTALL_LIBDIR STREQUAL "lib" AND GX_LIBDIR_HELP STREQUAL "Object code libraries (lib)")))
  set(CMAKE_INSTALL_LIBDIR "lib/${CMAKE_LIBRARY_ARCHITECTURE}" CACHE PATH "Object code libraries (LIBDIR)" FORCE)
endif()
include(GNUInstallDirs)
# The documentation folder is named as the package is; GNU's default takes
# the project's name, with its capital.
if(CMAKE_INSTALL_DOCDIR STREQUAL "${CMAKE_INSTALL_DATAROOTDIR}/doc/${PROJECT_NAME}")
  set(CMAKE_INSTALL_DOCDIR "${CMAKE_INSTALL_DATAROOTDIR}/doc/glimmerdex")
  set(CMAKE_INSTALL_FULL_DOCDIR "${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_DOCDIR}")
endif()

# The day PROJECT_VERSION was released (the AppStream release entry).
set(GX_RELEASE_DATE "2026-12-19")
# Headers go into a folder of their own, so that the layer's generic
# folder names (platform/, ...) stay out of the system's include folder.
set(GX_INCLUDE_ROOT "${CMAKE_INSTALL_INCLUDEDIR}/pixora")
set(GX_CMAKE_PACKAGE_DIR "${CMAKE_INSTALL_LIBDIR}/cmake/Pixora")
set(GX_GENERATED_DIR "${PROJECT_BINARY_DIR}/generated")

# ---- version --------------------------------------------------------------------------------
# The one version number, PROJECT_VERSION, reaches the code as GX_VERSION.
foreach(target IN ITEMS pixora utilora glimmerdex_core glimmerdex-cli glimmerdex)
  if(TARGET ${target})
    target_compile_definitions(${target} PRIVATE GX_VERSION="${PROJECT_VERSION}")
  endif()
endforeach()
if(TARGET glimmerdex)
  target_compile_definitions(glimmerdex PRIVATE GX_DESKTOP_ID="${GX_DESKTOP_ID}")
endif()

# ---- libraries and programs -------------------------------------------------------------------
# What goes where is said by component, one for each Debian package:
# "program" (the programs and everything around them, with the Qt host
# library, which only the desktop program uses, in a folder of its own),
# "libraries" (the shared libraries, under their sonames) and "development"
# (headers, the links for linking, the CMake package and the .pc files).
# The libraries keep one soname per minor version while the version is 0.x.
set(GX_SHARED_LIBRARIES gxplatform gxthreads gxheadless utilora pixora)
set(GX_SONAME_VERSION ${PROJECT_VERSION_MAJOR}.${PROJECT_VERSION_MINOR})
set_target_properties(${GX_SHARED_LIBRARIES} PROPERTIES
  VERSION ${PROJECT_VERSION}
  SOVERSION ${GX_SONAME_VERSION}
  INSTALL_RPATH "$ORIGIN")
set_target_properties(gxplatform PROPERTIES EXPORT_NAME platform)
set_target_properties(gxheadless PROPERTIES EXPORT_NAME headless)
set_target_properties(gxthreads PROPERTIES EXPORT_NAME threads)
# The headers need the language level they are written in.
target_compile_features(gxplatform PUBLIC cxx_std_20)

# The Qt host is the desktop program's own: it stays out of the linker's
# folders, in the program's private folder below them.
set(GX_PRIVATE_LIBDIR "${CMAKE_INSTALL_LIBDIR}/glimmerdex")
if(TARGET gxqt)
  set_target_properties(gxqt PROPERTIES VERSION ${PROJECT_VERSION} SOVERSION ${GX_SONAME_VERSION} INSTALL_RPATH "$ORIGIN/..")
endif()

# The programs find the libraries relative to themselves, so that the
# installed tree works from any prefix, and moved as a whole.
file(RELATIVE_PATH GX_LIBDIR_FROM_BINDIR "${CMAKE_INSTALL_FULL_BINDIR}" "${CMAKE_INSTALL_FULL_LIBDIR}")
set(GX_PROGRAMS)
foreach(program IN ITEMS glimmerdex-cli glimmerdex)
  if(TARGET ${program})
    list(APPEND GX_PROGRAMS ${program})
    set_target_properties(${program} PROPERTIES INSTALL_RPATH "$ORIGIN/${GX_LIBDIR_FROM_BINDIR}")
  endif()
endforeach()
if(TARGET glimmerdex)
  set_property(TARGET glimmerdex APPEND PROPERTY INSTALL_RPATH "$ORIGIN/${GX_LIBDIR_FROM_BINDIR}/glimmerdex")
endif()

install(TARGETS ${GX_SHARED_LIBRARIES} EXPORT PixoraTargets
  LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT libraries NAMELINK_COMPONENT development
  INCLUDES DESTINATION ${GX_INCLUDE_ROOT})
if(TARGET gxqt)
  install(TARGETS gxqt LIBRARY DESTINATION ${GX_PRIVATE_LIBDIR} COMPONENT program NAMELINK_SKIP)
endif()
install(TARGETS ${GX_PROGRAMS} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT program)

# Public headers: every header of the libraries and of the layer's parts
# they need (not the Qt host, which only the desktop program uses).
install(DIRECTORY pixora utilora DESTINATION ${GX_INCLUDE_ROOT} COMPONENT development FILES_MATCHING PATTERN "*.h")
install(DIRECTORY platform DESTINATION ${GX_INCLUDE_ROOT} COMPONENT development
  FILES_MATCHING PATTERN "*.h" PATTERN "qt" EXCLUDE)

# ---- CMake package and pkg-config ----------------------------------------------------------------
include(CMakePackageConfigHelpers)
install(EXPORT PixoraTargets NAMESPACE Pixora:: DESTINATION ${GX_CMAKE_PACKAGE_DIR} COMPONENT development)
configure_package_config_file(cmake/PixoraConfig.cmake.in "${GX_GENERATED_DIR}/PixoraConfig.cmake"
  INSTALL_DESTINATION ${GX_CMAKE_PACKAGE_DIR})
# Before 1.0 a new minor version may change the interface.
write_basic_package_version_file("${GX_GENERATED_DIR}/PixoraConfigVersion.cmake"
  VERSION ${PROJECT_VERSION} COMPATIBILITY SameMinorVersion)
install(FILES "${GX_GENERATED_DIR}/PixoraConfig.cmake" "${GX_GENERATED_DIR}/PixoraConfigVersion.cmake"
  DESTINATION ${GX_CMAKE_PACKAGE_DIR} COMPONENT development)

# The .pc files name absolute folders, so they are written when installing,
# for the prefix of that install (which --prefix may change).
foreach(pc IN ITEMS pixora utilora)
  install(CODE "
    set(prefix \"\${CMAKE_INSTALL_PREFIX}\")
    set(libdir \"${CMAKE_INSTALL_LIBDIR}\")
    set(includedir \"${GX_INCLUDE_ROOT}\")
    foreach(dir IN ITEMS libdir includedir)
      if(NOT IS_ABSOLUTE \"\${\${dir}}\")
        set(\${dir} \"\\\${prefix}/\${\${dir}}\")
      endif()
    endforeach()
    set(version \"${PROJECT_VERSION}\")
    configure_file(\"${PROJECT_SOURCE_DIR}/cmake/${pc}.pc.in\" \"${GX_GENERATED_DIR}/pkgconfig/${pc}.pc\" @ONLY)
  " COMPONENT development)
  install(FILES "${GX_GENERATED_DIR}/pkgconfig/${pc}.pc" DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig COMPONENT development)
endforeach()

# ---- desktop entry, icons, AppStream, help manual ---------------------------------------------------
# The files that list the formats (the desktop entry's types, the AppStream
# data's, the manual's table) are made when building, from the library's
# format table, so that a new format reaches them all.
set(GX_HELP_DIR "${GX_GENERATED_DIR}/help")
if(NOT GX_FUZZ)
  set(GX_FORMAT_LISTS
    "${GX_GENERATED_DIR}/${GX_DESKTOP_ID}.desktop" "${GX_GENERATED_DIR}/${GX_DESKTOP_ID}.metainfo.xml"
    "${GX_HELP_DIR}/index.html")
  add_custom_command(OUTPUT ${GX_FORMAT_LISTS} "${GX_HELP_DIR}/style.css"
    COMMAND ${CMAKE_COMMAND} -DFORMAT_LIST=$<TARGET_FILE:gx_format_list> -DDESKTOP_ID=${GX_DESKTOP_ID}
            -DPROJECT_VERSION=${PROJECT_VERSION} -DRELEASE_DATE=${GX_RELEASE_DATE}
            -DDESKTOP_IN=${PROJECT_SOURCE_DIR}/data/glimmerdex.desktop.in
            -DDESKTOP_OUT=${GX_GENERATED_DIR}/${GX_DESKTOP_ID}.desktop
            -DMETAINFO_IN=${PROJECT_SOURCE_DIR}/data/glimmerdex.metainfo.xml.in
            -DMETAINFO_OUT=${GX_GENERATED_DIR}/${GX_DESKTOP_ID}.metainfo.xml
            -DHELP_IN=${PROJECT_SOURCE_DIR}/doc/help/index.html.in -DHELP_OUT=${GX_HELP_DIR}/index.html
            -P "${PROJECT_SOURCE_DIR}/cmake/GxFormatLists.cmake"
    COMMAND ${CMAKE_COMMAND} -E copy "${PROJECT_SOURCE_DIR}/doc/help/style.css" "${GX_HELP_DIR}/style.css"
    DEPENDS gx_format_list "${PROJECT_SOURCE_DIR}/cmake/GxFormatLists.cmake"
            "${PROJECT_SOURCE_DIR}/data/glimmerdex.desktop.in" "${PROJECT_SOURCE_DIR}/data/glimmerdex.metainfo.xml.in"
            "${PROJECT_SOURCE_DIR}/doc/help/index.html.in" "${PROJECT_SOURCE_DIR}/doc/help/style.css"
    COMMENT "The desktop entry, AppStream data and manual from the format table" VERBATIM)
  add_custom_target(gx_format_lists ALL DEPENDS ${GX_FORMAT_LISTS} "${GX_HELP_DIR}/style.css")
  install(FILES "${GX_GENERATED_DIR}/${GX_DESKTOP_ID}.desktop" DESTINATION ${CMAKE_INSTALL_DATADIR}/applications
    COMPONENT program)
  install(FILES "${GX_GENERATED_DIR}/${GX_DESKTOP_ID}.metainfo.xml" DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo
    COMPONENT program)
  install(DIRECTORY "${GX_HELP_DIR}" DESTINATION ${CMAKE_INSTALL_DOCDIR} COMPONENT program)
endif()
install(FILES data/icons/glimmerdex.svg DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps
  RENAME ${GX_DESKTOP_ID}.svg COMPONENT program)

# The desktop program finds the installed manual relative to its own
# folder, and the build tree's manual when it runs from the build tree.
if(TARGET glimmerdex_core)
  file(RELATIVE_PATH GX_HELP_FROM_PROGRAM "${CMAKE_INSTALL_FULL_BINDIR}" "${CMAKE_INSTALL_FULL_DOCDIR}/help/index.html")
  set(GX_BUILD_PROGRAM_FOLDER "${PROJECT_BINARY_DIR}/glimmerdex")
  if(TARGET glimmerdex)
    set(GX_BUILD_PROGRAM_FOLDER "$<TARGET_FILE_DIR:glimmerdex>")
  endif()
  target_compile_definitions(glimmerdex_core PUBLIC
    GX_HELP_FROM_PROGRAM="${GX_HELP_FROM_PROGRAM}"
    GX_BUILD_PROGRAM_FOLDER="${GX_BUILD_PROGRAM_FOLDER}"
    GX_BUILD_HELP="${GX_HELP_DIR}/index.html")
endif()

# The PNG sizes of the icon are rendered by the program's build
# (glimmerdex/CMakeLists.txt), which builds them into the program too.
if(NOT GX_FUZZ)
  find_program(GX_HELP2MAN help2man REQUIRED)
  install(DIRECTORY "${GX_GENERATED_DIR}/icons/" DESTINATION ${CMAKE_INSTALL_DATADIR}/icons COMPONENT program)

  # Manual pages and bash completion are made from the built programs'
  # --help and option definitions, so they always tell what the programs do.
  # The pages are compressed as Debian keeps them (gzip -9n: no name, no
  # time, so that a build gives the same bytes).
  set(GX_OPTION_DOCS)
  foreach(program IN LISTS GX_PROGRAMS)
    set(stamp "${GX_GENERATED_DIR}/${program}.docs")
    add_custom_command(OUTPUT "${stamp}"
      COMMAND ${CMAKE_COMMAND} -DPROGRAM=$<TARGET_FILE:${program}> -DNAME=${program} -DVERSION=${PROJECT_VERSION}
              -DDATE=${GX_RELEASE_DATE} -DHELP2MAN=${GX_HELP2MAN} -DOUT=${GX_GENERATED_DIR} -DSTAMP=${stamp}
              -P "${PROJECT_SOURCE_DIR}/cmake/GxOptionDocs.cmake"
      COMMAND find "${GX_GENERATED_DIR}/man/${program}" -name "*.1" -exec gzip -9nf {} +
      DEPENDS ${program} "${PROJECT_SOURCE_DIR}/cmake/GxOptionDocs.cmake"
      COMMENT "Manual pages and bash completion of ${program}" VERBATIM)
    list(APPEND GX_OPTION_DOCS "${stamp}")
  endforeach()
  add_custom_target(gx_option_docs ALL DEPENDS ${GX_OPTION_DOCS})
  foreach(program IN LISTS GX_PROGRAMS)
    install(DIRECTORY "${GX_GENERATED_DIR}/man/${program}/" DESTINATION ${CMAKE_INSTALL_MANDIR} COMPONENT program)
  endforeach()
  install(DIRECTORY "${GX_GENERATED_DIR}/completions/" DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions
    COMPONENT program)
endif()

# ---- Debian packages ----------------------------------------------------------------------------
# One package per component: glimmerdex, libpixora<soname version> and
# libpixora-dev, each with its copyright file and changelog; the library
# package activates ldconfig's trigger instead of calling ldconfig.
set(GX_PACKAGE_MAINTAINER "Glimmerdex maintainers <glimmerdex@tessalysoft.jp>" CACHE STRING
  "The maintainer the Debian packages name, as \"Name <address>\"")
set(GX_LIBRARY_PACKAGE "libpixora${GX_SONAME_VERSION}")
set(GX_PACKAGE_DIR "${GX_GENERATED_DIR}/package")

# The changelog's first entry is the version being packaged.
file(STRINGS data/package/changelog GX_CHANGELOG_HEAD LIMIT_COUNT 1)
if(NOT GX_CHANGELOG_HEAD MATCHES "^glimmerdex \\(${PROJECT_VERSION}\\) ")
  message(FATAL_ERROR "data/package/changelog begins with \"${GX_CHANGELOG_HEAD}\", not version ${PROJECT_VERSION}")
endif()
file(READ data/package/changelog GX_CHANGELOG)
string(REPLACE "@GX_PACKAGE_MAINTAINER@" "${GX_PACKAGE_MAINTAINER}" GX_CHANGELOG "${GX_CHANGELOG}")
file(WRITE "${GX_PACKAGE_DIR}/changelog" "${GX_CHANGELOG}")
if(NOT GX_FUZZ)
  add_custom_command(OUTPUT "${GX_PACKAGE_DIR}/changelog.gz"
    COMMAND gzip -9nkf "${GX_PACKAGE_DIR}/changelog"
    DEPENDS "${GX_PACKAGE_DIR}/changelog" COMMENT "Compressing the package changelog" VERBATIM)
  add_custom_target(gx_package_changelog ALL DEPENDS "${GX_PACKAGE_DIR}/changelog.gz")
endif()
configure_file(data/package/copyright "${GX_PACKAGE_DIR}/copyright" @ONLY)
configure_file(data/package/shlibs.in "${GX_PACKAGE_DIR}/libraries/shlibs" @ONLY)
foreach(script IN ITEMS triggers postinst postrm)
  configure_file(data/package/${script} "${GX_PACKAGE_DIR}/libraries/${script}" COPYONLY)
endforeach()

# The copyright file and the changelog of each package are the packages'
# own: a plain install leaves them out.
set(GX_PACKAGES program glimmerdex libraries ${GX_LIBRARY_PACKAGE} development libpixora-dev)
while(GX_PACKAGES)
  list(POP_FRONT GX_PACKAGES component package)
  install(FILES "${GX_PACKAGE_DIR}/copyright" "${GX_PACKAGE_DIR}/changelog.gz"
    DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/doc/${package} COMPONENT ${component} EXCLUDE_FROM_ALL)
  string(TOUPPER ${component} upper)
  set(CPACK_DEBIAN_${upper}_PACKAGE_NAME ${package})
endwhile()

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME glimmerdex)
set(CPACK_PACKAGE_VENDOR "Tessaly Soft")
set(CPACK_PACKAGE_CONTACT "${GX_PACKAGE_MAINTAINER}")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_ALL program libraries development)
set(CPACK_COMPONENTS_GROUPING IGNORE)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SOURCE glimmerdex)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
# The libraries the files link come from dpkg-shlibdeps, which finds ours
# in the build tree; each package depends on the same version of the
# library package.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS_PRIVATE_DIRS
  "${PROJECT_BINARY_DIR}/platform" "${PROJECT_BINARY_DIR}/platform/qt" "${PROJECT_BINARY_DIR}/utilora"
  "${PROJECT_BINARY_DIR}/pixora")
set(GX_OWN_PACKAGES "-xglimmerdex -x${GX_LIBRARY_PACKAGE} -xlibpixora-dev")
configure_file(data/package/shlibdeps.in "${GX_PACKAGE_DIR}/shlibdeps" @ONLY
  FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
configure_file(data/package/CPackProject.cmake.in "${GX_PACKAGE_DIR}/CPackProject.cmake" @ONLY)
set(CPACK_PROJECT_CONFIG_FILE "${GX_PACKAGE_DIR}/CPackProject.cmake")
set(CPACK_DEBIAN_ENABLE_COMPONENT_DEPENDS ON)
set(CPACK_COMPONENT_PROGRAM_DEPENDS libraries)
set(CPACK_COMPONENT_DEVELOPMENT_DEPENDS libraries)

set(CPACK_DEBIAN_PROGRAM_PACKAGE_SECTION graphics)
set(CPACK_COMPONENT_PROGRAM_DESCRIPTION "web catalogs of pictures, batch conversion and reduction
Glimmerdex turns a list of pictures into a web catalog: a thumbnail of every
picture and numbered HTML pages that link them to the full pictures. It also
converts lists of pictures to BMP, PNG or JPEG and reduces them in one go.
The desktop program has a Japanese interface; glimmerdex-cli runs the same
engine from a terminal.")
# The font, Qt's Japanese translation and the opener of pages and help are
# needed at run time without being linked.
set(CPACK_DEBIAN_PROGRAM_PACKAGE_DEPENDS "fonts-ipafont-gothic, qt6-translations-l10n, xdg-utils")

set(CPACK_DEBIAN_LIBRARIES_PACKAGE_SECTION libs)
set(CPACK_COMPONENT_LIBRARIES_DESCRIPTION "Pixora picture library and Utilora, shared libraries of Glimmerdex
Pixora reads and writes BMP, PNG, JPEG, GIF, PNM, TIFF, PCX and raw
pictures (and reads WebP, HEIF, AVIF and JPEG XL), reduces them by area averaging and converts
their pixels and palettes; Utilora holds the common parts, over the
platform layer of Glimmerdex (windows and files) and its headless host.")
set(CPACK_DEBIAN_LIBRARIES_PACKAGE_CONTROL_EXTRA
  "${GX_PACKAGE_DIR}/libraries/shlibs" "${GX_PACKAGE_DIR}/libraries/triggers"
  "${GX_PACKAGE_DIR}/libraries/postinst" "${GX_PACKAGE_DIR}/libraries/postrm")

set(CPACK_DEBIAN_DEVELOPMENT_PACKAGE_SECTION libdevel)
set(CPACK_COMPONENT_DEVELOPMENT_DESCRIPTION "Pixora picture library and Utilora: development files
The headers of the Pixora and Utilora libraries and of the platform layer
they stand on, with the CMake package (find_package(Pixora)) and the
pkg-config files pixora and utilora.")
include(CPack)

# ---- tests ----------------------------------------------------------------------------------
if(GX_BUILD_TESTS AND NOT GX_FUZZ)
  set(GX_INSTALL_TESTS "${PROJECT_SOURCE_DIR}/tests/install")
  set(GX_INSTALL_WORK "${PROJECT_BINARY_DIR}/tests/install")
  set(GX_INSTALL_ENV
    "GX_BUILD_DIR=${PROJECT_BINARY_DIR}" "GX_SOURCE_DIR=${PROJECT_SOURCE_DIR}" "GX_WORK=${GX_INSTALL_WORK}" "GX_VERSION=${PROJECT_VERSION}"
    "GX_DESKTOP_ID=${GX_DESKTOP_ID}" "GX_LIBDIR=${CMAKE_INSTALL_LIBDIR}" "GX_DOCDIR=${CMAKE_INSTALL_DOCDIR}"
    "GX_MANDIR=${CMAKE_INSTALL_MANDIR}" "GX_DATADIR=${CMAKE_INSTALL_DATADIR}" "GX_INCLUDE_ROOT=${GX_INCLUDE_ROOT}"
    "GX_QT=$<BOOL:${GX_BUILD_QT}>" "GX_SANITIZE=$<BOOL:${GX_SANITIZE}>")
  # One install into a staging folder serves the tests that use it.
  add_test(NAME install.tree COMMAND bash "${GX_INSTALL_TESTS}/install-tree.sh")
  set_tests_properties(install.tree PROPERTIES FIXTURES_SETUP gx_installed)
  foreach(name IN ITEMS programs desktop-data completion libraries)
    add_test(NAME install.${name} COMMAND bash "${GX_INSTALL_TESTS}/${name}.sh")
    set_tests_properties(install.${name} PROPERTIES FIXTURES_REQUIRED gx_installed)
  endforeach()
  # The package: its contents and dependencies always; installing and
  # removing it only as root. A sanitizer build is not packaged.
  if(NOT GX_SANITIZE)
    add_test(NAME install.package COMMAND bash "${GX_INSTALL_TESTS}/package.sh")
    set_tests_properties(install.package PROPERTIES SKIP_RETURN_CODE 77 RESOURCE_LOCK gx_dpkg TIMEOUT 600)
  endif()
  get_property(GX_INSTALL_TEST_NAMES DIRECTORY PROPERTY TESTS)
  foreach(name IN LISTS GX_INSTALL_TEST_NAMES)
    if(name MATCHES "^install\\.")
      set_property(TEST ${name} APPEND PROPERTY ENVIRONMENT ${GX_INSTALL_ENV})
    endif()
  endforeach()
endif()
