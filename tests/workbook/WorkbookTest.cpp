// Workbook import and export against workbooks written by others (openpyxl, LibreOffice, xlwt; see
// fixtures/make_fixtures.sh) and against openpyxl reading what we write.
#include "CellText.h"
#include "NumberText.h"
#include "Workbook.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocale>
#include <QProcess>
#include <QTemporaryDir>
#include <climits>
#include <charconv>
#include <cmath>
#include <map>
#include <random>

namespace {

// Dates, times and the decimal separator as a Russian user sees them.
class RussianLocale : public ::testing::Environment {
public:
    void SetUp() override { QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia)); }
};
const auto *const russian = ::testing::AddGlobalTestEnvironment(new RussianLocale);

QString fixture(const char *name) { return QStringLiteral(FIXTURES_DIR "/") + QLatin1StringView(name); }

QByteArray python(const QString &script, const QStringList &args = {})
{
    QProcess p;
    p.start(QStringLiteral(PYTHON3), QStringList{QStringLiteral("-c"), script} + args);
    EXPECT_TRUE(p.waitForFinished(120000));
    EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    return p.readAllStandardOutput();
}

QByteArray oracle(const QString &path)
{
    QProcess p;
    p.start(QStringLiteral(PYTHON3), {QStringLiteral(FIXTURES_DIR "/../oracle.py"), path});
    EXPECT_TRUE(p.waitForFinished(120000));
    EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    return p.readAllStandardOutput();
}

TextTable read(const QString &path, int limit = INT_MAX)
{
    QString error;
    std::optional<TextTable> table = XlsToGrid(path, limit, &error);
    EXPECT_TRUE(table.has_value()) << error.toStdString();
    return table.value_or(TextTable());
}

// "C5" to (2, 4).
std::pair<int, int> at(const char *ref)
{
    int column = 0, i = 0;
    for (; ref[i] >= 'A' && ref[i] <= 'Z'; ++i)
        column = column * 26 + (ref[i] - 'A' + 1);
    return {column - 1, std::atoi(ref + i) - 1};
}

TEST(CellText, NumbersTakeTheOneGeneralForm)
{
    // Cell numbers skip the general form's formatting where the digits can be taken as they are;
    // the result must be the general form's all the same, for decimals as files write them and for
    // doubles as BIFF records hold them.
    std::mt19937_64 random(503);
    const CellText::Renderer renderer;
    const CellText::NumberFormat general;
    for (int i = 0; i < 200000; ++i) {
        const int digits = 1 + int(random() % 18);
        const int exponent = int(random() % 40) - 20;
        std::string text = (random() % 3 == 0 ? "-" : "") + std::to_string(random() % 1000000000000000000ull).substr(0, std::size_t(digits));
        if (exponent < 0 && -exponent < int(text.size()))
            text.insert(text.size() - std::size_t(-exponent), ".");
        else if (exponent < 0)
            text = (text[0] == '-' ? "-0." : "0.") + std::string(std::size_t(-exponent) - text.size(), '0') + text.substr(text[0] == '-');
        else
            text += std::string(std::size_t(exponent % 8), '0') + (random() % 2 ? ".000" : "");
        double value = 0;
        std::from_chars(text.data(), text.data() + text.size(), value);
        const QString expected = NumberText::general(value, u',');
        QByteArray out;
        ASSERT_TRUE(renderer.decimal(QByteArrayView(text.data(), qsizetype(text.size())), general, out)) << text;
        ASSERT_EQ(QString::fromUtf8(out), expected) << text;
        ASSERT_EQ(QString::fromUtf8(renderer.number(value, general)), expected) << text;
        const double raw = std::ldexp(double(random() % (1ull << 53)), int(random() % 120) - 100);
        ASSERT_EQ(QString::fromUtf8(renderer.number(raw, general)), NumberText::general(raw, u',')) << raw;
    }
}

TEST(XlsToGrid, ShowsWhatOpenpyxlSeesInWorkbooksOfOthers)
{
    for (const char *name : {"openpyxl.xlsx", "libreoffice.xlsx"}) {
        SCOPED_TRACE(name);
        const TextTable table = read(fixture(name));
        const QJsonObject expected = QJsonDocument::fromJson(oracle(fixture(name))).object();
        ASSERT_FALSE(expected.isEmpty());
        EXPECT_EQ(table.columnCount(), expected[u"columns"].toInt());
        EXPECT_EQ(table.rowCount(), expected[u"rows"].toInt());
        std::map<std::pair<int, int>, QString> cells;
        for (const QJsonValue &v : expected[u"cells"].toArray())
            cells[{v[0].toInt(), v[1].toInt()}] = v[2].toString();
        for (int c = 0; c < table.columnCount(); ++c)
            for (int r = 0; r < table.rowCount(); ++r) {
                const auto it = cells.find({c, r});
                EXPECT_EQ(table.cell(c, r), it == cells.end() ? QString() : it->second) << "cell " << c << ", " << r;
            }
    }
}

TEST(XlsToGrid, XlsShowsWhatTheSameWorkbookShowsAsXlsx)
{
    // LibreOffice wrote both from one workbook, with the formulas computed: the .xls grid must
    // carry the cached formula results (numbers, text, booleans, errors) as the .xlsx grid does.
    const TextTable xls = read(fixture("libreoffice.xls"));
    const TextTable xlsx = read(fixture("libreoffice.xlsx"));
    EXPECT_EQ(xls.columnCount(), 7);
    EXPECT_EQ(xls.rowCount(), 14);
    for (int c = 0; c < xlsx.columnCount(); ++c)
        for (int r = 0; r < xlsx.rowCount(); ++r)
            EXPECT_EQ(xls.cell(c, r), xlsx.cell(c, r)) << "cell " << c << ", " << r;
    EXPECT_EQ(xls.cell(5, 6), QStringLiteral("плюс"));
    EXPECT_EQ(xls.cell(5, 7), QStringLiteral("True"));
    EXPECT_EQ(xls.cell(5, 8), QStringLiteral("#DIV/0!"));
}

TEST(XlsToGrid, CellTextsAsTheCellsShowThem)
{
    struct Case {
        const char *file, *cell, *text;
    };
    const Case cases[] = {
        // Shared strings with rich-text and phonetic runs, inline strings, _xHHHH_ escapes.
        {"handmade.xlsx", "A1", "Канал"},
        {"handmade.xlsx", "B1", "жирный и обычный"},
        {"handmade.xlsx", "C1", "встроенная"},
        {"handmade.xlsx", "D1", "xAy"},
        // The 1904 date system, an elapsed-time format, a percentage and a quoted text are numbers.
        {"handmade.xlsx", "A2", "1,5"},
        {"handmade.xlsx", "B2", "01.01.1904"},
        {"handmade.xlsx", "C2", "25:30:00"},
        {"handmade.xlsx", "D2", "0,25"},
        {"handmade.xlsx", "E2", "503"},
        // A row and cells without references; formula results of each type; an ISO date cell.
        {"handmade.xlsx", "A3", "2"},
        {"handmade.xlsx", "B3", "ab"},
        {"handmade.xlsx", "C3", "True"},
        {"handmade.xlsx", "D3", "#N/A"},
        {"handmade.xlsx", "E3", "25.03.2024 14:30"},
        {"handmade.xlsx", "B5", ""},
        {"handmade.xlsx", "F5", "18:00"},
        // BIFF8 by xlwt: RK and NUMBER cells, BOOLERR booleans and errors, dates around 1900-02-29.
        {"xlwt.xls", "A1", "Номер"},
        {"xlwt.xls", "A2", "1"},
        {"xlwt.xls", "B2", "0,25"},
        {"xlwt.xls", "B3", "-1E-7"},
        {"xlwt.xls", "B4", "123456,789"},
        {"xlwt.xls", "B5", "1099511627776"},
        {"xlwt.xls", "B6", "0,142857142857143"},
        {"xlwt.xls", "C2", "True"},
        {"xlwt.xls", "C3", "False"},
        {"xlwt.xls", "D2", "#DIV/0!"},
        {"xlwt.xls", "D3", "#N/A"},
        {"xlwt.xls", "E2", "25.03.2024"},
        {"xlwt.xls", "E3", "01.01.1900"},
        {"xlwt.xls", "E4", "01.03.1900"},
        {"xlwt.xls", "F2", "25.03.2024 14:30"},
        {"xlwt1904.xls", "A2", "25.03.2024"},
        {"xlwt1904.xls", "A3", "1,5"},
        // LibreOffice's .xls: 15 significant digits, exponent forms.
        {"libreoffice.xls", "B7", "1,23456789012346E17"},
        {"libreoffice.xls", "B6", "1,5E15"},
        {"libreoffice.xls", "B9", "99999999999999,9"},
    };
    std::map<std::string, TextTable> tables;
    for (const Case &c : cases) {
        if (!tables.count(c.file))
            tables[c.file] = read(fixture(c.file));
        const auto [column, row] = at(c.cell);
        EXPECT_EQ(tables[c.file].cell(column, row), QString::fromUtf8(c.text)) << c.file << " " << c.cell;
    }
    // The first worksheet in workbook order, after a chart sheet; a formatted cell without a value
    // (H9) is not part of the used range, which ends at F5.
    EXPECT_EQ(tables["handmade.xlsx"].columnCount(), 6);
    EXPECT_EQ(tables["handmade.xlsx"].rowCount(), 7);
    EXPECT_EQ(tables["xlwt.xls"].columnCount(), 7);
    EXPECT_EQ(tables["xlwt.xls"].rowCount(), 1503);
}

TEST(XlsToGrid, SharedStringsRunningIntoContinueRecords)
{
    // 1500 strings, 8- and 16-bit in turn, make xlwt split the table over several CONTINUE records.
    const TextTable table = read(fixture("xlwt.xls"));
    for (int i = 0; i < 1500; ++i) {
        const QString expected = i % 2 ? QStringLiteral("строка %1 ").arg(i).repeated(1 + i % 7)
                                       : QStringLiteral("line %1 ").arg(i).repeated(1 + i % 5);
        ASSERT_EQ(table.cell(6, 1 + i), expected) << "string " << i;
    }
}

TEST(XlsToGrid, RowsWithoutReferencesAndMarkupHoldingRowEnds)
{
    // Long enough to be cut into many runs of rows; every row must land where it belongs.
    const TextTable table = read(fixture("runs.xlsx"));
    ASSERT_EQ(table.columnCount(), 3);
    ASSERT_EQ(table.rowCount(), 3002);
    for (int i = 0; i < 3000; ++i) {
        ASSERT_EQ(table.cell(0, i), QString::number(i)) << "row " << i;
        ASSERT_EQ(table.cell(1, i), i == 1500 ? QStringLiteral("a</row>b") : QStringLiteral("s%1").arg(i)) << "row " << i;
        ASSERT_EQ(table.cell(2, i), QString::number(i * 0.5).replace(u'.', u',')) << "row " << i;
    }
}

// A package around one worksheet whose <sheetData> content is given, written by Python's zipfile.
// The sheet's elements carry the prefix "x:", or none (the default namespace) when `prefix` is empty.
QString sheetPackage(const QTemporaryDir &dir, const QString &name, const QByteArray &rows, const QString &prefix = QStringLiteral("x"))
{
    const QString path = dir.filePath(name);
    python(QStringLiteral(R"(import sys, zipfile
M = 'http://schemas.openxmlformats.org/spreadsheetml/2006/main'
R = 'http://schemas.openxmlformats.org/officeDocument/2006/relationships'
P = 'http://schemas.openxmlformats.org/package/2006/relationships'
with zipfile.ZipFile(sys.argv[1], 'w', zipfile.ZIP_DEFLATED) as z:
    z.writestr('[Content_Types].xml', '<Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types">'
        '<Default Extension="rels" ContentType="application/vnd.openxmlformats-package.relationships+xml"/>'
        '<Default Extension="xml" ContentType="application/xml"/>'
        '<Override PartName="/xl/workbook.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml"/>'
        '<Override PartName="/xl/worksheets/sheet1.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml"/>'
        '</Types>')
    z.writestr('_rels/.rels', f'<Relationships xmlns="{P}"><Relationship Id="rId1" Type="{R}/officeDocument" Target="xl/workbook.xml"/></Relationships>')
    z.writestr('xl/workbook.xml', f'<workbook xmlns="{M}" xmlns:r="{R}"><sheets><sheet name="S" sheetId="1" r:id="rId1"/></sheets></workbook>')
    z.writestr('xl/_rels/workbook.xml.rels', f'<Relationships xmlns="{P}"><Relationship Id="rId1" Type="{R}/worksheet" Target="worksheets/sheet1.xml"/></Relationships>')
    x = sys.argv[3] + ':' if sys.argv[3] else ''
    z.writestr('xl/worksheets/sheet1.xml', f'<{x}worksheet xmlns{":" + sys.argv[3] if x else ""}="{M}"><{x}sheetData>'.encode() + open(sys.argv[2], 'rb').read() + f'</{x}sheetData></{x}worksheet>'.encode())
)"),
           {path, [&] {
                const QString rowsPath = path + QStringLiteral(".rows");
                QFile f(rowsPath);
                EXPECT_TRUE(f.open(QIODevice::WriteOnly));
                f.write(rows);
                return rowsPath;
            }(), prefix});
    return path;
}

// The table read from `path` holds exactly the cells openpyxl reads.
void expectOpenpyxlCells(const QString &path)
{
    const TextTable table = read(path);
    const QJsonObject expected = QJsonDocument::fromJson(oracle(path)).object();
    ASSERT_FALSE(expected.isEmpty());
    EXPECT_EQ(table.columnCount(), expected[u"columns"].toInt());
    EXPECT_EQ(table.rowCount(), expected[u"rows"].toInt());
    std::size_t cells = 0;
    for (const QJsonValue &v : expected[u"cells"].toArray()) {
        EXPECT_EQ(table.cell(v[0].toInt(), v[1].toInt()), v[2].toString()) << "cell " << v[0].toInt() << ", " << v[1].toInt();
        cells += !v[2].toString().isEmpty();
    }
    EXPECT_EQ(table.storedCellCount(), cells);
}

TEST(XlsToGrid, MarkupHoldingRowEndsAcrossTheCutsOfALargeSheet)
{
    // Plain rows, cut into runs of 256 kB where a row ends, and from 400 kB on a 300 kB item of
    // markup full of row ends and sheet data ends that are not ones, across where the second run
    // would end: no cut may fall inside it.
    const QByteArray fillers[] = {
        "<!-- " + QByteArray("</row></sheetData>").repeated(17000) + " -->",
        "<?note " + QByteArray("</row></sheetData>").repeated(17000) + "?>",
        R"(<row><c t="inlineStr"><is><t><![CDATA[)" + QByteArray("</row></sheetData>").repeated(17000) + "]]></t></is></c></row>",
        R"(<row><c t="inlineStr"><is><t>)" + QByteArray("&lt;/row>sheetData ").repeated(17000) + "</t></is></c></row>",
    };
    QTemporaryDir dir;
    int i = 0;
    for (const QByteArray &filler : fillers) {
        SCOPED_TRACE(filler.left(40).toStdString());
        QByteArray rows;
        bool filled = false;
        for (int row = 1; rows.size() < 1'200'000; ++row) {
            if (rows.size() >= 400'000 && !std::exchange(filled, true))
                rows += filler;
            rows += QStringLiteral(R"(<row r="%1"><c r="A%1"><v>%1</v></c><c r="B%1" t="inlineStr"><is><t>r%1</t></is></c></row>)").arg(row).toUtf8();
        }
        expectOpenpyxlCells(sheetPackage(dir, QStringLiteral("large%1.xlsx").arg(i++), rows, QString()));
    }
}

TEST(XlsToGrid, ColumnsThatLeaveTheirOrderInALaterRun)
{
    // Many runs of rows whose columns mostly go down one row after the other, with the ways they
    // leave that order in later runs: a column that starts late, gaps within a run and longer than
    // one, empty values, a cell above the end of its column and a cell given twice.
    QByteArray rows;
    for (int row = 1; row <= 20000; ++row) {
        rows += QStringLiteral(R"(<row r="%1">)").arg(row).toUtf8();
        for (const char column : {'A', 'B', 'C', 'D', 'E', 'F'}) {
            if ((column == 'D' && row < 5000) || (column == 'E' && (row == 9000 || (row >= 12000 && row < 14000))))
                continue;
            const bool empty = column == 'F' && (row == 3000 || row == 17000);
            rows += QStringLiteral(R"(<c r="%1%2"><v>%3</v></c>)")
                        .arg(QLatin1Char(column)).arg(row).arg(empty ? QString() : QStringLiteral("%1.%2").arg(row).arg(column - 'A'))
                        .toUtf8();
        }
        if (row == 15000)
            rows += R"(<c r="B100"><v>7</v></c>)";
        if (row == 16000)
            rows += R"(<c r="A16000"><v>8</v></c>)";
        rows += "</row>";
    }
    QTemporaryDir dir;
    expectOpenpyxlCells(sheetPackage(dir, QStringLiteral("order.xlsx"), rows, QString()));
}

TEST(XlsToGrid, SheetMarkupInEveryFormXmlAllowsReadsAsOpenpyxlReadsIt)
{
    // Forms the sheet scanner reads itself and forms it leaves to the XML parser: both must give
    // what openpyxl gives.
    const QByteArray forms[] = {
        R"(<x:row r="1"><x:c r="A1" t="n"><x:v>1.5</x:v></x:c><x:c r='B1' t = 'inlineStr'><x:is><x:t>a &amp; b &lt;&gt; &quot;&apos;</x:t></x:is></x:c></x:row>)",
        R"(<x:row r="1"><x:c r="A1" t="inlineStr"><x:is><x:t>&#1050;&#x430;&#x41d;</x:t></x:is></x:c><x:c r="B1"/><x:c r="C1"><x:f>1+1</x:f><x:v>2</x:v></x:c></x:row>)",
        "<x:row r=\"1\">\n  <x:c r=\"A1\" t=\"inlineStr\">\n    <x:is><x:t>two\r\nlines</x:t></x:is>\n  </x:c>\n</x:row>\n",
        R"(<x:row r="1"><x:c r="A1"><x:v>7</x:v></x:c><!-- a comment --><x:c r="B1" t="inlineStr"><x:is><x:t><![CDATA[<raw> & ]]></x:t></x:is></x:c></x:row>)",
        "<x:row r=\"1\"><x:c r=\"A1\" t=\"inlineStr\"><x:is><x:t>\xd0\xba\xd0\xb8\xd1\x80</x:t></x:is></x:c></x:row>",
        R"(<x:row r="1"><x:c r="A1" t="inlineStr"><x:is><x:r><x:t>bold </x:t></x:r><x:r><x:t xml:space="preserve">and  plain</x:t></x:r></x:is></x:c></x:row>)"
        R"(<x:row r="3" spans="1:2"><x:c r="B3" s="0" t="b"><x:v>1</x:v></x:c></x:row>)",
    };
    QTemporaryDir dir;
    int i = 0;
    for (const QByteArray &rows : forms) {
        SCOPED_TRACE(rows.toStdString());
        expectOpenpyxlCells(sheetPackage(dir, QStringLiteral("form%1.xlsx").arg(i++), rows));
    }
    // What XML does not allow is refused, however it is written.
    const QByteArray damaged[] = {
        R"(<x:row r="1"><x:c r="A1"><x:v>1</x:c></x:v></x:row>)",
        R"(<x:row r="1"><x:c r="A1" r="B1"><x:v>1</x:v></x:c></x:row>)",
        R"(<x:row r="1"><x:c r="A1"t="n"><x:v>1</x:v></x:c></x:row>)",
        R"(<x:row r="1"><x:c r="A1" t="inlineStr"><x:is><x:t>&nbsp;</x:t></x:is></x:c></x:row>)",
        R"(<x:row r="1"><x:c r="A1" t="inlineStr"><x:is><x:t>&#0;</x:t></x:is></x:c></x:row>)",
        R"(<x:row r="1"><x:c r="A<1"><x:v>1</x:v></x:c></x:row>)",
        "<x:row r=\"1\"><x:c r=\"A1\"><x:v>\x01</x:v></x:c></x:row>",
        "<x:row r=\"1\"><x:c r=\"A1\" t=\"inlineStr\"><x:is><x:t>\xff</x:t></x:is></x:c></x:row>",
        R"(<x:row r="1"><x:c r="A1"><x:v>1</x:v></x:c>)",
    };
    for (const QByteArray &rows : damaged) {
        SCOPED_TRACE(rows.toStdString());
        const QString path = sheetPackage(dir, QStringLiteral("damaged%1.xlsx").arg(i++), rows);
        QString error;
        EXPECT_FALSE(XlsToGrid(path, INT_MAX, &error).has_value());
        EXPECT_TRUE(error.contains(QStringLiteral("damaged"))) << error.toStdString();
    }
}

TEST(XlsToGrid, SingleCellAndEmptySheetsWrittenByOpenpyxl)
{
    QTemporaryDir dir;
    python(QStringLiteral("import sys, openpyxl\n"
                          "wb = openpyxl.Workbook(); wb.active['A1'] = 7.5; wb.save(sys.argv[1])\n"
                          "wb = openpyxl.Workbook(); wb.save(sys.argv[2])\n"),
           {dir.filePath("one.xlsx"), dir.filePath("empty.xlsx")});
    const TextTable one = read(dir.filePath("one.xlsx"));
    EXPECT_EQ(one.columnCount(), 1);
    EXPECT_EQ(one.rowCount(), 3);
    EXPECT_EQ(one.cell(0, 0), QStringLiteral("7,5"));
    const TextTable empty = read(dir.filePath("empty.xlsx"));
    EXPECT_EQ(empty.columnCount(), 1);
    EXPECT_EQ(empty.rowCount(), 3);
    EXPECT_EQ(empty.storedCellCount(), 0u);
}

TEST(XlsToGrid, RefusesWhatItCannotReadWithAMessageNamingTheFile)
{
    QTemporaryDir dir;
    QFile(dir.filePath("empty.xls")).open(QIODevice::WriteOnly);
    struct Case {
        QString path;
        const char *reason;
    };
    const Case cases[] = {
        {dir.filePath("missing.xlsx"), "does not exist"},
        {dir.filePath("empty.xls"), "empty"},
        {fixture("notzip.xlsx"), "not an Excel workbook"},
        {fixture("truncated.xlsx"), "not a zip archive"},
        {fixture("bomb.xlsx"), "more than the 1024 MB allowed"},
        {fixture("oversized.xlsx"), "claims to unpack"},
        {fixture("undersized.xlsx"), "damaged"},
        {fixture("encrypted.xlsx"), "encrypted"},
        {fixture("doctype.xlsx"), "document type"},
        {fixture("encrypted.xls"), "encrypted"},
        // A root directory entry with siblings, which the compound file library would leak.
        {fixture("../../fuzz/regressions/xls/compound-directory-leak.xls"), "compound file directory"},
    };
    for (const Case &c : cases) {
        QString error;
        EXPECT_FALSE(XlsToGrid(c.path, INT_MAX, &error).has_value()) << c.path.toStdString();
        EXPECT_TRUE(error.contains(u'"' + QFileInfo(c.path).fileName() + u'"')) << error.toStdString();
        EXPECT_TRUE(error.contains(QLatin1StringView(c.reason))) << error.toStdString();
    }
}

TEST(XlsToGrid, RefusesAPartWhoseSizeOrChecksumIsNotWhatTheArchiveDeclares)
{
    // The declared size or checksum of a worksheet changed in the archive's directory and in the
    // entry's own header: in openpyxl.xlsx, whose sheet unpacks at once, and in runs.xlsx, whose
    // sheet (ten times the archive's size) is inflated as it is parsed.
    struct Case {
        const char *field; // offset in the central directory entry, in the local header
        int central, local;
        long change;
        const char *reason;
    };
    const Case cases[] = {
        {"size", 24, 22, 10, "smaller than declared"},
        {"size", 24, 22, -10, "larger than declared"},
        {"crc", 16, 14, 1, "checksum"},
        {"compressed size", 20, 18, 1l << 30, "damaged"},
    };
    QTemporaryDir dir;
    const std::pair<const char *, const char *> sheets[] = {{"openpyxl.xlsx", "xl/worksheets/sheet1.xml"},
                                                            {"runs.xlsx", "xl/worksheets/sheet2.xml"}};
    for (const auto &[book, part] : sheets) {
        for (const Case &c : cases) {
            SCOPED_TRACE(std::string(book) + " " + c.field + " " + std::to_string(c.change));
            const QString path = dir.filePath(QStringLiteral("lying.xlsx"));
            python(QStringLiteral(R"(import sys, struct
d = bytearray(open(sys.argv[1], 'rb').read())
central, local, change = int(sys.argv[3]), int(sys.argv[4]), int(sys.argv[5])
name = sys.argv[6].encode()
for signature, at, name_at in ((b'PK\x01\x02', central, 46), (b'PK\x03\x04', local, 30)):
    i = d.find(signature)
    while i >= 0:
        n = struct.unpack_from('<H', d, i + (28 if name_at == 46 else 26))[0]
        if d[i + name_at:i + name_at + n] == name:
            struct.pack_into('<I', d, i + at, (struct.unpack_from('<I', d, i + at)[0] + change) % 2**32)
        i = d.find(signature, i + 4)
open(sys.argv[2], 'wb').write(d)
)"),
                   {fixture(book), path, QString::number(c.central), QString::number(c.local), QString::number(c.change),
                    QString::fromLatin1(part)});
            QString error;
            EXPECT_FALSE(XlsToGrid(path, INT_MAX, &error).has_value());
            EXPECT_TRUE(error.contains(QLatin1StringView(c.reason))) << error.toStdString();
        }
    }
}

TEST(XlsToGrid, RefusesMoreUsedRowsOrColumnsThanTheLimit)
{
    // libreoffice.* use A1:G12.
    for (const char *name : {"libreoffice.xlsx", "libreoffice.xls"}) {
        SCOPED_TRACE(name);
        QString error;
        EXPECT_TRUE(XlsToGrid(fixture(name), 12, &error).has_value());
        EXPECT_FALSE(XlsToGrid(fixture(name), 11, &error).has_value());
        EXPECT_TRUE(error.contains(QStringLiteral("more than 11 rows"))) << error.toStdString();
        EXPECT_FALSE(XlsToGrid(fixture(name), 6, &error).has_value());
        EXPECT_TRUE(error.contains(QStringLiteral("more than 6 columns"))) << error.toStdString();
    }
}

// ---- writing -------------------------------------------------------------------------------------

TextTable sampleGrid()
{
    TextTable grid(4, 6);
    const char *cells[4][5] = {
        {"Время", "0,25", "1.5", "-3", "1E-5"},
        {"Peak value", "12abc", " 7 ", "", "Код 503"},
        {"", "", "", "", ""},
        {"x", "", "", "", "2,5e3"},
    };
    for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 5; ++r)
            grid.setCell(c, r, QString::fromUtf8(cells[c][r]));
    grid.setCell(5, 0, QStringLiteral("outside the declared columns"));
    return grid;
}

TEST(GridToXls, OpenpyxlReadsNumbersAsNumbersAndTheSheetName)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("out.xlsx");
    QString error;
    ASSERT_TRUE(GridToXls(sampleGrid(), path, &error)) << error.toStdString();
    const QByteArray dump = python(QStringLiteral(
        "import sys, json, openpyxl\n"
        "wb = openpyxl.load_workbook(sys.argv[1])\n"
        "ws = wb.worksheets[0]\n"
        "cells = {c.coordinate: [type(c.value).__name__, c.value] for row in ws.iter_rows() for c in row if c.value is not None}\n"
        "print(json.dumps({'sheets': wb.sheetnames, 'cells': cells}, ensure_ascii=False))\n"), {path});
    const QJsonObject got = QJsonDocument::fromJson(dump).object();
    EXPECT_EQ(got[u"sheets"].toArray(), QJsonArray{QStringLiteral("Код 503")});
    const QJsonObject cells = got[u"cells"].toObject();
    struct Case {
        const char *cell;
        QJsonValue value;
    };
    const Case expected[] = {
        {"A1", QStringLiteral("Время")}, {"A2", 0.25}, {"A3", 1.5}, {"A4", -3}, {"A5", 1e-5},
        {"B1", QStringLiteral("Peak value")}, {"B2", QStringLiteral("12abc")}, {"B3", 7},
        {"B5", QStringLiteral("Код 503")}, {"D1", QStringLiteral("x")}, {"D5", 2500},
    };
    EXPECT_EQ(cells.size(), qsizetype(std::size(expected))) << dump.toStdString();
    for (const Case &c : expected) {
        const QJsonArray cell = cells[QLatin1StringView(c.cell)].toArray();
        EXPECT_EQ(cell[1], c.value) << c.cell;
        // openpyxl gives a number cell as int or float, a string cell as str.
        const QString type = cell[0].toString();
        EXPECT_TRUE(c.value.isString() ? type == u"str" : type == u"int" || type == u"float") << c.cell;
    }
}

TEST(GridToXls, ReadsBackAsTheSameGrid)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("round.xlsx");
    QString error;
    ASSERT_TRUE(GridToXls(sampleGrid(), path, &error)) << error.toStdString();
    const TextTable back = read(path);
    EXPECT_EQ(back.columnCount(), 4);
    EXPECT_EQ(back.rowCount(), 7);
    EXPECT_EQ(back.cell(0, 2), QStringLiteral("1,5"));
    EXPECT_EQ(back.cell(0, 4), QStringLiteral("1E-5"));
    EXPECT_EQ(back.cell(1, 4), QStringLiteral("Код 503"));
    EXPECT_EQ(back.cell(3, 4), QStringLiteral("2500"));
}

TEST(GridToXls, AFailedWriteLeavesTheOldFileAndNoTemporaryFile)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("keep.xlsx");
    {
        QFile old(path);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("the old contents");
    }
    TextTable tooLong(1, 1);
    tooLong.setCell(0, 0, QString(40000, u'ж'));
    QString error;
    EXPECT_FALSE(GridToXls(tooLong, path, &error));
    EXPECT_TRUE(error.contains(QStringLiteral("\"keep.xlsx\""))) << error.toStdString();
    EXPECT_TRUE(error.contains(QStringLiteral("A1"))) << error.toStdString();
    QFile old(path);
    ASSERT_TRUE(old.open(QIODevice::ReadOnly));
    EXPECT_EQ(old.readAll(), QByteArray("the old contents"));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("keep.xlsx")});

    EXPECT_FALSE(GridToXls(sampleGrid(), dir.filePath("no such folder/x.xlsx"), &error));
    EXPECT_TRUE(error.contains(QStringLiteral("does not exist"))) << error.toStdString();

    // A success replaces the file.
    ASSERT_TRUE(GridToXls(sampleGrid(), path, &error)) << error.toStdString();
    EXPECT_EQ(read(path).cell(0, 0), QStringLiteral("Время"));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("keep.xlsx")});
}

} // namespace
