// A file dialog made the first time it is wanted. A QFileDialog loads its tool icons and builds a
// model of the file system as it is made, which costs more than the rest of a main window; a program
// that makes its dialogs when they are first opened starts that much sooner.
#pragma once

#include <QString>
#include <functional>

class QFileDialog;
class QWidget;

class LazyFileDialog {
public:
    // The dialog, once made, is a child of `parent` named `objectName`, titled `title`, and given the
    // rest of its set-up by `setUp`.
    LazyFileDialog(QWidget *parent, QString objectName, QString title, std::function<void(QFileDialog &)> setUp);

    // The dialog, made now if it was not yet.
    QFileDialog *get();
    QFileDialog *operator->() { return get(); }
    const QString &objectName() const { return m_objectName; }

private:
    QWidget *m_parent;
    QString m_objectName, m_title;
    std::function<void(QFileDialog &)> m_setUp;
    QFileDialog *m_dialog = nullptr;
};
