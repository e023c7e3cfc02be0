// A window's structure held against a stored dump: every object of its tree (name, class and the
// name of its parent) and the geometry of a page's widgets. A change that moves a control to another
// parent, renames it, drops it or lays it out elsewhere shows line by line.
// QUARLEN_WRITE_STRUCTURE=1 writes the dumps anew from the code as it stands (then review the diff).
#pragma once

#include "Chart.h"

#include <QFile>
#include <QStringList>
#include <QWidget>
#include <QtTest>

#include <algorithm>

namespace StructureDump {

inline QString nameOf(const QObject *o)
{
    return o ? (o->objectName().isEmpty() ? QStringLiteral("-") : o->objectName()) : QString();
}

// "name class parent" for `o` and everything below it, sorted: the order of siblings is the order of
// creation, which says nothing the user sees.
inline QStringList objectTree(const QObject *root)
{
    QStringList lines;
    const auto collect = [&lines](const auto &self, const QObject *o) -> void {
        lines << QStringLiteral("%1 %2 %3").arg(nameOf(o), QString::fromLatin1(o->metaObject()->className()),
                                                nameOf(o->parent()));
        for (const QObject *child : o->children())
            self(self, child);
    };
    collect(collect, root);
    lines.sort();
    return lines;
}

// Each widget below `w`, named by its path of object names (an unnamed one by its place among its
// parent's children), with its geometry within its parent and whether it is hidden. The inside of a
// chart is the plotting library's own and is left out.
inline void collectGeometry(const QWidget *w, const QString &path, QStringList &lines)
{
    lines << QStringLiteral("%1 %2,%3 %4x%5%6")
                 .arg(path)
                 .arg(w->x())
                 .arg(w->y())
                 .arg(w->width())
                 .arg(w->height())
                 .arg(w->isHidden() ? QStringLiteral(" hidden") : QString());
    if (qobject_cast<const Chart *>(w))
        return;
    int unnamed = 0;
    for (const QObject *child : w->children())
        if (const auto *cw = qobject_cast<const QWidget *>(child); cw && !cw->isWindow())
            collectGeometry(cw, path + u'/' + (cw->objectName().isEmpty() ? QStringLiteral("#%1").arg(unnamed++) : cw->objectName()),
                            lines);
}

// Compares `lines` with the stored dump FIXTURES_DIR/name, reporting the first line that differs.
inline void compareWithStored(const QStringList &lines, const QString &name)
{
    const QString path = QStringLiteral(FIXTURES_DIR "/") + name;
    if (qEnvironmentVariableIntValue("QUARLEN_WRITE_STRUCTURE") == 1) {
        QFile out(path);
        QVERIFY(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
        out.write((lines.join(u'\n') + u'\n').toUtf8());
        return;
    }
    QFile in(path);
    QVERIFY2(in.open(QIODevice::ReadOnly), qPrintable(path));
    const QStringList stored = QString::fromUtf8(in.readAll()).split(u'\n', Qt::SkipEmptyParts);
    for (qsizetype i = 0; i < std::max(stored.size(), lines.size()); ++i) {
        const QString want = stored.value(i), got = lines.value(i);
        QVERIFY2(want == got, qPrintable(QStringLiteral("%1 line %2:\n stored: %3\n now:    %4").arg(name).arg(i + 1).arg(want, got)));
    }
}

} // namespace StructureDump
