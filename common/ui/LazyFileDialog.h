// A file dialog made the first time it is wanted. A QFileDialog loads its tool icons and builds a
// model of the file system as it is made, which costs more than the rest of a main window; a program
// that makes its dialogs when they are first opened starts that much sooner.
#pragma once

#include <QFileDialog>
#include <QString>
#include <QStringList>

class DialogFolder;

class LazyFileDialog {
public:
    struct Spec {
        QString objectName, title;
        QFileDialog::AcceptMode mode; // an open dialog takes an existing file, a save dialog any name
        QStringList filters;
        QString defaultSuffix = {};
        QFileDialog::Options options = {};
    };

    // The dialog, once made, is a child of `parent` as `spec` describes it, and starts in `folder`'s
    // folder (none: where Qt starts).
    LazyFileDialog(QWidget *parent, Spec spec, DialogFolder *folder = nullptr);

    // The dialog, made now if it was not yet.
    QFileDialog *get();
    const QString &objectName() const { return m_spec.objectName; }

private:
    QWidget *m_parent;
    Spec m_spec;
    DialogFolder *m_folder;
    QFileDialog *m_dialog = nullptr;
};
