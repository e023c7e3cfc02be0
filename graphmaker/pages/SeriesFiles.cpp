/*
 * Runs the file dialogs and writes the series, keeping the folder last used in step with the paths
 * chosen.
 */
#include "SeriesFiles.h"

#include "DialogFolder.h"
#include "Messages.h"
#include "TextFile.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>

namespace {

SeriesFiles::FileChooser &fileChooser()
{
    // Created on first use; while it is empty, `choose` runs the real dialog.
    static SeriesFiles::FileChooser chooser;
    return chooser;
}

} // namespace

void SeriesFiles::setFileChooser(FileChooser chooser) { fileChooser() = std::move(chooser); }

QString SeriesFiles::choose(QFileDialog *dialog)
{
    dialog->setDirectory(m_folders.current());
    QString path;
    if (fileChooser()) {
        path = fileChooser()(dialog);
    } else if (dialog->exec() == QDialog::Accepted && !dialog->selectedFiles().isEmpty()) {
        path = dialog->selectedFiles().constFirst();
    }
    // Applies to save dialogs alone: "data" with the default suffix "txt" becomes "data.txt".
    if (!path.isEmpty() && dialog->acceptMode() == QFileDialog::AcceptSave && !dialog->defaultSuffix().isEmpty() &&
        QFileInfo(path).suffix().isEmpty())
        path += u'.' + dialog->defaultSuffix();
    if (!path.isEmpty())
        m_folders.remember(QFileInfo(path).absolutePath());
    return path;
}

bool SeriesFiles::write(const QString &path, const QStringList &lines)
{
    QString reason;
    if (TextFile::writeLines(path, lines, &reason))
        return true;
    // Both markers are filled in one call, so a "%2" inside the path is not taken for the reason's
    // place.
    Messages::error(m_window, QStringLiteral("Cannot create file \"%1\". %2").arg(QDir::toNativeSeparators(path), reason));
    return false;
}

void SeriesFiles::ready() { Messages::info(m_window, QStringLiteral("Ready")); }
