// What every fuzz target shares: the entry points libFuzzer calls, a check that stops the run with a
// message, a scratch file for readers that take a path, and the Qt application some readers need.
// Each target is built twice: into a libFuzzer program (fuzz/CMakeLists.txt, clang) and into a replay
// test of the normal build (tests/fuzz/), which runs it over its seeds and mutated inputs.
#pragma once

#include <QByteArray>
#include <QString>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size);
// Optional, as libFuzzer has it: a target that needs no set-up leaves it out.
extern "C" __attribute__((weak)) int LLVMFuzzerInitialize(int *argc, char ***argv);

namespace Fuzz {

// Prints the broken invariant and aborts, so that libFuzzer or the replay test keeps the input.
[[noreturn]] void fail(const char *file, int line, const char *condition, const QString &detail);

// Makes a QApplication (platform "offscreen" unless one is set) once; windows and pictures need it.
// Defined in FuzzApplication.cpp, which a target that calls it lists among its SOURCES.
void ensureApplication();

// A file of this process that holds `bytes` after each call, for readers that take a path. `suffix`
// is the file's extension with its dot. The file lives in /dev/shm when there is one.
QString scratchFile(const QByteArray &bytes, const char *suffix);

// The input as a file would give it (a copy, so that reads past the end are caught by the sanitizer).
inline QByteArray bytesOf(const std::uint8_t *data, std::size_t size)
{
    return QByteArray(reinterpret_cast<const char *>(data), qsizetype(size));
}

} // namespace Fuzz

#define FUZZ_CHECK(condition, ...)                                                                           \
    do {                                                                                                     \
        if (!(condition))                                                                                    \
            ::Fuzz::fail(__FILE__, __LINE__, #condition, QString(__VA_ARGS__));                              \
    } while (false)
