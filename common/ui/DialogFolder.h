// The folder a program's file dialogs start in: the one the user last took a file from or saved to,
// kept as "LastFolder" in the program's settings file (the home folder the first time, or when that
// folder has gone since).
#pragma once

#include <QObject>
#include <QString>
#include <functional>
#include <initializer_list>

class QFileDialog;

class DialogFolder : public QObject {
public:
    // `storeFile` names the settings file to keep the folder in, or is empty while there is none (the
    // folder is then kept for this session only). Each of `dialogs` opens in the folder and, when
    // accepted, makes the folder of its file the new one. The object belongs to `parent`.
    DialogFolder(QObject *parent, std::function<QString()> storeFile,
                 std::initializer_list<QFileDialog *> dialogs = {});

    // Makes `dialog` open in the folder and, when accepted, remember its file's folder.
    void watch(QFileDialog *dialog);
    // The folder the next dialog starts in.
    QString current() const;
    // Makes `folder` the one the next dialog starts in.
    void remember(const QString &folder);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    std::function<QString()> m_storeFile;
    QString m_folder; // this session's, for when there is no settings file
};
