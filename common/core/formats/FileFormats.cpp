/*
 * Keeps the one table of file formats and picks from it the row a file is read with. To open a
 * file, its first bytes go to every row's recogniser, choose() weighs the levels against the
 * file's name and the dialog's filter, and the chosen row's reader makes the table. The rows are
 * built once, on the first call of all(), and do not change afterwards, so a pointer to a row
 * stays valid and its offset is the row's index. The order of the rows carries meaning: it is the
 * order of the open filters and it settles ties between recognisers.
 */
#include "FileFormats.h"
#include "SheetLimits.h"

#include "CsvFile.h"
#include "DataBaseFile.h"
#include "NumberText.h"
#include "TextFile.h"
#include "Workbook.h"

#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>
#include <algorithm>

namespace Formats {

namespace {

// ---- what the first bytes say ----

bool startsWith(QByteArrayView head, QByteArrayView signature) { return head.size() >= signature.size() && head.first(signature.size()) == signature; }

// The first bytes of a text file as UTF-8 without a byte-order mark, cut after the last whole line
// when the head is not the whole file (so a character or a value is never cut). nullopt for bytes
// that are no text (a NUL outside UTF-16).
std::optional<QByteArray> headText(QByteArrayView head)
{
    QByteArray text;
    if (startsWith(head, "\xFF\xFE") || startsWith(head, "\xFE\xFF")) {
        QStringDecoder decoder(head[0] == '\xFF' ? QStringDecoder::Utf16LE : QStringDecoder::Utf16BE);
        // The mask drops an odd last byte, which is half a UTF-16 unit: a file of 7 bytes has 5
        // after its mark, and 4 of them are decoded.
        const QString decoded = decoder.decode(head.sliced(2, (head.size() - 2) & ~qsizetype(1)));
        text = decoded.toUtf8();
    } else {
        if (head.contains('\0'))
            return std::nullopt;
        text = (startsWith(head, "\xEF\xBB\xBF") ? head.sliced(3) : head).toByteArray();
    }
    // The size of the raw head is tested, not that of the text, because decoding UTF-16 changes
    // the length. A full head without any line break leaves an empty text, since not even its
    // first line is known to be whole.
    if (head.size() >= HeadBytes) {
        const qsizetype lastBreak = std::max(text.lastIndexOf('\n'), text.lastIndexOf('\r'));
        text.truncate(std::max<qsizetype>(lastBreak, 0));
    }
    return text;
}

// This is the only recogniser that answers Certain, the level that lets choose() overrule the
// file's extension. The signatures belong to the containers, so the level says nothing about what
// is inside.
Recognition recogniseWorkbook(QByteArrayView head)
{
    // A zip archive (.xlsx) or a compound file (.xls, and an encrypted .xlsx).
    if (startsWith(head, "PK\x03\x04") || startsWith(head, "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1"))
        return Recognition::Certain;
    return Recognition::No;
}

Recognition recogniseDataBase(QByteArrayView head)
{
    const std::optional<QByteArray> text = headText(head);
    if (!text)
        return Recognition::No;
    // Two whole numbers, the table's size, then as a rule the first column's name.
    QList<QByteArrayView> lines;
    TextFile::forEachLine(*text, [&lines](QByteArrayView line) {
        if (lines.size() < 3)
            lines.append(line);
    });
    // As the reader takes them: a U+FEFF inside the text is a character, not a byte-order mark to drop.
    auto whole = [](QByteArrayView line) { return NumberText::parseWhole(TextFile::fromUtf8(line)).has_value(); };
    if (lines.size() < 2 || !whole(lines[0]) || !whole(lines[1]))
        return Recognition::No;
    // A third line that is a number lowers the level, because a plain column of numbers looks the
    // same: "3", "10", "Name" is Likely, but "3", "10", "5" is only Possible.
    return lines.size() == 2 || !NumberText::isReal(lines[2]) ? Recognition::Likely : Recognition::Possible;
}

// Text never claims more than Possible, so a format that sees its own marks in the bytes wins over
// it when neither name nor filter decides.
Recognition recogniseText(QByteArrayView head) { return headText(head) ? Recognition::Possible : Recognition::No; }

Recognition recogniseCsv(QByteArrayView head)
{
    const std::optional<QByteArray> text = headText(head);
    if (!text)
        return Recognition::No;
    // Without a separator the level equals that of plain text, and the text row, which stands
    // earlier in the table, then wins the tie.
    return CsvFile::detectSeparator(*text) != CsvFile::NoSeparator ? Recognition::Likely : Recognition::Possible;
}

// ---- the readers as the table calls them ----

std::optional<TextTable> readText(const QString &path, int limit, QString *error)
{
    std::optional<TextTable> table = TextFile::readColumn(path, limit, error);
    // The limit is tested on the finished column, so the message can give its row count. `error`
    // is written without a test and must point to a string.
    if (table && table->rowCount() > limit) {
        *error = QStringLiteral("\"%1\" has %2 lines; a table holds at most %3 rows.")
                     .arg(QFileInfo(path).fileName())
                     .arg(table->rowCount())
                     .arg(limit);
        return std::nullopt;
    }
    return table;
}

// Swaps the first two arguments so that the workbook writer fits the WriteFunction type.
bool writeWorkbook(const QString &path, const TextTable &table, QString *error) { return GridToXls(table, path, error); }

std::vector<FileFormat> makeTable()
{
    // The row order is the index order of the open filters, so a row moved here moves in the
    // dialog too. The converter's order is separate and comes from each writer's first number.
    std::vector<FileFormat> formats;
    formats.push_back({"Excel files", nullptr, {".xls", ".xlsx"}, {".XLS", ".xls", ".xlsx", ".XLSx"},
                       recogniseWorkbook, XlsToGrid, 2,
                       Writer{1, "xls, xlsx", "ConvXLSAction", "Convert To *.xls", ".xlsx", {".xls", ".xlsx"}, Sheet::MaxRows,
                              Sheet::MaxColumns, writeWorkbook}});
    formats.push_back({"QUARLEN system data base", nullptr, {".qsdb"}, {".qsdb", ".QSDB"},
                       recogniseDataBase, DataBaseFile::read, 0,
                       Writer{0, "qsdb", "ConvQSDBAction", "Convert To *.qsdb", ".qsdb", {".qsdb"}, 0, 0, DataBaseFile::write}});
    formats.push_back({"Txt files", "TXT", {".txt"}, {".txt", ".TXT"}, recogniseText, readText, 0, std::nullopt});
    // The reader takes ".tsv" but the writer accepts only ".csv", so targetPath() turns a chosen
    // "a.tsv" into "a.tsv.csv".
    formats.push_back({"CSV files", nullptr, {".csv", ".tsv"}, {".csv", ".CSV", ".tsv", ".TSV"}, recogniseCsv,
                       CsvFile::read, 0,
                       Writer{2, "csv", "ConvCSVAction", "Convert To *.csv", ".csv", {".csv"}, 0, 0, CsvFile::write}});
    return formats;
}

QString patterns(const QStringList &extensions)
{
    QStringList out;
    for (const QString &e : extensions)
        out << u'*' + e;
    return out.join(u' ');
}

QString extensionOf(const QString &path)
{
    // Only the file name is searched, so a point in a folder's name is not taken for an extension.
    // The result keeps its point: "a.b.csv" gives ".csv", and a name without a point gives an
    // empty text, which no row lists.
    const QString name = QFileInfo(path).fileName();
    const qsizetype point = name.lastIndexOf(u'.');
    return point < 0 ? QString() : name.mid(point);
}

// The first format whose list `endings` holds `extension`.
const FileFormat *formatListing(const QString &extension, QStringList FileFormat::*endings, Qt::CaseSensitivity letterCase)
{
    for (const FileFormat &f : all())
        if ((f.*endings).contains(extension, letterCase))
            return &f;
    return nullptr;
}

bool holdsACell(const TextTable &table)
{
    const UsedArea area = usedArea(table);
    return area.columns > 0 && area.rows > 0;
}

} // namespace

QString FileFormat::filter(Program program) const
{
    // The text row is "TXT (*.txt)" in the workbench and "Txt files (*.txt)" in the converter; a
    // row without a workbench name uses the same one in both.
    const char *name = program == Program::Workbench && workbenchFilterName ? workbenchFilterName : filterName;
    return QStringLiteral("%1 (%2)").arg(QLatin1StringView(name), patterns(extensions));
}

QString FileFormat::saveFilter() const
{
    return QStringLiteral("%1 (%2)").arg(QLatin1StringView(filterName), patterns(writer ? writer->acceptedExtensions : QStringList()));
}

const std::vector<FileFormat> &all()
{
    // A local static is initialised once even when several threads make the first call.
    static const std::vector<FileFormat> formats = makeTable();
    return formats;
}

QStringList openFilters(Program program)
{
    QStringList filters, extensions;
    for (const FileFormat &f : all()) {
        filters << f.filter(program);
        extensions << f.extensions;
    }
    // This entry comes after the formats, so its index equals the number of rows and
    // formatOfOpenFilter() answers nullptr for it.
    filters << QStringLiteral("All tables (%1)").arg(patterns(extensions));
    return filters;
}

const FileFormat *formatOfOpenFilter(qsizetype index)
{
    return index >= 0 && index < qsizetype(all().size()) ? &all()[std::size_t(index)] : nullptr;
}

const FileFormat *formatNamedBy(const QString &path) { return formatListing(extensionOf(path), &FileFormat::extensions, Qt::CaseInsensitive); }

const FileFormat *formatOfCommandLine(const QString &path)
{
    // Case counts here, unlike in formatNamedBy(): "a.Csv" is not found, though the dialogs would
    // accept it.
    return formatListing(extensionOf(path), &FileFormat::commandLineForms, Qt::CaseSensitive);
}

std::vector<const FileFormat *> writable()
{
    std::vector<const FileFormat *> out;
    for (const FileFormat &f : all())
        if (f.writer)
            out.push_back(&f);
    // The positions are all different, so it does not matter that std::sort may reorder equals.
    // They give qsdb, xlsx, csv.
    std::sort(out.begin(), out.end(), [](const FileFormat *a, const FileFormat *b) {
        return a->writer->listPosition < b->writer->listPosition;
    });
    return out;
}

const FileFormat &choose(QByteArrayView head, const FileFormat *named, const FileFormat *shown)
{
    std::vector<Recognition> levels;
    for (const FileFormat &f : all())
        levels.push_back(f.recognise(head));
    // The index is computed from the address, so `f` must point into all(); a pointer to a copy of
    // a row would read outside `levels`.
    const auto at = [&](const FileFormat *f) { return levels[std::size_t(f - all().data())]; };
    // A signature outweighs the name: a workbook saved under another extension is still one.
    for (const FileFormat &f : all())
        if (at(&f) == Recognition::Certain)
            return f;
    // The name decides whatever level its format gave, even No; that format's reader then has to
    // report what it cannot read.
    if (named)
        return *named;
    // Any level but No is enough for the shown filter: with the text filter shown, a head with
    // commas is read as text although CSV answers Likely.
    if (shown && at(shown) != Recognition::No)
        return *shown;
    // This relies on the enumerators of Recognition being declared from weakest to strongest. If
    // every level is No, the first row is returned, so there is always a reader.
    const auto best = std::max_element(levels.begin(), levels.end()); // the first of equals
    return all()[std::size_t(best - levels.begin())];
}

std::optional<OpenedTable> open(const QString &path, const FileFormat *shown, int limit, QString *error)
{
    return open(path, formatNamedBy(path), shown, limit, error);
}

std::optional<OpenedTable> open(const QString &path, const FileFormat *named, const FileFormat *shown, int limit,
                                QString *error)
{
    // A pipe or a device would keep the read waiting; a file that is missing or cannot be read is
    // reported by the reader.
    const QFileInfo info(path);
    if (info.exists() && !info.isFile()) {
        *error = QStringLiteral("\"%1\" is not a file that holds a table.").arg(info.fileName());
        return std::nullopt;
    }
    // A file that cannot be opened leaves the head empty and still goes on to the reader. The file
    // is closed again at the end of the if, before the reader opens it by its path.
    QByteArray head;
    if (QFile file(path); file.open(QIODevice::ReadOnly))
        head = file.read(HeadBytes);
    const FileFormat &format = choose(head, named, shown);
    std::optional<TextTable> grid = format.read(path, limit, error);
    if (!grid)
        return std::nullopt;
    if (!holdsACell(*grid)) {
        *error = QStringLiteral("\"%1\" holds no table: there is no cell in it to show.").arg(QFileInfo(path).fileName());
        return std::nullopt;
    }
    OpenedTable opened;
    // The counts must be taken before the grid is moved away below. A workbook with 10 used rows
    // arrives with 12 and gets usedRows 10.
    opened.usedColumns = grid->columnCount();
    opened.usedRows = std::max(grid->rowCount() - format.paddingRows, 0);
    opened.grid = std::move(*grid);
    opened.format = &format;
    return opened;
}

UsedArea usedArea(const TextTable &table)
{
    UsedArea area;
    // Columns that are declared but not stored hold nothing, and stored columns beyond the
    // declared ones are not counted.
    const int columns = std::min(table.columnCount(), table.storedColumnCount());
    for (int c = 0; c < columns; ++c) {
        int rows = table.storedRowCount(c);
        if (rows > table.rowCount()) {
            // Cells below the declared rows are kept but not shown nor written.
            rows = 0;
            // With 5 declared rows and cells in rows 1, 3 and 8, the result is 4: row 8 is passed
            // over and row 3 is the last that counts. Taking the last hit as the maximum needs the
            // cells to come in ascending order.
            table.forEachCell(c, [&](int row, QByteArrayView utf8) {
                if (row < table.rowCount() && !utf8.isEmpty())
                    rows = row + 1;
            });
        }
        if (rows > 0) {
            // An empty column between filled ones is counted, as the width is that of the last
            // column with a cell.
            area.columns = c + 1;
            area.rows = std::max(area.rows, rows);
        }
    }
    return area;
}

} // namespace Formats
