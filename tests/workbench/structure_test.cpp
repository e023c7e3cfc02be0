// The main window's structure held against stored dumps: every object of its tree (name, class and
// the name of its parent) and the geometry of the four chart pages' controls at two window sizes,
// with the companion schedules of the portraits hidden and shown. A change that moves a control to
// another parent, renames it, drops it or lays it out elsewhere shows here line by line.
//
// QUARLEN_WRITE_STRUCTURE=1 writes the dumps anew from the code as it stands (then review the diff).
#include "Chart.h"
#include "FindControl.h"
#include "MainWindow.h"

#include <QFile>
#include <QGroupBox>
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

// Each widget of a page, named by its path of object names (an unnamed one by its place among its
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
    // The inside of a chart is the plotting library's own.
    if (qobject_cast<const Chart *>(w))
        return;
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
    // The first difference, with its neighbours, says more than a count.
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
        // An argument, even one naming no file, keeps the management window from opening at start.
        MainWindow form(QStringList{"QUARLEN_system", "no such file"});
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        // The file dialogs are made when first wanted; the tree holds them once they are.
        for (const char *dialog : {"OpenDialog1", "OpenDialog2", "SaveDialog1", "SaveDialog2"})
            fileDialog(form, dialog);
        QStringList lines;
        collect(&form, lines);
        // The order of siblings is the order of creation, which says nothing the user sees.
        lines.sort();
        for (const char *window : {"OptionsWindow", "ManagementWindow", "AboutBox"})
            QVERIFY2(!lines.join(u'\n').contains(QLatin1String(window)), window);
        compareWithStored(lines, QStringLiteral("structure_tree.txt"));
    }

    void pageGeometry()
    {
        MainWindow form(QStringList{"QUARLEN_system", "no such file"});
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        QStringList lines;
        for (const QSize size : {QSize(934, 657), QSize(1366, 900)}) {
            for (const bool companions : {false, true}) {
                form.resize(size);
                for (QWidget *w : {static_cast<QWidget *>(control<Chart>(form, "Chart9")), static_cast<QWidget *>(control<QGroupBox>(form, "GroupBox10")),
                                   static_cast<QWidget *>(control<Chart>(form, "Chart10")), static_cast<QWidget *>(control<QGroupBox>(form, "GroupBox11"))})
                    w->setVisible(companions);
                QTRY_COMPARE(control<QWidget>(form, "TabSheet2")->width(), control<QTabWidget>(form, "PageControl1")->currentWidget()->width());
                QCoreApplication::processEvents();
                form.layOutPages();
                lines << QStringLiteral("== window %1x%2, companions %3")
                             .arg(size.width())
                             .arg(size.height())
                             .arg(companions ? QStringLiteral("shown") : QStringLiteral("hidden"));
                for (QWidget *page : {control<QWidget>(form, "TabSheet2"), control<QWidget>(form, "TabSheet3"), control<QWidget>(form, "TabSheet4"), control<QWidget>(form, "TabSheet5")})
                    collectGeometry(page, page->objectName(), lines);
            }
        }
        compareWithStored(lines, QStringLiteral("structure_geometry.txt"));
    }
};

QTEST_MAIN(StructureTest)
#include "structure_test.moc"
