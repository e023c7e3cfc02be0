# Checks shared by install_test.cmake and package_test.cmake.
function(expect condition message)
  cmake_language(EVAL CODE "if(NOT (${condition}))\nmessage(FATAL_ERROR [==[${message}]==])\nendif()")
endfunction()

# Starts the workbench through its launcher with a file, off-screen, from WORK_DIR/elsewhere with its
# settings in WORK_DIR/config; the workbench reports what it opened and closes itself, which stores the
# settings. Every line after the first four arguments must be in the report.
function(start_workbench who launcher file what)
  set(report "${WORK_DIR}/report.txt")
  execute_process(
    COMMAND ${CMAKE_COMMAND} -E env --unset=LD_LIBRARY_PATH QT_QPA_PLATFORM=offscreen
      "XDG_CONFIG_HOME=${WORK_DIR}/config" "QUARLEN_STARTUP_REPORT=${report}"
      "${launcher}" "${file}"
    WORKING_DIRECTORY "${WORK_DIR}/elsewhere"
    RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err
    TIMEOUT 60)
  expect("rc EQUAL 0" "the ${who} workbench ended with ${rc}:\n${out}\n${err}")
  expect("EXISTS \"${report}\"" "the ${who} workbench wrote no report:\n${out}\n${err}")
  file(READ "${report}" text)
  foreach(line IN LISTS ARGN)
    string(FIND "${text}" "${line}\n" at)
    expect("at GREATER -1" "the ${who} workbench did not open the ${what} as expected (${line}):\n${text}")
  endforeach()
endfunction()
