// Workbook import and export against workbooks written by others (openpyxl, LibreOffice, xlwt; see
// fixtures/make_fixtures.sh) and against openpyxl reading what we write.
#include "CellText.h"
#include "ChildMemory.h"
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
#include <cstring>
#include <malloc.h>
#include <sys/wait.h>
#include <unistd.h>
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
// Given `sharedStrings` (the content of <sst>), the package holds a shared-strings part.
QString sheetPackage(const QTemporaryDir &dir, const QString &name, const QByteArray &rows,
                     const QString &prefix = QStringLiteral("x"), const QByteArray &sharedStrings = {})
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
    sst = f'<Relationship Id="rId2" Type="{R}/sharedStrings" Target="sharedStrings.xml"/>' if len(sys.argv) > 4 else ''
    z.writestr('xl/_rels/workbook.xml.rels', f'<Relationships xmlns="{P}"><Relationship Id="rId1" Type="{R}/worksheet" Target="worksheets/sheet1.xml"/>{sst}</Relationships>')
    x = sys.argv[3] + ':' if sys.argv[3] else ''
    z.writestr('xl/worksheets/sheet1.xml', f'<{x}worksheet xmlns{":" + sys.argv[3] if x else ""}="{M}"><{x}sheetData>'.encode() + open(sys.argv[2], 'rb').read() + f'</{x}sheetData></{x}worksheet>'.encode())
    if sst:
        z.writestr('xl/sharedStrings.xml', f'<sst xmlns="{M}">'.encode() + open(sys.argv[4], 'rb').read() + b'</sst>')
)"),
           [&] {
               const auto written = [&](const char *suffix, const QByteArray &content) {
                   const QString file = path + QLatin1StringView(suffix);
                   QFile f(file);
                   EXPECT_TRUE(f.open(QIODevice::WriteOnly));
                   f.write(content);
                   return file;
               };
               QStringList args{path, written(".rows", rows), prefix};
               if (!sharedStrings.isEmpty())
                   args << written(".sst", sharedStrings);
               return args;
           }());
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
    // Plain rows, cut into runs of 256 kB where a row ends, and from 400 kB on 300 kB of markup
    // full of row ends and sheet data ends that are not ones, across where the second run would
    // end: no cut may fall inside it. A cell holds at most 32767 characters, so the texts of
    // such markup are a row of ten cells.
    const auto cells = [](const QByteArray &open, const QByteArray &text, const QByteArray &close) {
        return "<row>" + (R"(<c t="inlineStr"><is><t>)" + open + text.repeated(1700) + close + "</t></is></c>").repeated(10) + "</row>";
    };
    const QByteArray fillers[] = {
        "<!-- " + QByteArray("</row></sheetData>").repeated(17000) + " -->",
        "<?note " + QByteArray("</row></sheetData>").repeated(17000) + "?>",
        cells("<![CDATA[", "</row></sheetData>", "]]>"),
        cells("", "&lt;/row>sheetData ", ""),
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
        // A workbook stream in the mini stream, its size more than its chain holds, or its chain a loop.
        {fixture("ministream-size.xls"), "damaged (its workbook stream cannot be read)"},
        {fixture("ministream-loop.xls"), "damaged (its workbook stream cannot be read)"},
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

// ---- bounds on hostile files ---------------------------------------------------------------------

struct MeasuredRead {
    QString outcome; // the message of a refusal, or "C x R: A1 B1" of the table
    bool opened = false;
    long peakKb = -1;  // resident memory at the peak of the read above its start; -1 unmeasured
    long tableKb = 0;  // the heap that the table holds
};

// Reads a workbook in a child process, so that the peak of its resident memory is the read's own.
MeasuredRead readMeasured(const QString &path)
{
    const ChildMemory::Run run = ChildMemory::inChild([&path] {
        const std::size_t heapBefore = mallinfo2().uordblks + mallinfo2().hblkhd;
        QString error;
        const std::optional<TextTable> table = XlsToGrid(path, INT_MAX, &error);
        const long tableKb = table ? long((mallinfo2().uordblks + mallinfo2().hblkhd - heapBefore) / 1024) : 0;
        const QString outcome = table ? QStringLiteral("%1 x %2: %3 %4").arg(table->columnCount()).arg(table->rowCount())
                                            .arg(table->cell(0, 0), table->cell(1, 0))
                                      : error;
        return QByteArray::number(table.has_value()) + ' ' + QByteArray::number(tableKb) + ' ' + outcome.toUtf8();
    });
    EXPECT_TRUE(run.ended) << "the reading process failed";
    const QList<QByteArray> fields = run.report.split(' ');
    if (fields.size() < 3)
        return {QString::fromUtf8(run.report), false, -1, 0};
    return {QString::fromUtf8(run.report.mid(fields[0].size() + fields[1].size() + 2)), fields[0] == "1",
            run.peakBytes < 0 ? -1 : long(run.peakBytes / 1024), fields[1].toLong()};
}

TEST(XlsToGrid, HostileFilesTakeMemoryBoundedByTheTableTheyYield)
{
    // Small files from the issue tracker that once took gigabytes: the peak of a read stays within
    // four times the table it yields plus 64 MB, and within 64 MB for a refusal.
    struct Case {
        const char *file;
        bool opens;
        const char *outcome;
    };
    const Case cases[] = {
        // 201 million empty shared strings; the sheet uses the first twice.
        {"xlsx-sst-201M-empty-items.xlsx", true, "2 x 3: only only"},
        // A shared string of 1000 MB that the sheet does not use.
        {"xlsx-sst-one-1000MB-item.xlsx", true, "2 x 3: only only"},
        // 1 GB of white space after the last row, more than the part declares.
        {"xlsx-sheet-whitespace-declared-1GB.xlsx", false, "is larger than declared"},
        // One row of 10 million cells without references.
        {"xlsx-implicit-columns-10M.xlsx", false, "row 1 of the first worksheet has cells past column XFD"},
        {"../../fuzz/regressions/xls/compound-directory-leak.xls", false, "compound file directory"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.file);
        const MeasuredRead r = readMeasured(fixture(c.file));
        EXPECT_EQ(r.opened, c.opens) << r.outcome.toStdString();
        EXPECT_TRUE(r.outcome.contains(QLatin1StringView(c.outcome))) << r.outcome.toStdString();
        if (!c.opens) {
            EXPECT_TRUE(r.outcome.contains(QFileInfo(c.file).fileName())) << r.outcome.toStdString();
        }
        if (ChildMemory::Measured && r.peakKb >= 0) {
            EXPECT_LE(r.peakKb, 4 * r.tableKb + 64 * 1024) << "peak " << r.peakKb << " kB, table " << r.tableKb << " kB";
        }
    }
}

// A table of shared strings from texts, each an <si> of one <t>.
QByteArray sharedStrings(const QList<QByteArray> &texts)
{
    QByteArray sst;
    for (const QByteArray &t : texts)
        sst += "<si><t>" + t + "</t></si>";
    return sst;
}

TEST(XlsToGrid, CellTextsUpToTheCharactersACellHolds)
{
    // 32767 characters as spreadsheet programs count them (UTF-16 units), after the escapes of
    // characters that XML cannot carry are decoded.
    const QByteArray smile = "\xf0\x9f\x98\x80"; // two units
    const QList<QByteArray> strings = {
        QByteArray(32767, 'a'),
        QByteArray(32768, 'b'),
        QByteArray("_x0041_").repeated(32767),
        QByteArray("\xd0\xb6").repeated(32767),
        smile.repeated(16384),
        QByteArray(300000, 'c'),
        "x" + smile.repeated(16383),
    };
    const QByteArray sst = sharedStrings(strings);
    QTemporaryDir dir;
    const QString fits = sheetPackage(dir, QStringLiteral("fits.xlsx"),
                                      R"(<row r="1"><c r="A1" t="s"><v>0</v></c><c r="B1" t="s"><v>2</v></c><c r="C1" t="s"><v>3</v></c>)"
                                      R"(<c r="D1" t="s"><v>6</v></c><c r="E1" t="inlineStr"><is><t>)" + QByteArray(32767, 'd') + "</t></is></c></row>",
                                      QString(), sst);
    const TextTable table = read(fits);
    EXPECT_EQ(table.cell(0, 0), QString(32767, u'a'));
    EXPECT_EQ(table.cell(1, 0), QString(32767, u'A'));
    EXPECT_EQ(table.cell(2, 0), QString(32767, u'ж'));
    EXPECT_EQ(table.cell(3, 0).size(), 32767);
    EXPECT_EQ(table.cell(4, 0), QString(32767, u'd'));

    struct Case {
        QByteArray cell;
        const char *reason;
    };
    const Case refused[] = {
        {R"(<c r="B2" t="s"><v>1</v></c>)", "cell B2 (shared string 1 of part xl/sharedStrings.xml) is longer than the 32767 characters"},
        {R"(<c r="C2" t="s"><v>4</v></c>)", "cell C2 (shared string 4 of part xl/sharedStrings.xml)"},
        {R"(<c r="D2" t="s"><v>5</v></c>)", "cell D2 (shared string 5 of part xl/sharedStrings.xml)"},
        {R"(<c r="E2" t="inlineStr"><is><t>)" + QByteArray(32768, 'e') + "</t></is></c>", "cell E2 is longer than the 32767 characters"},
        {R"(<c r="F2" t="str"><v>)" + QByteArray(40000, 'f') + "</v></c>", "cell F2 is longer than the 32767 characters"},
    };
    int i = 0;
    for (const Case &c : refused) {
        SCOPED_TRACE(c.reason);
        QString error;
        const QString path = sheetPackage(dir, QStringLiteral("long%1.xlsx").arg(i++), R"(<row r="2">)" + c.cell + "</row>", QString(), sst);
        EXPECT_FALSE(XlsToGrid(path, INT_MAX, &error).has_value());
        EXPECT_TRUE(error.contains(QLatin1StringView(c.reason))) << error.toStdString();
    }
}

TEST(XlsToGrid, SharedStringsPastWhatTheSheetCanUseAreNotKept)
{
    // A sheet of a few bytes can use a few million strings whatever its size; the part's further
    // strings are not read, and a cell that refers to one is refused naming the part.
    constexpr int Usable = 1 << 22;
    QByteArray sst = "<si><t>first</t></si>" + QByteArray("<si/>").repeated(Usable - 2) + "<si><t>kept</t></si><si><t>unread</t></si>";
    QTemporaryDir dir;
    const TextTable table = read(sheetPackage(dir, QStringLiteral("kept.xlsx"),
                                              QStringLiteral(R"(<row r="1"><c r="A1" t="s"><v>0</v></c><c r="B1" t="s"><v>%1</v></c></row>)")
                                                  .arg(Usable - 1).toUtf8(),
                                              QString(), sst));
    EXPECT_EQ(table.cell(0, 0), QStringLiteral("first"));
    EXPECT_EQ(table.cell(1, 0), QStringLiteral("kept"));
    QString error;
    const QString unread = sheetPackage(dir, QStringLiteral("unread.xlsx"),
                                        QStringLiteral(R"(<row r="1"><c r="A1" t="s"><v>0</v></c><c r="B1" t="s"><v>%1</v></c></row>)")
                                            .arg(Usable).toUtf8(),
                                        QString(), sst);
    EXPECT_FALSE(XlsToGrid(unread, INT_MAX, &error).has_value());
    EXPECT_TRUE(error.contains(QStringLiteral("cell B1 refers to shared string %1 of part xl/sharedStrings.xml, past the %1 strings").arg(Usable)))
        << error.toStdString();
}

// 0 to "A", 26 to "AA".
QString columnLetters(int column)
{
    QString letters;
    for (int c = column + 1; c > 0; c = (c - 1) / 26)
        letters.prepend(QChar(u'A' + (c - 1) % 26));
    return letters;
}

TEST(XlsToGrid, RowsLongerThanARunAsOpenpyxlReadsThem)
{
    // Rows of megabytes are cut between their cells, and what lies between rows anywhere outside
    // markup: a row of 16384 cells, some without references, its texts escaped; white space and a
    // comment of megabytes between rows and after them; a row without a number that goes on over
    // several cuts.
    QByteArray rows = R"(<row r="2">)";
    for (int c = 0; c < 16384; ++c) {
        const QByteArray text = QByteArray::number(c) + " &amp; " + QByteArray(150, 'x');
        rows += c % 3 == 0 ? QStringLiteral(R"(<c t="inlineStr"><is><t>%1</t></is></c>)").arg(QString::fromUtf8(text)).toUtf8()
                           : QStringLiteral(R"(<c r="%1%2" t="inlineStr"><is><t>%3</t></is></c>)")
                                 .arg(columnLetters(c)).arg(2).arg(QString::fromUtf8(text)).toUtf8();
    }
    rows += "</row>" + QByteArray(3 << 20, ' ') + "<!--" + QByteArray("x-").repeated(3 << 19) + "x-->";
    rows += "<row>";
    for (int c = 0; c < 16384; ++c)
        rows += "<c><v>" + QByteArray::number(c) + "</v></c>" + QByteArray(c % 2 ? 0 : 500, ' ');
    rows += R"(</row><row><c r="A4"><v>4</v></c></row>)";
    rows += "<!--" + QByteArray("y-").repeated(3 << 19) + "y-->"; // ending with the part's last bytes
    QTemporaryDir dir;
    expectOpenpyxlCells(sheetPackage(dir, QStringLiteral("long rows.xlsx"), rows, QString()));
    // The same with the elements' prefix, which the cuts inside a row must keep.
    const QByteArray prefixed = QByteArray(rows).replace("<", "<x:").replace("<x:/", "</x:").replace("<x:!--", "<!--");
    expectOpenpyxlCells(sheetPackage(dir, QStringLiteral("long prefixed rows.xlsx"), prefixed));
}

TEST(XlsToGrid, RefusesCellsPastColumnXfdNamingTheRow)
{
    const QByteArray wide = QByteArray("<c><v>1</v></c>").repeated(16385);
    struct Case {
        QByteArray rows;
        const char *reason;
    };
    const Case cases[] = {
        {R"(<row r="7">)" + wide + "</row>", "row 7 of the first worksheet has cells past column XFD"},
        {"<row/><row><c><v>1</v></c></row><row>" + wide + "</row>", "row 3 of the first worksheet has cells past column XFD"},
        {R"(<row r="5"><c r="XFD5"><v>1</v></c><c><v>2</v></c></row>)", "row 5 of the first worksheet has cells past column XFD"},
        {R"(<row r="1"><c r="XFE1"><v>1</v></c></row>)", "cell reference \"XFE1\""},
        {R"(<row r="1"><c><v>1</v></c><c>)" + QByteArray(17 << 20, ' ') + "</c></row>", "holds a cell or other element of more than 16 MB"},
    };
    QTemporaryDir dir;
    int i = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.reason);
        QString error;
        const QString path = sheetPackage(dir, QStringLiteral("wide%1.xlsx").arg(i++), c.rows, QString());
        EXPECT_FALSE(XlsToGrid(path, INT_MAX, &error).has_value());
        EXPECT_TRUE(error.contains(QLatin1StringView(c.reason))) << error.toStdString();
    }
    const TextTable full = read(sheetPackage(dir, QStringLiteral("xfd.xlsx"), "<row>" + wide.chopped(15) + "</row>", QString()));
    EXPECT_EQ(full.columnCount(), 16384);
    EXPECT_EQ(full.cell(16383, 0), QStringLiteral("1"));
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
