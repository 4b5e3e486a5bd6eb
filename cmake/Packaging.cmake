# Desktop integration (desktop entry, hicolor icons, AppStream metainfo) and the Debian
# package built from the same install rules by CPack. Every destination is relative, so
# nothing lands outside the install prefix.
include(GNUInstallDirs)

# The AppStream id; the desktop entry and the metainfo file are named after it.
set(RIZUROZ_APP_ID org.example.rizuroz)
# Date of the release named by the project's version, for the metainfo file.
set(RIZUROZ_RELEASE_DATE 2026-12-20)

set(packaging_dir ${CMAKE_CURRENT_SOURCE_DIR}/packaging)
set(icons_dir ${CMAKE_CURRENT_SOURCE_DIR}/app/icons)

configure_file(${packaging_dir}/${RIZUROZ_APP_ID}.metainfo.xml.in
               ${CMAKE_CURRENT_BINARY_DIR}/packaging/${RIZUROZ_APP_ID}.metainfo.xml @ONLY)

install(FILES ${packaging_dir}/${RIZUROZ_APP_ID}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/packaging/${RIZUROZ_APP_ID}.metainfo.xml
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
string(CONCAT CPACK_PACKAGE_DESCRIPTION
       "Rizuroz scans a chosen folder once and shows a tree of its subfolders with their sizes.\n"
       "Clicking a folder lists its direct subfolders and loose files with their sizes and\n"
       "shares, and draws the shares as a pie chart.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
# The build keeps debug information for developers; the package does not need it.
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# The shared libraries (Qt 6, the C++ runtime) come from dpkg-shlibdeps; the fonts the
# window's font substitutions name are loaded at run time and so are listed by hand.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-ipafont-gothic, fonts-dejavu-core")
# Qt reaches Wayland desktops natively with it, and through XWayland without it.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qt6-wayland")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_SOURCE_GENERATOR TXZ)
set(CPACK_SOURCE_IGNORE_FILES "/\\\\.git/" "/build[^/]*/" "/bench/data/")
include(CPack)
