// Text import: a file of one value per line, decoded and split into lines as the workbench's text
// filter, the project and language readers and the converter read it, then stored as one column.
// Checks: decode agrees with decodeToUtf8; lines hold no line-end characters and give back the text
// when joined; the line count is the byte reader's; every line survives the trip through the table's
// storage, also as the text filter's column over the file's bytes; text written by the suite's
// writer reads back as it was, in both code pages.
#include "FuzzSupport.h"

#include "TextFile.h"
#include "TextTable.h"


namespace {

QString normalizedLineEnds(QString text)
{
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    text.replace(u'\r', u'\n');
    if (text.endsWith(u'\n'))
        text.chop(1);
    return text;
}

void checkWriterRoundTrip(const QString &text, TextFile::CodePage page)
{
    const QByteArray written = TextFile::encode(text, page);
    QString error;
    const std::optional<QString> back = TextFile::decode(written, &error, page);
    FUZZ_CHECK(back, QStringLiteral("the writer's own output is refused: %1").arg(error));
    FUZZ_CHECK(*back == text, "the writer's output reads back as another text");
}

// TextFile::readColumn takes a file of ASCII by a shorter road than decoding it; both agree.
void readColumnAndCheck(const QByteArray &bytes)
{
    const QString path = Fuzz::scratchFile(bytes, ".txt");
    QString readError, expectedError;
    const std::optional<TextTable> read = TextFile::readColumn(path, 65535, &readError);
    const std::optional<QByteArray> utf8 = TextFile::decodeFileToUtf8(bytes, path, &expectedError);
    FUZZ_CHECK(bool(read) == bool(utf8), readError + QStringLiteral(" / ") + expectedError);
    if (read)
        FUZZ_CHECK(*read == TextFile::column(*utf8, 65535), "reading the file gave another column than its decoded bytes");
    else
        FUZZ_CHECK(readError == expectedError, readError + QStringLiteral(" / ") + expectedError);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QByteArray bytes = Fuzz::bytesOf(data, size);
    const auto page =
        size > 0 && (data[0] & 1) ? TextFile::CodePage::Windows1251 : TextFile::CodePage::Windows1252;
    readColumnAndCheck(bytes);
    QString error, errorUtf8;
    const std::optional<QString> text = TextFile::decode(bytes, &error, page);
    const std::optional<QByteArray> utf8 = TextFile::decodeToUtf8(bytes, &errorUtf8, page);
    FUZZ_CHECK(bool(text) == bool(utf8));
    if (!text) {
        FUZZ_CHECK(!error.isEmpty() && error == errorUtf8);
        return 0;
    }
    FUZZ_CHECK(text->toUtf8() == *utf8, "decode and decodeToUtf8 read different texts");
    FUZZ_CHECK(text->isValidUtf16(), "decoding made a broken UTF-16 text");

    const QStringList lines = TextFile::splitLines(*text);
    for (const QString &line : lines)
        FUZZ_CHECK(!line.contains(u'\r') && !line.contains(u'\n'));
    FUZZ_CHECK(lines.join(u'\n') == normalizedLineEnds(*text), "splitting lost or added text");
    FUZZ_CHECK(TextFile::forEachLine(*utf8, [](QByteArrayView) {}) == lines.size(),
               "the byte and the text line readers count different lines");

    // The text filter's column (the file's bytes kept as the table's store), under the workbench's
    // limit and a small one: every line it keeps is the line, in its row; it counts every line.
    for (const int limit : {65535, 7}) {
        const TextTable column = TextFile::column(*utf8, limit);
        FUZZ_CHECK(column.columnCount() == 1 && column.rowCount() == lines.size(), "the column has the wrong size");
        FUZZ_CHECK(column.storedColumnCount() <= 1 && column.storedRowCount(0) <= limit);
        for (int k = 0; k < lines.size() && k < limit; ++k)
            FUZZ_CHECK(column.cell(0, k) == lines[k], QStringLiteral("line %1").arg(k + 1));
    }
    // Cells set one by one keep their text exactly.
    if (lines.size() <= 65535) {
        TextTable column(1, int(lines.size()));
        for (int k = 0; k < lines.size(); ++k)
            column.setCell(0, k, lines[k]);
        for (int k = 0; k < lines.size(); ++k)
            FUZZ_CHECK(column.cell(0, k) == lines[k], QStringLiteral("line %1").arg(k + 1));
    }

    // What the suite writes, it reads back (the series files of the graph maker, projects, data bases).
    QString written;
    for (const QString &line : lines)
        written += line + QLatin1String("\r\n");
    checkWriterRoundTrip(written, TextFile::CodePage::Windows1251);
    checkWriterRoundTrip(written, TextFile::CodePage::Windows1252);
    return 0;
}
