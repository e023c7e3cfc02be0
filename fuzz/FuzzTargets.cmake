# What both kinds of fuzz build share: the arguments of quarlen_fuzz_target() and the seeds that
# make_seeds derives from the tests' workbooks.
set(QUARLEN_FUZZ_DIR ${CMAKE_CURRENT_LIST_DIR})
# The seeds made at build time, shared by both kinds when one build makes both.
set(QUARLEN_FUZZ_SEED_ROOT ${CMAKE_BINARY_DIR}/fuzz-seeds)

# Parses the arguments into T_NAME, T_LIBS, T_SOURCES and T_INCLUDES (absolute), T_SEEDS (absolute,
# "|"-separated, `seed_root` being the folder of generated seeds), T_REGRESSIONS (the folder of the
# target's reproducers), T_DICT (absolute or empty), T_OWN_FOLDER and T_SKIP (a library is not part of
# this build, or a file of NEEDS is not in the source tree).
macro(quarlen_fuzz_arguments seed_root)
  cmake_parse_arguments(T "OWN_FOLDER" "NAME;GENERATED;DICT" "LIBS;SEEDS;SOURCES;NEEDS" ${ARGN})
  set(T_SKIP OFF)
  foreach(lib ${T_LIBS})
    if(NOT TARGET ${lib})
      set(T_SKIP ON)
    endif()
  endforeach()
  foreach(file ${T_NEEDS})
    if(NOT EXISTS ${PROJECT_SOURCE_DIR}/${file})
      set(T_SKIP ON)
    endif()
  endforeach()
  set(sources "")
  set(T_INCLUDES "")
  foreach(s ${T_SOURCES})
    list(APPEND sources ${PROJECT_SOURCE_DIR}/${s})
    get_filename_component(folder ${PROJECT_SOURCE_DIR}/${s} DIRECTORY)
    list(APPEND T_INCLUDES ${folder})
  endforeach()
  set(T_SOURCES ${sources})
  set(seed_list "")
  foreach(s ${T_SEEDS})
    list(APPEND seed_list ${PROJECT_SOURCE_DIR}/${s})
  endforeach()
  if(T_GENERATED)
    list(APPEND seed_list ${seed_root}/${T_GENERATED})
  endif()
  set(T_REGRESSIONS ${PROJECT_SOURCE_DIR}/tests/fuzz/regressions/${T_NAME})
  list(JOIN seed_list "|" T_SEEDS)
  if(T_DICT)
    set(T_DICT ${QUARLEN_FUZZ_DIR}/dict/${T_DICT})
  endif()
endmacro()

# The target fuzz_seeds, which writes the workbook seeds into `seed_root` (xlsx/ and xls/); made once
# per build.
function(quarlen_fuzz_generated_seeds seed_root)
  if(NOT TARGET core OR TARGET fuzz_make_seeds)
    return()
  endif()
  add_executable(fuzz_make_seeds ${QUARLEN_FUZZ_DIR}/make_seeds.cpp)
  target_link_libraries(fuzz_make_seeds PRIVATE PkgConfig::LIBZIP PkgConfig::GSF)
  set_target_properties(fuzz_make_seeds PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${seed_root})
  file(GLOB workbooks CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/tests/workbook/fixtures/*.xls*)
  add_custom_command(OUTPUT ${seed_root}/stamp
    COMMAND ${CMAKE_COMMAND} -E env ASAN_OPTIONS=detect_leaks=0
            $<TARGET_FILE:fuzz_make_seeds> xlsx ${PROJECT_SOURCE_DIR}/tests/workbook/fixtures ${seed_root}/xlsx
    COMMAND ${CMAKE_COMMAND} -E env ASAN_OPTIONS=detect_leaks=0
            $<TARGET_FILE:fuzz_make_seeds> xls ${PROJECT_SOURCE_DIR}/tests/workbook/fixtures ${seed_root}/xls
    COMMAND ${CMAKE_COMMAND} -E touch ${seed_root}/stamp
    DEPENDS fuzz_make_seeds ${workbooks}
    COMMENT "Unpacking the tests' workbooks into fuzz seeds")
  add_custom_target(fuzz_seeds ALL DEPENDS ${seed_root}/stamp)
endfunction()
