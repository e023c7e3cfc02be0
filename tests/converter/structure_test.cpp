// The converter's window held against a stored dump: every object of its tree (name, class and the
// name of its parent), each action's and tool button's texts, shortcut and state, the dialogs'
// titles and filters and the list's items. A change that renames, moves, drops or retitles anything
// the user or a test sees shows here line by line.
//
// QUARLEN_WRITE_STRUCTURE=1 writes the dump anew from the code as it stands (then review the diff).
#include "ConverterWindow.h"
#include "StructureDump.h"

#include <QAction>
#include <QComboBox>
#include <QFile>
#include <QFileDialog>
#include <QToolButton>
#include <QtTest>

namespace {

using StructureDump::nameOf;

QString describe(const QObject *o)
{
    QString line = QStringLiteral("%1 %2 %3").arg(nameOf(o), QString::fromLatin1(o->metaObject()->className()), nameOf(o->parent()));
    if (const auto *a = qobject_cast<const QAction *>(o); a && !a->isSeparator())
        line += QStringLiteral(" text=\"%1\" tip=\"%2\" keys=\"%3\" enabled=%4 checkable=%5")
                    .arg(a->text(), a->toolTip(), a->shortcut().toString())
                    .arg(a->isEnabled())
                    .arg(a->isCheckable());
    else if (const auto *b = qobject_cast<const QToolButton *>(o))
        line += QStringLiteral(" tip=\"%1\" enabled=%2").arg(b->toolTip()).arg(b->isEnabled());
    else if (const auto *d = qobject_cast<const QFileDialog *>(o))
        line += QStringLiteral(" title=\"%1\" filters=\"%2\" suffix=\"%3\"")
                    .arg(d->windowTitle(), d->nameFilters().join(u'|'), d->defaultSuffix());
    else if (const auto *c = qobject_cast<const QComboBox *>(o)) {
        QStringList items;
        for (int i = 0; i < c->count(); ++i)
            items << c->itemText(i);
        line += QStringLiteral(" items=\"%1\" current=%2 editable=%3").arg(items.join(u'|')).arg(c->currentIndex()).arg(c->isEditable());
    }
    return line;
}

void collect(const QObject *o, QStringList &lines)
{
    // The insides of Qt's own widgets (the dialogs' views, the list's line edit) are Qt's.
    lines << describe(o);
    if (qobject_cast<const QFileDialog *>(o) || qobject_cast<const QComboBox *>(o))
        return;
    for (const QObject *child : o->children())
        collect(child, lines);
}

} // namespace

class ConverterStructureTest : public QObject {
    Q_OBJECT

private slots:
    void objectTree()
    {
        ConverterWindow form;
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        QStringList lines;
        collect(&form, lines);
        lines.sort(); // the order of siblings is the order of creation, which the user does not see
        lines.prepend(QStringLiteral("title=\"%1\" client=%2x%3")
                          .arg(form.windowTitle())
                          .arg(form.centralWidget()->width())
                          .arg(form.centralWidget()->height() + form.centralWidget()->y()));

        StructureDump::compareWithStored(lines, QStringLiteral("converter_tree.txt"));
    }
};

QTEST_MAIN(ConverterStructureTest)
#include "structure_test.moc"
