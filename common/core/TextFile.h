// Text files of the suite: reading with byte-order marks and the 8-bit code page, writing in the
// code page with CR LF line ends, and replacing a file atomically.
#pragma once

#include "TextTable.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

namespace TextFile {

// Files larger than this are refused rather than read into memory.
constexpr qint64 MaxFileBytes = 256ll * 1024 * 1024;

// The 8-bit code page of the user's system: Windows-1251 under a Cyrillic locale, else Windows-1252.
enum class CodePage { Windows1251, Windows1252 };
CodePage systemCodePage();

// Bytes to text: a UTF-8 or UTF-16 byte-order mark decides; without one, valid UTF-8 holding
// non-ASCII bytes is UTF-8 and anything else is the code page. nullopt with a reason in *error for
// text that holds a NUL character or breaks the encoding its byte-order mark names.
std::optional<QString> decode(const QByteArray &bytes, QString *error, CodePage page = systemCodePage());
// The same rule with UTF-8 as the result (no byte-order mark); ASCII and UTF-8 input is not copied.
std::optional<QByteArray> decodeToUtf8(const QByteArray &bytes, QString *error,
                                       CodePage page = systemCodePage());
// The first bytes of a file, which tell a file that cannot be text before the rest is read.
constexpr qsizetype FirstBlockBytes = 64 * 1024;
// Why the first bytes of a file show that it cannot be a text (a NUL character, or not the encoding
// its byte-order mark names), as decode would say it; empty when they may be text. Without `whole`
// the bytes are a beginning, and a character they cut off at the end is not held against them.
QString notTextReason(QByteArrayView first, bool whole);

// What a reader says of the part of a file read so far (readBytes): read on and show me more, read
// the rest without me, or refuse the file (with the message in *error).
enum class Look { More, Enough, Refuse };
using Watch = std::function<Look(QByteArrayView soFar, bool whole, QString *error)>;
// Reads a whole file as it is, refusing one above MaxFileBytes, and one whose first block cannot be
// text (notTextReason) before reading the rest. `watch`, while it asks for more, sees the bytes read
// so far each time they have about doubled, from the first block on, and last with `whole`, so that
// a reader can refuse a file from its beginning.
std::optional<QByteArray> readBytes(const QString &path, QString *error, const Watch &watch = {});
// Decodes what readBytes read to UTF-8; the message names the file.
std::optional<QByteArray> decodeFileToUtf8(const QByteArray &bytes, const QString &path, QString *error);
// Both: reads a whole file and decodes it to UTF-8.
std::optional<QByteArray> readUtf8(const QString &path, QString *error);
// Whether the bytes start with a UTF-8 or UTF-16 byte-order mark.
bool hasByteOrderMark(QByteArrayView bytes);
// Text to bytes in the code page, or UTF-8 with a byte-order mark when the code page cannot hold it
// or its code-page bytes would read back as another text.
QByteArray encode(const QString &text, CodePage page = systemCodePage());

// UTF-8 to text, keeping a U+FEFF at the start (QString::fromUtf8 would drop it as a byte-order mark).
QString fromUtf8(QByteArrayView utf8);

// Splits at CR LF, LF or CR; a line end after the last line adds no empty line.
QStringList splitLines(const QString &text);
// The first CR or LF in [p, end), or end.
const char *findLineBreak(const char *p, const char *end);
// The same split over bytes: calls f(line) for each line, without copying. Returns the number of lines.
template <class F> qsizetype forEachLine(QByteArrayView text, F &&f)
{
    qsizetype count = 0;
    const char *p = text.data(), *const end = p + text.size();
    while (p < end) {
        const char *e = findLineBreak(p, end);
        f(QByteArrayView(p, e - p));
        ++count;
        if (e == end)
            break;
        p = e + (*e == '\r' && e + 1 < end && e[1] == '\n' ? 2 : 1);
    }
    return count;
}

// Reads a whole text file into lines. On failure returns nullopt and a message naming the file.
// With `maxLines`, only the first that many lines become texts (a list of every line takes some
// 60 bytes a line: 1.5 GB for a file of 50 MB of short lines).
std::optional<QStringList> readLines(const QString &path, QString *error, qsizetype maxLines = -1);
// A text in UTF-8 as one column of a table: line k in row k, the row count the number of lines. The
// table keeps the text as its store. Lines past `limit` are counted but not stored, so a caller
// refuses a text that does not fit by its row count. When all lines were seen, *ascii (if given)
// tells whether the text is ASCII without a NUL.
TextTable column(QByteArray utf8, int limit, bool *ascii = nullptr);
// The same for a text file, read and decoded by readUtf8.
std::optional<TextTable> readColumn(const QString &path, int limit, QString *error);

// Writes the lines, CR LF after each, into a temporary file beside `path` and renames it over
// `path` only when everything was written; a failure leaves the old file as it was.
bool writeLines(const QString &path, const QStringList &lines, QString *error);
// The same for bytes already encoded.
bool writeAtomically(const QString &path, const QByteArray &bytes, QString *error);
// writeAtomically for bytes that make the right file only if stillValid() (when given) says so: it
// runs once they are written, while the disk takes them, and when it returns false the temporary
// file is dropped and `path` left as it was (Withdrawn, no message).
enum class Replacement { Done, Failed, Withdrawn };
Replacement replaceIf(const QString &path, QByteArrayView bytes, const std::function<bool()> &stillValid,
                      QString *error);

} // namespace TextFile
