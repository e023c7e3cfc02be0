// GridToXls: a text grid written as an .xlsx workbook through libxlsxwriter, row by row in its
// constant-memory mode, into a temporary file that replaces the target only when complete.
#include "NumberText.h"
#include "Workbook.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>
#include <xlsxwriter.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

namespace {

// The bounds of an .xlsx worksheet, checked here so that the user gets a message naming the cell.
constexpr int MaxSheetRows = 1048576;
constexpr int MaxSheetColumns = 16384;
constexpr int MaxCellChars = 32767;

QString columnName(int column)
{
    QString letters;
    // Letters have no zero digit, hence the 1 taken off before each division. Column 27 starts as
    // c = 28: 27 % 26 = 1 gives B, then c = 27 / 26 = 1 gives A, so the name is AB.
    for (int c = column + 1; c > 0; c = (c - 1) / 26)
        letters.prepend(QChar(u'A' + (c - 1) % 26));
    return letters;
}

} // namespace

// What can be refused beforehand is refused before a file is made; then the cells go into the
// temporary file, and a rename puts it in place. Until that rename the target is untouched.
// `error` must point to a string, as each failure writes to it.
bool GridToXls(const TextTable &grid, const QString &path, QString *error)
{
    const QFileInfo target(path);
    const QString name = target.fileName();
    auto failed = [&](const QString &why) {
        *error = QStringLiteral("The workbook \"%1\" cannot be written: %2").arg(name, why);
        return false;
    };

    // Only the declared area is shown, so only it is written; find its last stored row.
    const int columns = std::min(grid.columnCount(), grid.storedColumnCount());
    // The longest column decides, cut at the declared rows: columns storing 3 and 7 rows in a grid
    // of 5 give 5.
    int rows = 0;
    for (int c = 0; c < columns; ++c)
        rows = std::max(rows, std::min(grid.rowCount(), grid.storedRowCount(c)));
    for (int c = 0; c < columns; ++c) {
        for (int r = 0; r < std::min(grid.rowCount(), grid.storedRowCount(c)); ++r) {
            // Empty cells are passed over, so a grid larger than a worksheet is accepted as long
            // as what lies outside holds nothing.
            if (grid.isCellEmpty(c, r))
                continue;
            if (r >= MaxSheetRows || c >= MaxSheetColumns)
                return failed(QStringLiteral("cell %1 lies outside the %2 rows and %3 columns of a worksheet.")
                                  .arg(QStringLiteral("(%1, %2)").arg(c).arg(r))
                                  .arg(MaxSheetRows)
                                  .arg(MaxSheetColumns));
        }
    }

    // Found out now, not after the whole workbook has been written.
    if (QFileInfo(target.absolutePath()).isDir() == false)
        return failed(QStringLiteral("the folder \"%1\" does not exist.").arg(QDir::toNativeSeparators(target.absolutePath())));
    if (target.isDir())
        return failed(QStringLiteral("a folder of that name exists."));

    // The temporary file beside the target, so that the final rename stays on one file system.
    QTemporaryFile temporary(target.absolutePath() + QStringLiteral("/.") + name + QStringLiteral(".XXXXXX"));
    // Opening creates the file under a unique name. It is closed again below so that the library
    // can open it by that name; the object still removes it on an early return.
    if (!temporary.open())
        return failed(QStringLiteral("no file can be created in \"%1\" (%2).")
                          .arg(QDir::toNativeSeparators(target.absolutePath()), temporary.errorString()));
    const QByteArray temporaryName = QFile::encodeName(temporary.fileName());
    temporary.close();

    lxw_workbook_options options{};
    options.constant_memory = LXW_TRUE;
    lxw_workbook *workbook = workbook_new_opt(temporaryName.constData(), &options);
    if (!workbook)
        return failed(QStringLiteral("the workbook could not be started (out of memory or no temporary space)."));
    lxw_worksheet *sheet = workbook_add_worksheet(workbook, Workbook::sheetName());
    if (!sheet) {
        // Closing also frees the workbook, so it is needed on failure too.
        workbook_close(workbook);
        return failed(QStringLiteral("the worksheet could not be added."));
    }

    // Constant-memory mode takes the cells row by row, left to right.
    QString why;
    for (int r = 0; r < rows && why.isEmpty(); ++r) {
        for (int c = 0; c < columns && why.isEmpty(); ++c) {
            // Columns may store different numbers of rows, so a short one is skipped here while
            // longer ones go on.
            if (r >= std::min(grid.rowCount(), grid.storedRowCount(c)) || grid.isCellEmpty(c, r))
                continue;
            const QString text = grid.cell(c, r);
            lxw_error status;
            // Text that reads as a number is stored as one, so that the spreadsheet can calculate
            // with it; anything else stays text.
            if (const std::optional<double> number = NumberText::parseReal(QStringView(text))) {
                status = worksheet_write_number(sheet, lxw_row_t(r), lxw_col_t(c), *number, nullptr);
            } else {
                if (text.size() > MaxCellChars) {
                    why = QStringLiteral("cell %1%2 holds %3 characters; a worksheet cell holds at most %4.")
                              .arg(columnName(c))
                              .arg(r + 1)
                              .arg(text.size())
                              .arg(MaxCellChars);
                    // Leaves the row; the filled `why` then ends the outer loop, and control still
                    // reaches the close below.
                    break;
                }
                status = worksheet_write_string(sheet, lxw_row_t(r), lxw_col_t(c), text.toUtf8().constData(), nullptr);
            }
            if (status != LXW_NO_ERROR)
                why = QStringLiteral("cell %1%2: %3.").arg(columnName(c)).arg(r + 1).arg(QString::fromUtf8(lxw_strerror(status)));
        }
    }
    // Called after a failed cell as well, to free the workbook; the cell's reason is then kept
    // over any error of closing. Much of the file is put together only here, so a full disk may
    // first show at this point.
    const lxw_error closed = workbook_close(workbook);
    if (why.isEmpty() && closed != LXW_NO_ERROR)
        why = closed == LXW_ERROR_CREATING_XLSX_FILE || closed == LXW_ERROR_CREATING_TMPFILE
                  ? QStringLiteral("%1 (%2).").arg(QString::fromUtf8(lxw_strerror(closed)), QString::fromLocal8Bit(std::strerror(errno)))
                  : QStringLiteral("%1.").arg(QString::fromUtf8(lxw_strerror(closed)));
    // The library has closed the file by now, so it can be removed.
    if (!why.isEmpty()) {
        QFile::remove(temporary.fileName());
        return failed(why);
    }

    // Keep the permissions of a file being replaced; a new one gets the usual ones.
    QFile::setPermissions(temporary.fileName(), target.exists() ? QFile::permissions(path)
                                                                : QFile::ReadOwner | QFile::WriteOwner |
                                                                      QFile::ReadGroup | QFile::ReadOther);
    // On POSIX systems this replaces an existing target in one step, where QFile::rename would
    // refuse. Afterwards the temporary name is gone, and the QTemporaryFile finds nothing to
    // remove.
    if (std::rename(temporaryName.constData(), QFile::encodeName(path).constData()) != 0) {
        // Read before the removal, which may change errno.
        const QString reason = QString::fromLocal8Bit(std::strerror(errno));
        QFile::remove(temporary.fileName());
        return failed(reason + u'.');
    }
    return true;
}
