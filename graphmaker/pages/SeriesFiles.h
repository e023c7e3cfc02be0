// What the three tabs share to save their series: the file dialogs, which start in the folder the
// user last took a file from or saved one to, and the writing of a text series file (a title line,
// then one value per line), whose failure is told to the user naming the file and the reason.
#pragma once

#include <QString>
#include <QStringList>
#include <functional>

class DialogFolder;
class QFileDialog;
class QWidget;

class SeriesFiles {
public:
    // `window` is the parent of the messages.
    SeriesFiles(QWidget *window, DialogFolder &folders) : m_window(window), m_folders(folders) {}

    // Every file dialog of Plotwright is run through this; it returns the chosen path or an empty text
    // when cancelled. Tests replace it to answer the dialogs; nullptr restores the real dialogs.
    using FileChooser = std::function<QString(QFileDialog *dialog)>;
    static void setFileChooser(FileChooser chooser);

    // Runs the dialog; a name typed without an extension takes the dialog's default one.
    QString choose(QFileDialog *dialog);
    // Writes a series file; on failure shows the message naming the file and the reason.
    bool write(const QString &path, const QStringList &lines);
    // "Ready", shown when a series has been saved.
    void ready();

private:
    QWidget *m_window;
    DialogFolder &m_folders;
};
