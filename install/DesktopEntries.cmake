# Run at install time: writes the desktop entries with the launchers' full paths and, when installing
# into the live system (no DESTDIR), refreshes the desktop's MIME and application caches if it can.
foreach(app quarlen-system quarlen-converter plotwright)
  file(READ "${QUARLEN_INSTALL_SOURCE}/${app}.desktop.in" entry)
  string(REPLACE "@BINDIR@" "${CMAKE_INSTALL_PREFIX}/bin" entry "${entry}")
  file(WRITE "${QUARLEN_INSTALL_WORK}/${app}.desktop" "${entry}")
  file(INSTALL DESTINATION "${CMAKE_INSTALL_PREFIX}/share/applications" TYPE FILE
    FILES "${QUARLEN_INSTALL_WORK}/${app}.desktop")
endforeach()

if("$ENV{DESTDIR}" STREQUAL "")
  find_program(QUARLEN_UPDATE_MIME update-mime-database)
  if(QUARLEN_UPDATE_MIME)
    execute_process(COMMAND ${QUARLEN_UPDATE_MIME} "${CMAKE_INSTALL_PREFIX}/share/mime" OUTPUT_QUIET ERROR_QUIET)
  endif()
  find_program(QUARLEN_UPDATE_DESKTOP update-desktop-database)
  if(QUARLEN_UPDATE_DESKTOP)
    execute_process(COMMAND ${QUARLEN_UPDATE_DESKTOP} -q "${CMAKE_INSTALL_PREFIX}/share/applications"
      OUTPUT_QUIET ERROR_QUIET)
  endif()
endif()
