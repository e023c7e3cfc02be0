# Installation of the suite. The programs and libQRL.so go into one folder, lib/quarlen, where the
# programs also find Languages/ and Help/ beside their own executable: those two, the same on every
# architecture, lie in share/quarlen and are linked from lib/quarlen. Launchers on the PATH in bin/;
# desktop entries, icons and the MIME types of ".qsdb" and ".qsp" under share/.
set(QUARLEN_INSTALL_SOURCE ${CMAKE_CURRENT_LIST_DIR})

install(DIRECTORY ${CMAKE_SOURCE_DIR}/Languages ${CMAKE_SOURCE_DIR}/Help
  DESTINATION share/quarlen
  PATTERN ".keep" EXCLUDE)
file(MAKE_DIRECTORY ${CMAKE_BINARY_DIR}/install-links)
foreach(folder Languages Help)
  file(CREATE_LINK ../../share/quarlen/${folder} ${CMAKE_BINARY_DIR}/install-links/${folder} SYMBOLIC)
  # An earlier installation kept a copy of the folder there, which a link cannot replace.
  install(CODE "set(copy \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/lib/quarlen/${folder}\")
if(IS_DIRECTORY \"\${copy}\" AND NOT IS_SYMLINK \"\${copy}\")
  file(REMOVE_RECURSE \"\${copy}\")
endif()")
  install(FILES ${CMAKE_BINARY_DIR}/install-links/${folder} DESTINATION lib/quarlen)
endforeach()

install(PROGRAMS
  ${QUARLEN_INSTALL_SOURCE}/bin/quarlen-system
  ${QUARLEN_INSTALL_SOURCE}/bin/quarlen-converter
  ${QUARLEN_INSTALL_SOURCE}/bin/plotwright
  DESTINATION bin)

foreach(size 16 24 32 48 64 128 256)
  set(dir share/icons/hicolor/${size}x${size})
  foreach(app quarlen-system quarlen-converter plotwright)
    install(FILES ${QUARLEN_INSTALL_SOURCE}/icons/${app}-${size}.png DESTINATION ${dir}/apps RENAME ${app}.png)
  endforeach()
  foreach(type database project)
    install(FILES ${QUARLEN_INSTALL_SOURCE}/icons/quarlen-system-${size}.png
      DESTINATION ${dir}/mimetypes RENAME application-x-quarlen-${type}.png)
  endforeach()
endforeach()

install(FILES ${QUARLEN_INSTALL_SOURCE}/quarlen.xml DESTINATION share/mime/packages)

# The desktop entries name their launcher by its full path under the prefix given at install time.
# Each destination gets its own work folder, so installations into different places from one build
# tree (a prefix, a package's staging folder) do not share the written entries.
install(CODE "set(QUARLEN_INSTALL_SOURCE \"${QUARLEN_INSTALL_SOURCE}\")
string(MD5 destination \"\$ENV{DESTDIR}|\${CMAKE_INSTALL_PREFIX}\")
set(QUARLEN_INSTALL_WORK \"${CMAKE_BINARY_DIR}/install-entries/\${destination}\")")
install(SCRIPT ${QUARLEN_INSTALL_SOURCE}/DesktopEntries.cmake)

# The example tables, workbook and projects with their sources and licences.
install(DIRECTORY ${CMAKE_SOURCE_DIR}/examples/ DESTINATION share/quarlen/examples
  FILES_MATCHING PATTERN "*.qsdb" PATTERN "*.qsp" PATTERN "*.xlsx" PATTERN "README.md" PATTERN "generate.py"
  PATTERN "__pycache__" EXCLUDE)
