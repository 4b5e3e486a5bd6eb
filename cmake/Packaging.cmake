# Desktop integration (desktop entry, hicolor icons, AppStream metainfo) and the Debian
# package built from the same install rules by CPack. Every destination is relative, so
# nothing lands outside the install prefix.
include(GNUInstallDirs)

# The AppStream id; the desktop entry and the metainfo file are named after it.
set(RIZUROZ_APP_ID org.example.rizuroz)
set(packaging_dir ${CMAKE_CURRENT_SOURCE_DIR}/packaging)
set(icons_dir ${CMAKE_CURRENT_SOURCE_DIR}/app/icons)
set(generated_dir ${CMAKE_CURRENT_BINARY_DIR}/packaging)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
             ${packaging_dir}/changelog ${packaging_dir}/copyright ${packaging_dir}/rizuroz.1.in)

# The release date comes from the newest entry of packaging/changelog, which must name the
# project's version: a new version needs a new entry, and so a new date, for the package
# changelog, the manual page and the metainfo file alike.
file(STRINGS ${packaging_dir}/changelog changelog_lines)
list(GET changelog_lines 0 changelog_head)
if(NOT changelog_head MATCHES "^rizuroz \\(${PROJECT_VERSION}\\) ")
  message(FATAL_ERROR "packaging/changelog: its newest entry is not version ${PROJECT_VERSION}: ${changelog_head}")
endif()
foreach(line IN LISTS changelog_lines)
  if(line MATCHES "^ -- .*  [A-Z][a-z][a-z], ([0-9][0-9]?) ([A-Z][a-z][a-z]) ([0-9][0-9][0-9][0-9]) ")
    set(day ${CMAKE_MATCH_1})
    set(month_name ${CMAKE_MATCH_2})
    set(year ${CMAKE_MATCH_3})
    break()
  endif()
endforeach()
set(months Jan Feb Mar Apr May Jun Jul Aug Sep Oct Nov Dec)
list(FIND months "${month_name}" month)
if(NOT DEFINED year OR month EQUAL -1)
  message(FATAL_ERROR "packaging/changelog: no dated trailer line in its newest entry")
endif()
math(EXPR month "${month} + 1")
string(LENGTH "${day}" day_digits)
if(day_digits EQUAL 1)
  set(day 0${day})
endif()
if(month LESS 10)
  set(month 0${month})
endif()
set(RIZUROZ_RELEASE_DATE ${year}-${month}-${day})

# Debian keeps the changelog and the manual page compressed, without a time stamp in the
# gzip header so that every build gives the same bytes.
function(rizuroz_gzip source target)
  execute_process(COMMAND gzip -9 -n -c ${source} OUTPUT_FILE ${target} RESULT_VARIABLE failed)
  if(failed)
    message(FATAL_ERROR "gzip failed on ${source}")
  endif()
endfunction()
configure_file(${packaging_dir}/rizuroz.1.in ${generated_dir}/rizuroz.1 @ONLY)
rizuroz_gzip(${generated_dir}/rizuroz.1 ${generated_dir}/rizuroz.1.gz)
rizuroz_gzip(${packaging_dir}/changelog ${generated_dir}/changelog.gz)
install(FILES ${generated_dir}/rizuroz.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${generated_dir}/changelog.gz ${packaging_dir}/copyright DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/doc/rizuroz)

configure_file(${packaging_dir}/${RIZUROZ_APP_ID}.metainfo.xml.in ${generated_dir}/${RIZUROZ_APP_ID}.metainfo.xml @ONLY)

install(FILES ${packaging_dir}/${RIZUROZ_APP_ID}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${generated_dir}/${RIZUROZ_APP_ID}.metainfo.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
foreach(size 16 32 48 64 128 256)
  install(FILES ${icons_dir}/rizuroz-${size}.png
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps RENAME rizuroz.png)
endforeach()
install(FILES ${icons_dir}/rizuroz.svg DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)

# The Debian package: `scripts/package`, or `cpack` in the build folder.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME rizuroz)
set(CPACK_PACKAGE_VENDOR "The Rizuroz developers")
set(CPACK_PACKAGE_CONTACT "The Rizuroz developers <rizuroz@example.org>")
set(CPACK_PACKAGE_HOMEPAGE_URL ${RIZUROZ_HOMEPAGE})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "See how a folder's disk space divides among its subfolders")
# Each line of the long description stays within 80 columns, as Debian asks.
string(CONCAT CPACK_PACKAGE_DESCRIPTION
       "Rizuroz scans a chosen folder once and shows a tree of its subfolders with\n"
       "their sizes. Clicking a folder lists its direct subfolders and loose files\n"
       "with their sizes and shares, and draws the shares as a pie chart.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
# The build keeps debug information for developers; the package does not need it.
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# The shared libraries (Qt 6, the C++ runtime) come from dpkg-shlibdeps; the fonts the
# window's font substitutions name and Qt's Wayland platform plugin are loaded at run time
# and so are listed by hand. Without the plugin a Wayland session silently gets the
# program through XWayland, whose pointer and scaling are the compositor's guesses.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-ipafont-gothic, fonts-dejavu-core, qt6-wayland")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_SOURCE_GENERATOR TXZ)
set(CPACK_SOURCE_IGNORE_FILES "/\\\\.git/" "/build[^/]*/" "/bench/data/")
include(CPack)
