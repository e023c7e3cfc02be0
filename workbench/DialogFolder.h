// The folder the workbench's file dialogs start in: the one the user last took a file from or saved
// to, kept with the settings (the home folder the first time).
#pragma once

#include <QObject>
#include <QString>
#include <initializer_list>

class QFileDialog;

class DialogFolder : public QObject {
public:
    // Follows the given dialogs: each opens in the folder and, when accepted, makes the folder of
    // its file the new one. The object belongs to `parent`.
    DialogFolder(QObject *parent, std::initializer_list<QFileDialog *> dialogs);

    // The folder the next dialog starts in.
    QString current() const;
    // Makes `folder` the one the next dialog starts in; stored when the settings store exists.
    void remember(const QString &folder);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QString m_folder; // this session's, for when there is no settings store
};
