#include "DialogFolder.h"

#include "Options.h"

#include <QDir>
#include <QEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QSettings>

namespace {
const QString ValueName = QStringLiteral("LastFolder");
} // namespace

DialogFolder::DialogFolder(QObject *parent, std::initializer_list<QFileDialog *> dialogs) : QObject(parent)
{
    for (QFileDialog *dialog : dialogs) {
        dialog->installEventFilter(this);
        connect(dialog, &QDialog::accepted, this, [this, dialog] {
            const QStringList files = dialog->selectedFiles();
            if (!files.isEmpty())
                remember(QFileInfo(files.constFirst()).absolutePath());
        });
    }
}

QString DialogFolder::current() const
{
    QString folder = m_folder;
    if (Settings::exists()) {
        QSettings store(Settings::fileName(), QSettings::IniFormat);
        if (const QString stored = Settings::value(store, ValueName).toString(); !stored.isEmpty())
            folder = stored;
    }
    // A folder that has gone since (a removed stick, say) gives the home folder.
    return !folder.isEmpty() && QFileInfo(folder).isDir() ? folder : QDir::homePath();
}

void DialogFolder::remember(const QString &folder)
{
    m_folder = folder;
    // The store is made at the first start (with the design defaults); a dialog does not make it.
    if (Settings::exists()) {
        QSettings store(Settings::fileName(), QSettings::IniFormat);
        Settings::setValue(store, ValueName, folder);
    }
}

bool DialogFolder::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Show)
        if (auto *dialog = qobject_cast<QFileDialog *>(watched))
            dialog->setDirectory(current());
    return QObject::eventFilter(watched, event);
}
