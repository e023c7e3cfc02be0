// A ".qsdb" data base file as the workbench and the converter read it: the bytes decoded (byte-order
// marks, UTF-8, both code pages), then the size lines and the cell block, under the workbench's limit
// and under a small one. Checks: no crash or hang; a table never exceeds the limit it was read with;
// a failure says why; the code page changes nothing but the text of bytes that are not UTF-8; the
// small limit refuses exactly what does not fit and otherwise reads the same table; the cell block
// read from bytes equals the one read from the file's lines; the writer's fast bytes are those of
// its lines; reading the file gives the table and the message of decoding and parsing its bytes.
#include "FuzzSupport.h"

#include "DataBaseFile.h"
#include "TextFile.h"

#include <QFileInfo>

namespace {

constexpr int SmallLimit = 7;

bool fits(const TextTable &t, int limit)
{
    if (t.columnCount() < 0 || t.rowCount() < 0 || t.columnCount() > limit || t.rowCount() > limit ||
        t.storedColumnCount() > limit)
        return false;
    for (int c = 0; c < t.storedColumnCount(); ++c)
        if (t.storedRowCount(c) > limit)
            return false;
    return true;
}

void checkDecoded(const std::optional<QByteArray> &utf8, const QString &error)
{
    if (!utf8) {
        FUZZ_CHECK(!error.isEmpty(), "a refused text gives no reason");
        return;
    }
    FUZZ_CHECK(utf8->isValidUtf8());
    FUZZ_CHECK(!utf8->contains('\0'));
}

void parseAndCheck(const QByteArray &utf8)
{
    QString bigError, smallError;
    const std::optional<TextTable> big = DataBaseFile::parse(utf8, DataBaseFile::WorkbenchLimit, &bigError);
    const std::optional<TextTable> small = DataBaseFile::parse(utf8, SmallLimit, &smallError);
    FUZZ_CHECK(big || !bigError.isEmpty());
    FUZZ_CHECK(small || !smallError.isEmpty());
    if (big)
        FUZZ_CHECK(fits(*big, DataBaseFile::WorkbenchLimit),
                   QStringLiteral("%1 x %2").arg(big->columnCount()).arg(big->rowCount()));
    if (small) {
        FUZZ_CHECK(fits(*small, SmallLimit),
                   QStringLiteral("%1 x %2").arg(small->columnCount()).arg(small->rowCount()));
        FUZZ_CHECK(big && *big == *small, "the limit changed a table it did not refuse");
    }
    if (big && !fits(*big, SmallLimit))
        FUZZ_CHECK(!small, "a table larger than the limit was read");

    // The same cell block through the entry point that takes lines.
    if (big) {
        const QStringList lines = TextFile::splitLines(QString::fromUtf8(utf8));
        FUZZ_CHECK(lines.size() >= 2);
        TextTable block;
        QString error;
        FUZZ_CHECK(DataBaseFile::readCellBlock(lines, 2, 3, block, DataBaseFile::WorkbenchLimit, &error),
                   error);
        block.resize(big->columnCount(), big->rowCount());
        FUZZ_CHECK(block == *big, "the two entry points read different tables");

        // Written again: the fast writer gives the bytes of the plain one (its lines, CR LF, the code
        // page), which read back.
        const QByteArray written = DataBaseFile::fileBytes(*big);
        QString text;
        for (const QString &line : DataBaseFile::format(*big))
            text += line + QLatin1String("\r\n");
        FUZZ_CHECK(written == TextFile::encode(text), "the writer's bytes differ from its lines");
        QString decodeError, againError;
        const std::optional<QByteArray> again = TextFile::decodeToUtf8(written, &decodeError);
        FUZZ_CHECK(again, decodeError);
        FUZZ_CHECK(DataBaseFile::parse(*again, DataBaseFile::WorkbenchLimit, &againError) || !againError.isEmpty());
    }
}

// DataBaseFile::read takes a file of ASCII by a shorter road than decoding and parsing; both agree.
void readAndCheck(const QByteArray &bytes)
{
    const QString path = Fuzz::scratchFile(bytes, ".qsdb");
    QString readError, expectedError, why;
    const std::optional<TextTable> read = DataBaseFile::read(path, DataBaseFile::WorkbenchLimit, &readError);
    std::optional<TextTable> expected;
    if (const std::optional<QByteArray> utf8 = TextFile::decodeFileToUtf8(bytes, path, &expectedError)) {
        expected = DataBaseFile::parse(*utf8, DataBaseFile::WorkbenchLimit, &why);
        if (!expected)
            expectedError = QStringLiteral("\"%1\", %2").arg(QFileInfo(path).fileName(), why);
    }
    FUZZ_CHECK(bool(read) == bool(expected), readError + QStringLiteral(" / ") + expectedError);
    if (read)
        FUZZ_CHECK(*read == *expected, "reading the file gave another table than its decoded bytes");
    else
        FUZZ_CHECK(readError == expectedError, readError + QStringLiteral(" / ") + expectedError);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QByteArray bytes = Fuzz::bytesOf(data, size);
    QString error1251, error1252;
    const std::optional<QByteArray> cyrillic =
        TextFile::decodeToUtf8(bytes, &error1251, TextFile::CodePage::Windows1251);
    const std::optional<QByteArray> western =
        TextFile::decodeToUtf8(bytes, &error1252, TextFile::CodePage::Windows1252);
    checkDecoded(cyrillic, error1251);
    checkDecoded(western, error1252);
    FUZZ_CHECK(bool(cyrillic) == bool(western), "the code page decided whether the file is text");
    if (cyrillic && (bytes.isValidUtf8() || bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF")))
        FUZZ_CHECK(*cyrillic == *western, "the code page changed a Unicode text");
    if (cyrillic)
        parseAndCheck(*cyrillic);
    if (western && *western != *cyrillic)
        parseAndCheck(*western);
    readAndCheck(bytes);
    return 0;
}
