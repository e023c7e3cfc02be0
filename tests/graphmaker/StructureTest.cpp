// Plotwright's window held against stored dumps (tests/support/StructureDump.h): its object tree and
// the geometry of the three tabs' controls at two window sizes.
#include "PlotwrightWindow.h"
#include "StructureDump.h"

#include <QTabWidget>
#include <QtTest>

using namespace StructureDump;

// Each slot builds and shows its own window, waits for it to be exposed so that layout has run,
// then hands text lines to compareWithStored. Nothing is shared between the two slots, so either
// can run alone.
class StructureTest : public QObject {
    Q_OBJECT

private slots:
    void objectTree()
    {
        PlotwrightWindow form;
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        compareWithStored(StructureDump::objectTree(&form), QStringLiteral("structure_tree.txt"));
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
                // A tab widget lays out only its current page, so every page is made current
                // before it is measured.
                tabs->setCurrentIndex(i);
                QWidget *tab = tabs->widget(i);
                QTRY_COMPARE(tab->size(), tabs->currentWidget()->size());
                // Handles pending layout events, so the geometry collected next belongs to this
                // size and page.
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
