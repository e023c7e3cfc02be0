/*
 * The folder travels in a loop: accepting a watched dialog passes its file's folder to remember(),
 * and the next watched dialog picks it up through current() when it is shown. The settings file's
 * name is asked for afresh each time, so the file may change, or come into being, while the
 * program runs.
 */
#include "DialogFolder.h"

#include <QDir>
#include <QEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QSettings>

namespace {
const QString ValueName = QStringLiteral("LastFolder");
} // namespace

DialogFolder::DialogFolder(QObject *parent, std::function<QString()> storeFile,
                           std::initializer_list<QFileDialog *> dialogs)
    : QObject(parent), m_storeFile(std::move(storeFile))
{
    for (QFileDialog *dialog : dialogs)
        watch(dialog);
}

void DialogFolder::watch(QFileDialog *dialog)
{
    dialog->installEventFilter(this);
    connect(dialog, &QDialog::accepted, this, [this, dialog] {
        const QStringList files = dialog->selectedFiles();
        if (!files.isEmpty())
            remember(QFileInfo(files.constFirst()).absolutePath());
    });
}

QString DialogFolder::current() const
{
    // The stored folder wins over this session's, which counts only without a settings file or a
    // value in it.
    QString folder = m_folder;
    if (const QString file = m_storeFile(); !file.isEmpty()) {
        const QSettings store(file, QSettings::IniFormat);
        if (const QString stored = store.value(ValueName).toString(); !stored.isEmpty())
            folder = stored;
    }
    // A folder that has gone since (a removed stick, say) gives the home folder.
    return !folder.isEmpty() && QFileInfo(folder).isDir() ? folder : QDir::homePath();
}

void DialogFolder::remember(const QString &folder)
{
    // Kept even when a settings file exists, so that current() has an answer should that file's
    // name become empty later.
    m_folder = folder;
    if (const QString file = m_storeFile(); !file.isEmpty()) {
        QSettings store(file, QSettings::IniFormat);
        store.setValue(ValueName, folder);
    }
}

bool DialogFolder::eventFilter(QObject *watched, QEvent *event)
{
    // Set at each showing rather than once in watch(), so that a folder chosen meanwhile in
    // another dialog counts.
    if (event->type() == QEvent::Show)
        if (auto *dialog = qobject_cast<QFileDialog *>(watched))
            dialog->setDirectory(current());
    return QObject::eventFilter(watched, event);
}
