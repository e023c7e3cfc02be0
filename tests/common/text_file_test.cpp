#include "TextFile.h"

#include <QDir>
#include <QFile>
#include <QLocale>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {
QByteArray readAll(const QString &path)
{
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly));
    return f.readAll();
}

struct LocaleScope {
    explicit LocaleScope(QLocale::Language language) { QLocale::setDefault(QLocale(language)); }
    ~LocaleScope() { QLocale::setDefault(QLocale::c()); }
};
} // namespace

TEST(TextFile, SplitsAtEveryKindOfLineEnd)
{
    EXPECT_EQ(TextFile::splitLines("a\r\nb\nc\rd"), QStringList({"a", "b", "c", "d"}));
    EXPECT_EQ(TextFile::splitLines("a\r\n"), QStringList({"a"}));
    EXPECT_EQ(TextFile::splitLines("a\r\n\r\nb"), QStringList({"a", "", "b"}));
    EXPECT_EQ(TextFile::splitLines("\n"), QStringList({""}));
    EXPECT_TRUE(TextFile::splitLines("").isEmpty());
}

TEST(TextFile, DecodesByByteOrderMarkThenUtf8ThenTheCodePage)
{
    QString error;
    const QString cyrillic = QString::fromUtf8("Время");
    EXPECT_EQ(TextFile::decode("\xEF\xBB\xBF" + cyrillic.toUtf8(), &error), cyrillic);
    EXPECT_EQ(TextFile::decode(cyrillic.toUtf8(), &error), cyrillic);
    QByteArray utf16le("\xFF\xFE");
    for (QChar c : cyrillic)
        utf16le += char(c.unicode() & 0xFF), utf16le += char(c.unicode() >> 8);
    EXPECT_EQ(TextFile::decode(utf16le, &error), cyrillic);
    // "Время" in Windows-1251; the same bytes in Windows-1252 are Latin letters.
    const QByteArray cp1251("\xC2\xF0\xE5\xEC\xFF");
    EXPECT_EQ(TextFile::decode(cp1251, &error, TextFile::CodePage::Windows1251), cyrillic);
    EXPECT_EQ(TextFile::decode(cp1251, &error, TextFile::CodePage::Windows1252), QString::fromUtf8("Âðåìÿ"));
    EXPECT_EQ(TextFile::decode("\x80", &error, TextFile::CodePage::Windows1252), QString::fromUtf8("€"));
    // Only the first mark is taken off; a second one is a character of the text.
    const QString markThenA = QString(QChar(0xFEFF)) + u'a';
    EXPECT_EQ(TextFile::decode(QByteArray("\xFF\xFE\xFF\xFE" "a\0", 6), &error), markThenA);
    EXPECT_EQ(TextFile::decode("\xEF\xBB\xBF\xEF\xBB\xBF" "a", &error), markThenA);
    EXPECT_EQ(TextFile::decode("a\n\xEF\xBB\xBF" "b", &error), QStringLiteral("a\n") + markThenA.left(1) + u'b');
}

TEST(TextFile, RefusesWhatIsNoText)
{
    const struct {
        QByteArray bytes;
        const char *reason;
    } cases[] = {
        {QByteArray("12\0" "34", 5), "NUL"},
        {QByteArray(45, '7') + QByteArray(1, '\0') + QByteArray(30, '7'), "NUL"}, // inside the 32-byte steps
        {QByteArray(70, '7') + QByteArray(1, '\0'), "NUL"},                        // in the bytes after them
        {QByteArray("\xEF\xBB\xBF\xC3\x28"), "UTF-8"},
        {QByteArray("\xFF\xFE\x41"), "UTF-16"},
        {QByteArray("\xFF\xFE\x00\xD8\x41\x00", 6), "UTF-16"}, // a lone surrogate
        {QByteArray("\xFF\xFE\x00\x00", 4), "NUL"},
    };
    for (const auto &c : cases) {
        QString error;
        EXPECT_FALSE(TextFile::decode(c.bytes, &error)) << c.reason;
        EXPECT_TRUE(error.contains(QLatin1String(c.reason))) << error.toStdString();
    }
}

// The first block of a file decides whether it can be text at all; a character that the block's end
// cuts in two is judged with the rest, and what lies beyond the block is judged when it is read.
TEST(TextFile, TheFirstBlockRefusesWhatCannotBeTextAndCutsNoCharacter)
{
    const qsizetype block = TextFile::FirstBlockBytes;
    auto utf16 = [](const QString &text, bool little) {
        QByteArray out = little ? "\xFF\xFE" : "\xFE\xFF";
        for (const QChar c : text) {
            const char16_t u = c.unicode();
            out.append(char(little ? u & 0xFF : u >> 8)).append(char(little ? u >> 8 : u & 0xFF));
        }
        return out;
    };
    // A character across the block's end: four bytes of UTF-8 from one byte before it, a surrogate
    // pair from two bytes before it.
    const QString pair = QString::fromUtf8("\xF0\x9D\x84\x9E");
    const QString utf8Text = QString(int(block - 4), u'a') + pair + QStringLiteral("\nb\n");
    const QString utf16Text = QString(int(block / 2 - 2), u'a') + pair + QStringLiteral("\nb\n");
    const struct {
        const char *what;
        QByteArray bytes;
        const char *reason; // null: the text reads
    } cases[] = {
        {"UTF-8", "\xEF\xBB\xBF" + utf8Text.toUtf8(), nullptr},
        {"UTF-16LE", utf16(utf16Text, true), nullptr},
        {"UTF-16BE", utf16(utf16Text, false), nullptr},
        {"a NUL in the first block", QByteArray(100, 'a') + QByteArray(1, '\0') + QByteArray(block * 3, 'a'), "NUL"},
        {"a NUL past it", QByteArray(block * 3, 'a') + QByteArray(1, '\0'), "NUL"},
        {"UTF-8 broken in the first block", "\xEF\xBB\xBF\xC3\x28" + QByteArray(block * 3, 'a'), "UTF-8"},
        {"UTF-8 broken past it", "\xEF\xBB\xBF" + QByteArray(block * 3, 'a') + "\xC3\x28", "UTF-8"},
        {"UTF-16 broken in the first block", utf16(QString(u'a') + QChar(0xDC00) + QString(int(block), u'a'), true),
         "UTF-16"},
    };
    QTemporaryDir dir;
    for (const auto &c : cases) {
        const QString path = dir.filePath(QString::fromLatin1(c.what) + QStringLiteral(".txt"));
        {
            QFile f(path);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly) && f.write(c.bytes) == c.bytes.size());
        }
        QString error;
        const std::optional<QByteArray> utf8 = TextFile::readUtf8(path, &error);
        EXPECT_EQ(bool(utf8), c.reason == nullptr) << c.what << ": " << error.toStdString();
        if (c.reason) {
            EXPECT_TRUE(error.startsWith(QStringLiteral("Cannot read \"%1.txt\": ").arg(QLatin1String(c.what))) &&
                        error.contains(QLatin1String(c.reason)))
                << error.toStdString();
        } else if (utf8) {
            EXPECT_EQ(QString::fromUtf8(*utf8), c.what[0] == 'U' && c.what[4] == '8' ? utf8Text : utf16Text) << c.what;
        }
    }
}

TEST(TextFile, WritesTheCodePageWithCrLfAndFallsBackToUtf8WithAMark)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("out.txt");
    QString error;
    {
        LocaleScope russian(QLocale::Russian);
        ASSERT_TRUE(TextFile::writeLines(path, {QString::fromUtf8("Время"), "1,5"}, &error));
        EXPECT_EQ(readAll(path), QByteArray("\xC2\xF0\xE5\xEC\xFF\r\n1,5\r\n"));
        std::optional<QStringList> back = TextFile::readLines(path, &error);
        ASSERT_TRUE(back);
        EXPECT_EQ(*back, QStringList({QString::fromUtf8("Время"), "1,5"}));
    }
    {
        LocaleScope english(QLocale::English);
        ASSERT_TRUE(TextFile::writeLines(path, {QString::fromUtf8("Время")}, &error));
        EXPECT_EQ(readAll(path), QByteArray("\xEF\xBB\xBF") + QString::fromUtf8("Время\r\n").toUtf8());
        ASSERT_TRUE(TextFile::writeLines(path, {QString::fromUtf8("Café")}, &error));
        EXPECT_EQ(readAll(path), QByteArray("Caf\xE9\r\n"));
        // "Ã©" in Windows-1252 is the UTF-8 of "é": written so, it would come back as "é".
        ASSERT_TRUE(TextFile::writeLines(path, {QString::fromUtf8("Ã©")}, &error));
        EXPECT_EQ(TextFile::readLines(path, &error), QStringList({QString::fromUtf8("Ã©")}));
        // "ÿþ" in Windows-1252 is the UTF-16 byte-order mark.
        ASSERT_TRUE(TextFile::writeLines(path, {QString::fromUtf8("ÿþ1")}, &error));
        EXPECT_EQ(TextFile::readLines(path, &error), QStringList({QString::fromUtf8("ÿþ1")}));
    }
}

// The first lines alone are the first lines of the whole list, whatever the encoding and line ends.
TEST(TextFile, TheFirstLinesAloneAreTheFirstOfAllLines)
{
    const QByteArray texts[] = {
        "a\r\nb\rc\n\nd\r\n",
        "\xEF\xBB\xBF\xEF\xBB\xBFx\r\n\xD0\x92\r\n\r\n",  // a second mark is text
        QByteArray("\xFF\xFE" "a\0\r\0\n\0\r\0" "b\0", 12),
        "Caf\xE9\nna\xEFve",
        "\n\n\n",
        "",
    };
    QTemporaryDir dir;
    const QString path = dir.filePath("lines.ln");
    for (const QByteArray &text : texts) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(text) == text.size());
        f.close();
        QString error;
        const std::optional<QStringList> all = TextFile::readLines(path, &error);
        ASSERT_TRUE(all) << error.toStdString();
        for (const qsizetype n : {0, 1, 2, 3, 100})
            EXPECT_EQ(TextFile::readLines(path, &error, n), all->mid(0, n)) << text.toHex().constData() << " " << n;
    }
}

TEST(TextFile, ReplacesAFileWholeAndReportsAFailedWrite)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("out.txt");
    QString error;
    ASSERT_TRUE(TextFile::writeLines(path, {"a long first version", "with two lines"}, &error));
    ASSERT_TRUE(TextFile::writeLines(path, {"b"}, &error));
    EXPECT_EQ(readAll(path), QByteArray("b\r\n"));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList({"out.txt"})); // no temporary left

    EXPECT_FALSE(TextFile::writeLines(dir.filePath("missing/out.txt"), {"x"}, &error));
    EXPECT_TRUE(error.contains("out.txt")) << error.toStdString();
    // A folder in the way: nothing is written and the folder stays.
    QDir(dir.path()).mkdir("folder");
    EXPECT_FALSE(TextFile::writeLines(dir.filePath("folder"), {"x"}, &error));
    EXPECT_TRUE(QFileInfo(dir.filePath("folder")).isDir());
}

TEST(TextFile, RefusesAHugeFileWithoutReadingIt)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("huge.qsdb");
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    ASSERT_TRUE(f.resize(2147483648LL)); // sparse: costs no disk space
    f.close();
    QString error;
    EXPECT_FALSE(TextFile::readLines(path, &error));
    EXPECT_TRUE(error.contains("too large")) << error.toStdString();
    EXPECT_FALSE(TextFile::readLines(dir.filePath("absent.txt"), &error));
    EXPECT_TRUE(error.contains("absent.txt"));
}

// The text filter's column holds line k of the file in row k, as the plain reader splits the
// decoded text, whatever the line ends, gaps and block boundaries (lines are found 64 bytes at a
// time), and refuses what is no text with the decoder's message.
TEST(TextFile, ReadsAColumnAsThePlainReaderSplitsTheText)
{
    QByteArray boundary; // a CR LF split by a block boundary, and a CR ending one
    boundary += QByteArray(63, '1') + "\r\n" + QByteArray(62, '2') + "\r" + QByteArray(5, '3') + "\n";
    QByteArray long_;
    for (int k = 0; k < 300; ++k)
        long_ += QByteArray::number(k * 7919 % 1000 - 500) + (k % 3 == 0 ? "\r\n" : k % 3 == 1 ? "\n" : "\r");
    const QByteArray cases[] = {
        "", "\n", "1", "1\n", "1\r\n2\r3\n4", "a\n\nb\n\n\n", "\n\n1\n2", "1,5\r\n\r\n-2\r\n",
        boundary, long_, long_ + "\n" + long_, "\xEF\xBB\xBFname\r\n1,5\r\n", "Zahl \xC3\xA4\n2\n",
        "\xE4\xF6\r\n3\r\n", QByteArray("\xFF\xFEv\0\r\0\n\0" "1\0", 10), QByteArray(90, 'x') + "\n\xC3",
        // An empty line, UTF-8 and a code-page byte well inside the blocks, and after an empty line.
        long_ + "\n\n" + long_, long_ + "\xC3\xA4\n" + long_, long_ + "\xE4\n" + long_, long_ + "\n\n" + long_ + "\xE4\n",
    };
    QTemporaryDir dir;
    const QString path = dir.filePath("column.txt");
    for (const QByteArray &bytes : cases) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size());
        f.close();
        QString error, expectedError;
        const std::optional<QString> text = TextFile::decode(bytes, &expectedError);
        ASSERT_TRUE(text) << bytes.toStdString();
        const QStringList lines = TextFile::splitLines(*text);
        for (const int limit : {65535, 3}) {
            const std::optional<TextTable> column = TextFile::readColumn(path, limit, &error);
            ASSERT_TRUE(column) << error.toStdString();
            EXPECT_EQ(column->columnCount(), 1);
            EXPECT_EQ(column->rowCount(), lines.size()) << bytes.toStdString();
            EXPECT_LE(column->storedRowCount(0), limit);
            for (int k = 0; k < lines.size(); ++k) {
                EXPECT_EQ(column->cell(0, k), k < limit ? lines[k] : QString()) << bytes.toStdString() << " row " << k;
                EXPECT_EQ(column->isCellEmpty(0, k), k >= limit || lines[k].isEmpty());
            }
        }
    }
    for (const QByteArray &bytes :
         {QByteArray("1\n2\0\n", 5), QByteArray("\xEF\xBB\xBF\xC3\x28"), long_ + QByteArray("\0\n", 2) + long_}) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size());
        f.close();
        QString error;
        EXPECT_FALSE(TextFile::readColumn(path, 65535, &error));
        EXPECT_TRUE(error.startsWith(QLatin1String("Cannot read \"column.txt\": it "))) << error.toStdString();
    }
}
