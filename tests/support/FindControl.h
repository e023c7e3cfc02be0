// Tests reach a window's controls by the objectName the user, the language files and assistive tools
// see, never through the window's own members.
#pragma once

#include <QDialog>
#include <QFileDialog>
#include <QLineEdit>
#include <QObject>
#include <QTimer>
#include <QString>
#include <QtGlobal>

// The object of `root`'s tree named `objectName` and of type T; a test that names a control the
// window does not have stops there, naming what it looked for.
template <class T> T *control(const QObject &root, const char *objectName)
{
    T *found = root.findChild<T *>(QString::fromLatin1(objectName));
    if (!found)
        qFatal("%s has no %s named \"%s\"", qPrintable(root.objectName()), T::staticMetaObject.className(), objectName);
    return found;
}

// A main window's file dialog of that objectName: the window makes its file dialogs when they are
// first wanted, so they are asked of the window rather than looked for in its tree.
template <class Window> QFileDialog *fileDialog(Window &window, const char *objectName)
{
    QFileDialog *found = window.fileDialog(QString::fromLatin1(objectName));
    if (!found)
        qFatal("%s has no file dialog named \"%s\"", qPrintable(window.objectName()), objectName);
    return found;
}

// Answers the next showing of `dialog` with `path`, typed into its name field as a user does.
inline void answer(QFileDialog *dialog, const QString &path)
{
    QTimer::singleShot(0, dialog, [dialog, path] {
        dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"))->setText(path);
        static_cast<QDialog *>(dialog)->accept();
    });
}
