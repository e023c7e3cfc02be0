// Every caption of a companion program's windows (its main window and its About box) fits its
// control at the windows' design sizes. Built once for each program, against that program's windows:
// COMPANION_WINDOW names its main window's class, COMPANION_HEADER the header that declares it.
#include "CaptionFaults.h"
#include "About.h"
#include COMPANION_HEADER

#include <QApplication>
#include <QtTest>

class CaptionsTest : public QObject {
    Q_OBJECT
private slots:
    void everyCaptionFits()
    {
        COMPANION_WINDOW form;
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        AboutWindow about;
        QStringList found;
        for (QWidget *window : {static_cast<QWidget *>(&form), static_cast<QWidget *>(&about)}) {
            window->show();
            QApplication::processEvents();
            for (const QString &fault : CaptionFaults::faults(window))
                found << window->objectName() + ": " + fault;
        }
        QVERIFY2(found.isEmpty(), qPrintable(found.join("\n")));
    }
};

QTEST_MAIN(CaptionsTest)
#include "CompanionCaptionsTest.moc"
