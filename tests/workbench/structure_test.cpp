// The main window's structure held against stored dumps (tests/support/StructureDump.h): its object
// tree and the geometry of the four chart pages' controls at two window sizes, with the companion
// schedules of the portraits hidden and shown.
#include "Chart.h"
#include "FindControl.h"
#include "MainWindow.h"
#include "StructureDump.h"

#include <QFile>
#include <QGroupBox>
#include <QTabWidget>
#include <QtTest>

using namespace StructureDump;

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
        const QStringList lines = StructureDump::objectTree(&form);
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
