// Plotwright's window held against stored dumps: every object of its tree (name, class and the name
// of its parent) and the geometry of the three tabs' controls at two window sizes. A change that moves
// a control to another parent, renames it, drops it or lays it out elsewhere shows here line by line.
//
// QUARLEN_WRITE_STRUCTURE=1 writes the dumps anew from the code as it stands (then review the diff).
#include "Chart.h"
#include "PlotwrightWindow.h"

#include <QFile>
#include <QTabWidget>
#include <QtTest>

namespace {

QString nameOf(const QObject *o) { return o ? (o->objectName().isEmpty() ? QStringLiteral("-") : o->objectName()) : QString(); }

void collect(const QObject *o, QStringList &lines)
{
    lines << QStringLiteral("%1 %2 %3").arg(nameOf(o), QString::fromLatin1(o->metaObject()->className()),
                                            nameOf(o->parent()));
    for (const QObject *child : o->children())
        collect(child, lines);
}

// Each widget of a tab, named by its path of object names (an unnamed one by its place among its
// parent's children), with its geometry within its parent and whether it is hidden.
void collectGeometry(const QWidget *w, const QString &path, QStringList &lines)
{
    lines << QStringLiteral("%1 %2,%3 %4x%5%6")
                 .arg(path)
                 .arg(w->x())
                 .arg(w->y())
                 .arg(w->width())
                 .arg(w->height())
                 .arg(w->isHidden() ? QStringLiteral(" hidden") : QString());
    if (qobject_cast<const Chart *>(w))
        return; // the inside of a chart is the plotting library's own
    int unnamed = 0;
    for (const QObject *child : w->children())
        if (const auto *cw = qobject_cast<const QWidget *>(child); cw && !cw->isWindow())
            collectGeometry(cw, path + u'/' + (cw->objectName().isEmpty() ? QStringLiteral("#%1").arg(unnamed++) : cw->objectName()),
                            lines);
}

void compareWithStored(const QStringList &lines, const QString &name)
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

} // namespace

class StructureTest : public QObject {
    Q_OBJECT

private slots:
    void objectTree()
    {
        PlotwrightWindow form;
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        QStringList lines;
        collect(&form, lines);
        lines.sort(); // the order of siblings is the order of creation, which says nothing the user sees
        compareWithStored(lines, QStringLiteral("structure_tree.txt"));
    }

    void tabGeometry()
    {
        PlotwrightWindow form;
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        auto *tabs = form.findChild<QTabWidget *>(QStringLiteral("PageControl1"));
        QVERIFY(tabs);
        QStringList lines;
        for (const QSize size : {QSize(754, 490), QSize(1200, 800)}) {
            form.resize(size);
            for (int i = 0; i < tabs->count(); ++i) {
                tabs->setCurrentIndex(i);
                QWidget *tab = tabs->widget(i);
                QTRY_COMPARE(tab->size(), tabs->currentWidget()->size());
                QCoreApplication::processEvents();
                lines << QStringLiteral("== window %1x%2, tab %3").arg(size.width()).arg(size.height()).arg(i);
                collectGeometry(tab, tab->objectName(), lines);
            }
        }
        compareWithStored(lines, QStringLiteral("structure_geometry.txt"));
    }
};

QTEST_MAIN(StructureTest)
#include "StructureTest.moc"
