# The Debian package: `cpack -G DEB` in a build tree makes quarlen_<version>_amd64.deb of what
# `cmake --install` lays out under /usr, with the package's documentation (copyright, a compressed
# changelog), AppStream metadata and dependencies computed from the binaries by dpkg-shlibdeps.
set(QUARLEN_PACKAGE_SOURCE ${CMAKE_CURRENT_LIST_DIR})
set(QUARLEN_SCREENSHOT_URL "https://quarlen.invalid/screenshots" CACHE STRING
  "Where the AppStream metadata says the screenshots of install/screenshots are published")
set(QUARLEN_RELEASE_DATE "2026-12-21" CACHE STRING "The release date the AppStream metadata gives")

# AppStream metadata, one file per program.
foreach(app quarlen-system quarlen-converter plotwright)
  configure_file(${QUARLEN_PACKAGE_SOURCE}/metainfo/${app}.metainfo.xml.in
    ${CMAKE_BINARY_DIR}/metainfo/${app}.metainfo.xml @ONLY)
  install(FILES ${CMAKE_BINARY_DIR}/metainfo/${app}.metainfo.xml DESTINATION share/metainfo)
endforeach()

# The package's documentation: the copyright file, the changelog and the manual pages, compressed
# as Debian wants them (gzip -9, no name or time stamp).
set(compressed)
foreach(doc debian/changelog man/quarlen-system.1 man/quarlen-converter.1 man/plotwright.1)
  set(out ${CMAKE_BINARY_DIR}/package-docs/${doc}.gz)
  get_filename_component(dir ${out} DIRECTORY)
  add_custom_command(OUTPUT ${out}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${dir}
    COMMAND gzip -9nc ${QUARLEN_PACKAGE_SOURCE}/${doc} > ${out}
    DEPENDS ${QUARLEN_PACKAGE_SOURCE}/${doc}
    COMMENT "Compressing ${doc}")
  list(APPEND compressed ${out})
endforeach()
add_custom_target(package_docs ALL DEPENDS ${compressed})
install(FILES ${QUARLEN_PACKAGE_SOURCE}/debian/copyright ${CMAKE_BINARY_DIR}/package-docs/debian/changelog.gz
  DESTINATION share/doc/quarlen)
install(DIRECTORY ${CMAKE_BINARY_DIR}/package-docs/man/ DESTINATION share/man/man1)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME quarlen)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "QUARLEN developers")
set(CPACK_PACKAGE_CONTACT "QUARLEN maintainers <maintainers@users.noreply.c-seed-e6e56693.example>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "schedules, phase and pseudo-phase portraits of measured series")
set(CPACK_PACKAGE_DESCRIPTION "QUARLEN is a desktop suite for looking at measured series of values.
The workbench QUARLEN_system opens a table from a workbook, a QUARLEN data
base file or a text file of values and draws its columns as curves, raw or
smoothed by least squares or a natural spline, as derivatives, as phase and
pseudo-phase portraits and as five stacked schedules; it animates them, saves
projects, exports pictures and prints.

The suite also holds the converter QUARLEN_converter, which turns workbooks
and text files into data base files and tables into workbooks, and the graph
maker Plotwright, which makes series from a formula, a freehand drawing or a
digitized picture. Example tables, a workbook and projects of measured and
simulated series are in /usr/share/quarlen/examples.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_INSTALL_PREFIX /usr)
# The desktop entries name the launchers by their full path under the prefix at install time:
# install under /usr into the staging folder, not into a prefix inside it.
set(CPACK_SET_DESTDIR ON)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION science)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# dpkg-shlibdeps finds libQRL.so.1 in the package itself, beside the programs, through their RUNPATH
# ($ORIGIN), and so names no package for it.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "fonts-dejavu-core")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_DEBIAN_COMPRESSION_TYPE xz)
include(CPack)
