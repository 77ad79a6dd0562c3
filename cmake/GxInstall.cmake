# Installing Glimmerdex as a Linux program: `cmake --install` (GNU folders,
# the prefix and DESTDIR honoured), the libraries for other programs with
# their headers, CMake package and pkg-config files, the desktop entry, the
# icons, the AppStream data, manual pages and bash completion made from the
# programs' own options, the help manual, and a Debian package through CPack.
#
# Included by the top CMakeLists once every target exists.

include(GNUInstallDirs)
# The documentation folder is named as the package is; GNU's default takes
# the project's name, with its capital.
if(CMAKE_INSTALL_DOCDIR STREQUAL "${CMAKE_INSTALL_DATAROOTDIR}/doc/${PROJECT_NAME}")
  set(CMAKE_INSTALL_DOCDIR "${CMAKE_INSTALL_DATAROOTDIR}/doc/glimmerdex")
  set(CMAKE_INSTALL_FULL_DOCDIR "${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_DOCDIR}")
endif()

# The desktop entry's name, also the AppStream id, the icon's name and the
# Qt desktop file name.
set(GX_DESKTOP_ID "jp.tessalysoft.glimmerdex")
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
# The libraries keep one soname per minor version while the version is 0.x.
set(GX_SHARED_LIBRARIES gxplatform gxthreads gxheadless utilora pixora)
if(TARGET gxqt)
  list(APPEND GX_SHARED_LIBRARIES gxqt)
endif()
set_target_properties(${GX_SHARED_LIBRARIES} PROPERTIES
  VERSION ${PROJECT_VERSION}
  SOVERSION ${PROJECT_VERSION_MAJOR}.${PROJECT_VERSION_MINOR}
  INSTALL_RPATH "$ORIGIN")
set_target_properties(gxplatform PROPERTIES EXPORT_NAME platform)
set_target_properties(gxheadless PROPERTIES EXPORT_NAME headless)
set_target_properties(gxthreads PROPERTIES EXPORT_NAME threads)
# The headers need the language level they are written in.
target_compile_features(gxplatform PUBLIC cxx_std_20)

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

install(TARGETS gxplatform gxthreads gxheadless utilora pixora EXPORT PixoraTargets
  LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}
  INCLUDES DESTINATION ${GX_INCLUDE_ROOT})
if(TARGET gxqt)
  install(TARGETS gxqt LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR})
endif()
install(TARGETS ${GX_PROGRAMS} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})

# Public headers: every header of the libraries and of the layer's parts
# they need (not the Qt host, which only the desktop program uses).
install(DIRECTORY pixora utilora DESTINATION ${GX_INCLUDE_ROOT} FILES_MATCHING PATTERN "*.h")
install(DIRECTORY platform DESTINATION ${GX_INCLUDE_ROOT} FILES_MATCHING PATTERN "*.h" PATTERN "qt" EXCLUDE)

# ---- CMake package and pkg-config ----------------------------------------------------------------
include(CMakePackageConfigHelpers)
install(EXPORT PixoraTargets NAMESPACE Pixora:: DESTINATION ${GX_CMAKE_PACKAGE_DIR})
configure_package_config_file(cmake/PixoraConfig.cmake.in "${GX_GENERATED_DIR}/PixoraConfig.cmake"
  INSTALL_DESTINATION ${GX_CMAKE_PACKAGE_DIR})
# Before 1.0 a new minor version may change the interface.
write_basic_package_version_file("${GX_GENERATED_DIR}/PixoraConfigVersion.cmake"
  VERSION ${PROJECT_VERSION} COMPATIBILITY SameMinorVersion)
install(FILES "${GX_GENERATED_DIR}/PixoraConfig.cmake" "${GX_GENERATED_DIR}/PixoraConfigVersion.cmake"
  DESTINATION ${GX_CMAKE_PACKAGE_DIR})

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
  ")
  install(FILES "${GX_GENERATED_DIR}/pkgconfig/${pc}.pc" DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig)
endforeach()

# ---- desktop entry, icons, AppStream, help manual ---------------------------------------------------
configure_file(data/glimmerdex.desktop.in "${GX_GENERATED_DIR}/${GX_DESKTOP_ID}.desktop" @ONLY)
configure_file(data/glimmerdex.metainfo.xml.in "${GX_GENERATED_DIR}/${GX_DESKTOP_ID}.metainfo.xml" @ONLY)
install(FILES "${GX_GENERATED_DIR}/${GX_DESKTOP_ID}.desktop" DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES "${GX_GENERATED_DIR}/${GX_DESKTOP_ID}.metainfo.xml" DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES data/icons/glimmerdex.svg DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps
  RENAME ${GX_DESKTOP_ID}.svg)
install(DIRECTORY doc/help DESTINATION ${CMAKE_INSTALL_DOCDIR})

# The desktop program finds the installed manual relative to its own
# folder, and the source tree's manual when it runs from the build tree.
if(TARGET glimmerdex_core)
  file(RELATIVE_PATH GX_HELP_FROM_PROGRAM "${CMAKE_INSTALL_FULL_BINDIR}" "${CMAKE_INSTALL_FULL_DOCDIR}/help/index.html")
  set(GX_BUILD_PROGRAM_FOLDER "${PROJECT_BINARY_DIR}/glimmerdex")
  if(TARGET glimmerdex)
    set(GX_BUILD_PROGRAM_FOLDER "$<TARGET_FILE_DIR:glimmerdex>")
  endif()
  target_compile_definitions(glimmerdex_core PUBLIC
    GX_HELP_FROM_PROGRAM="${GX_HELP_FROM_PROGRAM}"
    GX_BUILD_PROGRAM_FOLDER="${GX_BUILD_PROGRAM_FOLDER}"
    GX_SOURCE_HELP="${PROJECT_SOURCE_DIR}/doc/help/index.html")
endif()

# The PNG sizes of the icon are rendered from the SVG when building, so
# that they never differ from it and the tree holds one drawing.
if(NOT GX_FUZZ)
  find_program(GX_RSVG_CONVERT rsvg-convert REQUIRED)
  find_program(GX_HELP2MAN help2man REQUIRED)
  set(GX_ICON_PNGS)
  foreach(size IN ITEMS 16 22 24 32 48 64 128 256)
    set(png "${GX_GENERATED_DIR}/icons/hicolor/${size}x${size}/apps/${GX_DESKTOP_ID}.png")
    add_custom_command(OUTPUT "${png}"
      COMMAND ${CMAKE_COMMAND} -E make_directory "${GX_GENERATED_DIR}/icons/hicolor/${size}x${size}/apps"
      COMMAND ${GX_RSVG_CONVERT} --width ${size} --height ${size} --output "${png}"
              "${PROJECT_SOURCE_DIR}/data/icons/glimmerdex.svg"
      DEPENDS "${PROJECT_SOURCE_DIR}/data/icons/glimmerdex.svg"
      COMMENT "Rendering the ${size}x${size} icon" VERBATIM)
    list(APPEND GX_ICON_PNGS "${png}")
  endforeach()
  add_custom_target(gx_icons ALL DEPENDS ${GX_ICON_PNGS})
  install(DIRECTORY "${GX_GENERATED_DIR}/icons/" DESTINATION ${CMAKE_INSTALL_DATADIR}/icons)

  # Manual pages and bash completion are made from the built programs'
  # --help and option definitions, so they always tell what the programs do.
  set(GX_OPTION_DOCS)
  foreach(program IN LISTS GX_PROGRAMS)
    set(stamp "${GX_GENERATED_DIR}/${program}.docs")
    add_custom_command(OUTPUT "${stamp}"
      COMMAND ${CMAKE_COMMAND} -DPROGRAM=$<TARGET_FILE:${program}> -DNAME=${program} -DVERSION=${PROJECT_VERSION}
              -DDATE=${GX_RELEASE_DATE} -DHELP2MAN=${GX_HELP2MAN} -DOUT=${GX_GENERATED_DIR} -DSTAMP=${stamp}
              -P "${PROJECT_SOURCE_DIR}/cmake/GxOptionDocs.cmake"
      DEPENDS ${program} "${PROJECT_SOURCE_DIR}/cmake/GxOptionDocs.cmake"
      COMMENT "Manual pages and bash completion of ${program}" VERBATIM)
    list(APPEND GX_OPTION_DOCS "${stamp}")
  endforeach()
  add_custom_target(gx_option_docs ALL DEPENDS ${GX_OPTION_DOCS})
  foreach(program IN LISTS GX_PROGRAMS)
    install(DIRECTORY "${GX_GENERATED_DIR}/man/${program}/" DESTINATION ${CMAKE_INSTALL_MANDIR})
  endforeach()
  install(DIRECTORY "${GX_GENERATED_DIR}/completions/" DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions)
endif()

# ---- Debian package -----------------------------------------------------------------------------
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME glimmerdex)
set(CPACK_PACKAGE_VENDOR "Tessaly Soft")
set(CPACK_PACKAGE_CONTACT "Glimmerdex developers <glimmerdex@invalid>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "web catalogs of pictures, batch conversion and reduction")
set(CPACK_PACKAGE_DESCRIPTION "Glimmerdex turns a list of pictures into a web catalog: a thumbnail of every\n\
picture and numbered HTML pages that link them to the full pictures. It also\n\
converts lists of pictures to BMP, PNG or JPEG and reduces them in one go.\n\
The desktop program has a Japanese interface; glimmerdex-cli runs the same\n\
engine from a terminal. The package also holds the Pixora and Utilora\n\
libraries with their headers, CMake package and pkg-config files.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION graphics)
# The libraries the files link come from dpkg-shlibdeps; the font, Qt's
# Japanese translation and the opener of pages and help are needed at run
# time without being linked.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-ipafont-gothic, qt6-translations-l10n, xdg-utils")
set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS ON)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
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
