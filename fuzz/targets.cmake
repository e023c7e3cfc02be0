# The fuzz targets, one line each. NAME's code is fuzz/NAME.cpp; LIBS are what it links; SOURCES are
# files of the source tree compiled into it (a reader whose library is more than it needs); SEEDS are
# folders of the source tree (optionally "/*.ext" for files of one extension) whose files seed it,
# besides tests/fuzz/regressions/NAME; GENERATED is the kind of seeds make_seeds derives from the tests'
# workbooks; DICT a libFuzzer dictionary in fuzz/dict; OWN_FOLDER marks a program that writes files
# beside itself and so needs a folder of its own; NEEDS names files of the reader that must exist.
# Included by fuzz/CMakeLists.txt (libFuzzer programs, clang) and tests/fuzz/CMakeLists.txt (the short
# runs of the test suite), which each define quarlen_fuzz_target(); a target whose libraries or files
# this build lacks is skipped.
quarlen_fuzz_target(NAME qsdb LIBS core
  SEEDS tests/common/fixtures/*.qsdb tests/install/fixtures/*.qsdb fuzz/corpus/qsdb)
quarlen_fuzz_target(NAME text LIBS core
  SEEDS tests/common/fixtures/*.qsdb fuzz/corpus/text)
quarlen_fuzz_target(NAME column LIBS analysis SEEDS tests/common/fixtures/*.qsdb fuzz/corpus/text)
quarlen_fuzz_target(NAME csv LIBS core SEEDS fuzz/corpus/csv DICT csv.dict)
quarlen_fuzz_target(NAME project LIBS analysis SOURCES workbench/project/ProjectFile.cpp workbench/project/ProjectRecords.cpp
  SEEDS fuzz/corpus/project examples/*.qsp)
quarlen_fuzz_target(NAME language LIBS workbench_ui SOURCES fuzz/FuzzApplication.cpp NEEDS workbench/Language.cpp SEEDS Languages/*.ln
  OWN_FOLDER)
quarlen_fuzz_target(NAME xlsx LIBS core PkgConfig::LIBZIP
  SEEDS tests/workbook/fixtures/*.xlsx GENERATED xlsx DICT xlsx.dict)
quarlen_fuzz_target(NAME xls LIBS core PkgConfig::GSF
  SEEDS tests/workbook/fixtures/*.xls GENERATED xls)
quarlen_fuzz_target(NAME formula LIBS graphmaker_math SEEDS fuzz/corpus/formula DICT formula.dict)
quarlen_fuzz_target(NAME scan LIBS graphmaker_math Qt6::Widgets SOURCES fuzz/FuzzApplication.cpp NEEDS graphmaker/Scan.cpp SEEDS fuzz/corpus/scan)
quarlen_fuzz_target(NAME settings LIBS workbench_ui SOURCES fuzz/FuzzApplication.cpp NEEDS workbench/settings/WorkbenchSettings.cpp
  SEEDS tests/options/fixtures DICT settings.dict)
quarlen_fuzz_target(NAME formats LIBS core
  SEEDS tests/workbook/fixtures/*.xls* tests/common/fixtures/*.qsdb fuzz/corpus/csv fuzz/corpus/text)
