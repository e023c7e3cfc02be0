#include "DataBaseFile.h"

#include "NumberText.h"
#include "QRL.h"
#include "TextFile.h"

#include <QFileInfo>

namespace {

QString quoted(QByteArrayView line)
{
    QString text = QString::fromUtf8(line);
    if (text.size() > 40)
        text = text.left(40) + QStringLiteral("…");
    return QStringLiteral("\"%1\"").arg(text);
}

// Line 1 or 2: a whole number from 0 to the limit.
std::optional<int> sizeLine(QByteArrayView line, int number, int limit, QString *error)
{
    const std::optional<long long> value = NumberText::parseWhole(QString::fromUtf8(line));
    if (!value) {
        *error = QStringLiteral("line %1: %2 is not a whole number.").arg(number).arg(quoted(line));
        return std::nullopt;
    }
    if (*value < 0 || *value > limit) {
        *error = QStringLiteral("line %1: %2 %3 is outside 0 … %4.")
                     .arg(number)
                     .arg(number == 1 ? QStringLiteral("the column count") : QStringLiteral("the row count"))
                     .arg(*value)
                     .arg(limit);
        return std::nullopt;
    }
    return int(*value);
}

// The reading rule over a sequence of lines, shared by both entry points.
class BlockReader {
public:
    BlockReader(TextTable &table, int limit, QString *error) : m_table(table), m_limit(limit), m_error(error) {}

    bool line(QByteArrayView text, long long number)
    {
        if (!NumberText::isReal(text)) {
            if (!m_first)
                ++m_column;
            m_row = 0;
        }
        m_first = false;
        if (m_column >= m_limit || m_row >= m_limit) {
            *m_error = QStringLiteral("line %1: the table would have more than %2 %3.")
                           .arg(number)
                           .arg(m_limit)
                           .arg(m_column >= m_limit ? QStringLiteral("columns") : QStringLiteral("rows"));
            return false;
        }
        m_table.setCellUtf8(int(m_column), int(m_row), text);
        ++m_row;
        return true;
    }

private:
    TextTable &m_table;
    long long m_limit;
    QString *m_error;
    long long m_column = 0;
    long long m_row = 0;
    bool m_first = true;
};

} // namespace

bool DataBaseFile::readCellBlock(const QStringList &lines, qsizetype first, int firstLineNumber, TextTable &table,
                                 int limit, QString *error)
{
    BlockReader reader(table, limit, error);
    for (qsizetype i = first; i < lines.size(); ++i)
        if (!reader.line(lines[i].toUtf8(), firstLineNumber + (i - first)))
            return false;
    return true;
}

std::optional<TextTable> DataBaseFile::parse(QByteArrayView utf8, int limit, QString *error)
{
    long long count = 0;
    std::optional<int> columns, rows;
    TextTable table;
    BlockReader reader(table, limit, error);
    bool failed = false;
    TextFile::forEachLine(utf8, [&](QByteArrayView line) {
        if (failed)
            return;
        ++count;
        if (count <= 2) {
            const std::optional<int> value = sizeLine(line, int(count), limit, error);
            failed = !value;
            (count == 1 ? columns : rows) = value;
            return;
        }
        failed = !reader.line(line, count);
    });
    if (failed)
        return std::nullopt;
    if (count < 2) {
        *error = count == 0 ? QStringLiteral("the file is empty; a data base file starts with the column and row counts.")
                            : QStringLiteral("line 2 (the row count) is missing.");
        return std::nullopt;
    }
    table.resize(*columns, *rows);
    return table;
}

std::optional<TextTable> DataBaseFile::read(const QString &path, int limit, QString *error)
{
    const std::optional<QByteArray> utf8 = TextFile::readUtf8(path, error);
    if (!utf8)
        return std::nullopt;
    QString why;
    std::optional<TextTable> table = parse(*utf8, limit, &why);
    if (!table)
        *error = QStringLiteral("\"%1\", %2").arg(QFileInfo(path).fileName(), why);
    return table;
}

QStringList DataBaseFile::format(const TextTable &table)
{
    QStringList lines;
    lines.reserve(qsizetype(table.storedCellCount()) + 2);
    lines << QString::number(table.columnCount()) << QString::number(table.rowCount());
    for (int c = 0; c < table.columnCount() && c < table.storedColumnCount(); ++c) {
        const int rows = std::min(table.rowCount(), table.storedRowCount(c));
        for (int r = 0; r < rows; ++r) {
            if (table.isCellEmpty(c, r))
                continue;
            const QString text = TchkVZpt(ProbelDel(table.cell(c, r)));
            if (!text.isEmpty())
                lines << text;
        }
    }
    return lines;
}

bool DataBaseFile::write(const QString &path, const TextTable &table, QString *error)
{
    return TextFile::writeLines(path, format(table), error);
}
