# cmake -DBUILD_DIR=... -DWORK_DIR=... -DVERSION=... [-DLINT=1] -P package_test.cmake
# Makes the Debian package of the build tree with cpack, checks its control fields and contents,
# unpacks it into a scratch root and starts the unpacked workbench through its launcher with an
# example project, off-screen. With LINT, lintian must report no error on the package.
include("${CMAKE_CURRENT_LIST_DIR}/common.cmake")
function(run)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  expect("rc EQUAL 0" "${ARGN} failed (${rc}):\n${out}\n${err}")
  set(out "${out}" PARENT_SCOPE)
endfunction()

file(REMOVE_RECURSE "${WORK_DIR}")
file(MAKE_DIRECTORY "${WORK_DIR}/root" "${WORK_DIR}/config" "${WORK_DIR}/elsewhere")
run(cpack -G DEB --config "${BUILD_DIR}/CPackConfig.cmake" -B "${WORK_DIR}")
execute_process(COMMAND dpkg --print-architecture OUTPUT_VARIABLE arch OUTPUT_STRIP_TRAILING_WHITESPACE)
set(deb "${WORK_DIR}/quarlen_${VERSION}_${arch}.deb")
expect("EXISTS \"${deb}\"" "cpack made no ${deb}")

# Control fields: the dependencies come from the binaries, none on a library of the package itself.
run(dpkg-deb --field "${deb}" Package Version Architecture Depends Maintainer Section Description)
foreach(field "Package: quarlen" "Version: ${VERSION}" "Architecture: ${arch}" "libqt6widgets6" "libqcustomplot"
    "libc6" "libzip4" "Section: science")
  string(FIND "${out}" "${field}" at)
  expect("at GREATER -1" "the package's control fields lack ${field}:\n${out}")
endforeach()
string(FIND "${out}" "libqrl" at)
expect("at EQUAL -1" "the package depends on its own library:\n${out}")

# Unpacked, it holds what `cmake --install` lays out under /usr and the package's own files.
run(dpkg-deb -x "${deb}" "${WORK_DIR}/root")
set(usr "${WORK_DIR}/root/usr")
foreach(f bin/quarlen-system bin/quarlen-converter bin/plotwright
    lib/quarlen/QUARLEN_system lib/quarlen/QUARLEN_converter lib/quarlen/Plotwright lib/quarlen/libQRL.so
    lib/quarlen/Languages/Eng.ln "lib/quarlen/Help/Eng/QUARLEN system help eng.htm"
    share/applications/quarlen-system.desktop share/mime/packages/quarlen.xml
    share/icons/hicolor/256x256/apps/quarlen-system.png
    share/metainfo/quarlen-system.metainfo.xml share/metainfo/quarlen-converter.metainfo.xml
    share/metainfo/plotwright.metainfo.xml
    share/doc/quarlen/copyright share/doc/quarlen/changelog.gz share/man/man1/quarlen-system.1.gz
    share/quarlen/examples/README.md share/quarlen/examples/oscillators.qsp
    share/quarlen/examples/mauna-loa-co2.xlsx)
  expect("EXISTS \"${usr}/${f}\"" "the package lacks /usr/${f}")
endforeach()
file(READ "${usr}/share/applications/quarlen-system.desktop" entry)
string(FIND "${entry}" "Exec=/usr/bin/quarlen-system %f" at)
expect("at GREATER -1" "the packaged desktop entry does not start /usr/bin/quarlen-system:\n${entry}")

# The programs find libQRL.so beside themselves, wherever the tree lies.
find_program(READELF readelf)
if(READELF)
  foreach(program QUARLEN_system QUARLEN_converter)
    run(${READELF} -d "${usr}/lib/quarlen/${program}")
    expect("out MATCHES \"RUNPATH[^\\n]*\\\\[\\\\$ORIGIN\\\\]\"" "${program} does not look beside itself:\n${out}")
    expect("NOT out MATCHES \"RPATH[^\\n]*${BUILD_DIR}\"" "${program} names the build tree:\n${out}")
  endforeach()
  run(${READELF} -S "${usr}/lib/quarlen/QUARLEN_system")
  expect("NOT out MATCHES \"\\\\.debug_info\"" "the packaged workbench is not stripped")
endif()

find_program(APPSTREAMCLI appstreamcli)
if(APPSTREAMCLI)
  foreach(app quarlen-system quarlen-converter plotwright)
    execute_process(COMMAND ${APPSTREAMCLI} validate --no-net --no-color "${usr}/share/metainfo/${app}.metainfo.xml"
      OUTPUT_VARIABLE out ERROR_VARIABLE out)
    expect("NOT out MATCHES \"(^|\\n)E: \"" "${app}.metainfo.xml has errors:\n${out}")
  endforeach()
endif()

# The unpacked workbench, started through its launcher, opens an example project with its curves.
start_workbench(unpacked "${usr}/bin/quarlen-system" "${usr}/share/quarlen/examples/oscillators.qsp" project
  "title=\"QUARLEN\" system - oscillators.qsp" "opened=1" "columns=8" "rows=1001")

if(LINT)
  find_program(LINTIAN lintian)
  expect("LINTIAN" "lintian is not installed")
  execute_process(COMMAND ${LINTIAN} --fail-on error --allow-root "${deb}"
    RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  expect("rc EQUAL 0" "lintian finds errors in the package:\n${out}\n${err}")
  message(STATUS "lintian:\n${out}")
endif()
message(STATUS "made ${deb}, unpacked it and opened an example with the unpacked workbench")
