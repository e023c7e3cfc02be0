// A conversion: a table written as a file of one format. The job is a value; one function runs it
// (on any thread) and returns the outcome; the converter's window fills the job from its controls and
// shows the outcome.
#pragma once

#include "FileFormats.h"

#include <QString>
#include <atomic>

namespace Formats {

struct Conversion {
    // The table to write; it must stay as it is until the run returns.
    const TextTable *source = nullptr;
    // How to write it (a copy of a row's writer, so that a test can lower its limits).
    Writer writer;
    // The file name as the user chose it; the writer's extension is added where it is missing.
    QString chosenPath;
    // Set, from any thread, to cancel: the run then leaves every file as it was.
    const std::atomic<bool> *cancelled = nullptr;
};

struct ConversionOutcome {
    enum class Result { Written, Failed, Cancelled };
    Result result = Result::Failed;
    // The file written, or that was to be.
    QString path;
    // Why it failed, naming the file.
    QString message;
};

// The file a conversion writes for the name `chosen`: the name itself when it ends in the writer's
// extension; a name ending in the start of it ("book.xls" for ".xlsx") gets the rest; any other gets
// the whole extension added.
QString targetPath(const QString &chosen, const Writer &writer);

// Writes the table. A table larger than the format holds is refused before anything is written; the
// file is made beside the target and takes its place only when complete and not cancelled, so a
// failure or a cancel leaves the old file (or none) as it was. It throws nothing: a lack of memory or
// a writer's exception is a failed outcome.
ConversionOutcome convert(const Conversion &job);

} // namespace Formats
