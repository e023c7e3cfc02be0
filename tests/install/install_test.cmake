# cmake -DBUILD_DIR=... -DWORK_DIR=... -DFIXTURE=... [-DWITH_CONVERTER=1] [-DWITH_PLOTWRIGHT=1] -P install_test.cmake
# Installs into WORK_DIR/prefix, checks the layout, and starts the installed workbench through its
# launcher with a data base file, from another folder, with its settings in WORK_DIR/config.
include("${CMAKE_CURRENT_LIST_DIR}/common.cmake")

file(REMOVE_RECURSE "${WORK_DIR}")
file(MAKE_DIRECTORY "${WORK_DIR}/elsewhere" "${WORK_DIR}/config")
set(prefix "${WORK_DIR}/prefix")
# An earlier installation into the same prefix held a copy of the help pages beside the programs.
file(WRITE "${prefix}/lib/quarlen/Help/Eng/old.htm" "an earlier installation's page")

execute_process(COMMAND ${CMAKE_COMMAND} --install "${BUILD_DIR}" --prefix "${prefix}"
  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
expect("rc EQUAL 0" "cmake --install failed (${rc}):\n${out}\n${err}")

# Everything the programs need at run time lies in one folder.
set(app "${prefix}/lib/quarlen")
set(needed QUARLEN_system libQRL.so Languages/Eng.ln Languages/Rus.ln
  "Help/Eng/QUARLEN system help eng.htm" "Help/Rus/QUARLEN system help rus.htm" Help/Eng/images/options.png)
if(WITH_CONVERTER)
  list(APPEND needed QUARLEN_converter)
endif()
if(WITH_PLOTWRIGHT)
  list(APPEND needed Plotwright)
endif()
foreach(f IN LISTS needed)
  expect("EXISTS \"${app}/${f}\"" "missing after install: lib/quarlen/${f}")
endforeach()
foreach(f bin/quarlen-system bin/quarlen-converter bin/plotwright share/mime/packages/quarlen.xml
    share/icons/hicolor/48x48/apps/quarlen-system.png share/icons/hicolor/256x256/apps/plotwright.png
    share/icons/hicolor/32x32/apps/quarlen-converter.png
    share/icons/hicolor/48x48/mimetypes/application-x-quarlen-database.png
    share/metainfo/quarlen-system.metainfo.xml share/man/man1/quarlen-system.1.gz
    share/quarlen/examples/oscillators.qsp share/quarlen/examples/README.md)
  expect("EXISTS \"${prefix}/${f}\"" "missing after install: ${f}")
endforeach()

# Desktop entries: the workbench opens both file types, through the launcher under this prefix.
foreach(entry quarlen-system quarlen-converter plotwright)
  set(file "${prefix}/share/applications/${entry}.desktop")
  expect("EXISTS \"${file}\"" "missing desktop entry ${entry}.desktop")
  file(READ "${file}" text)
  string(FIND "${text}" "Exec=${prefix}/bin/${entry}" at)
  expect("at GREATER -1" "${entry}.desktop does not start ${prefix}/bin/${entry}:\n${text}")
endforeach()
file(READ "${prefix}/share/applications/quarlen-system.desktop" text)
string(FIND "${text}" "MimeType=application/x-quarlen-database;application/x-quarlen-project;" at)
expect("at GREATER -1" "the workbench's desktop entry names no MIME types")
file(READ "${prefix}/share/mime/packages/quarlen.xml" mime)
foreach(glob "*.qsdb" "*.qsp")
  string(FIND "${mime}" "pattern=\"${glob}\"" at)
  expect("at GREATER -1" "no MIME type for ${glob}")
endforeach()
find_program(XMLLINT xmllint)
if(XMLLINT)
  execute_process(COMMAND ${XMLLINT} --noout "${prefix}/share/mime/packages/quarlen.xml" RESULT_VARIABLE rc)
  expect("rc EQUAL 0" "quarlen.xml is not well-formed")
endif()
find_program(DESKTOP_VALIDATE desktop-file-validate)
if(DESKTOP_VALIDATE)
  foreach(entry quarlen-system quarlen-converter plotwright)
    execute_process(COMMAND ${DESKTOP_VALIDATE} "${prefix}/share/applications/${entry}.desktop"
      RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE out)
    expect("rc EQUAL 0" "${entry}.desktop does not validate:\n${out}")
  endforeach()
endif()

# The installed workbench, started through the launcher with a file, opens it; it reports what it opened
# and closes itself, which stores the settings.
start_workbench(installed "${prefix}/bin/quarlen-system" "${FIXTURE}" file
  "title=\"QUARLEN\" system - sample.qsdb" "opened=1" "columns=2" "rows=4" "language=Eng")
set(settings "${WORK_DIR}/config/SoftWare/Quarlen System.ini")
expect("EXISTS \"${settings}\"" "the installed workbench stored no settings")
file(READ "${settings}" text)
string(FIND "${text}" "5GRTimeShow=1" at)
expect("at GREATER -1" "the stored settings lack the close-time values:\n${text}")
message(STATUS "installed into ${prefix} and started the workbench with ${FIXTURE}")
if(EXISTS "${prefix}/share/mime/globs2")
  file(READ "${prefix}/share/mime/globs2" globs)
  foreach(pair "application/x-quarlen-database:*.qsdb" "application/x-quarlen-project:*.qsp")
    string(FIND "${globs}" "${pair}" at)
    expect("at GREATER -1" "the MIME cache does not map ${pair}")
  endforeach()
endif()
