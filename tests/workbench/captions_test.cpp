// Every caption of every window fits its control, in English and in Russian, at the window's design
// size: each text is measured with its control's own font and style and compared with the room the
// control gives it, and controls that grew stay inside their box and clear of their neighbours.
#include "About.h"
#include "Artwork.h"
#include "CaptionFaults.h"
#include "Chart.h"
#include "Language.h"
#include "FindControl.h"
#include "MainWindow.h"
#include "Messages.h"
#include "OptionsWindow.h"
#include "TestFiles.h"
#include "TextFile.h"
#include "ManagementWindow.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QStyle>
#include <QStyleOption>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QtTest>

namespace {

using CaptionFaults::faults;

// A column name that is long for the five-schedules labels, and values with many digits.
const QByteArray Table = "2\r\n6\r\nSunspots\r\n1,5\r\n-22,123456789\r\n3\r\n4\r\n12345,6789\r\n"
                         "Temperature\r\n1\r\n2\r\n3\r\n4\r\n-1234,56789\r\n";

} // namespace

class CaptionsTest : public QObject {
    Q_OBJECT

    QTemporaryDir dir;
    QString path;

    static QStringList language(const char *code)
    {
        QString error;
        const std::optional<QStringList> lines =
            TextFile::readLines(QStringLiteral(LANGUAGES_SOURCE "/%1.ln").arg(QLatin1String(code)), &error);
        return lines.value_or(QStringList());
    }

private slots:
    void initTestCase()
    {
        path = dir.filePath("captions.qsdb");
        writeFile(path, Table);
    }

    void everyCaptionFits_data()
    {
        QTest::addColumn<QString>("code");
        QTest::newRow("English") << "Eng";
        QTest::newRow("Russian") << "Rus";
    }

    void everyCaptionFits()
    {
        QFETCH(QString, code);
        const QStringList lines = language(code.toLatin1().constData());
        QVERIFY(lines.size() >= Language::LineCount);

        MainWindow f(QStringList{"QUARLEN_system", path});
        f.resize(934, 657);
        f.show();
        QVERIFY(QTest::qWaitForWindowExposed(&f));
        auto *management = new ManagementWindow(&f);
        Language::apply(lines, f, *f.optionsWindow(), management, f.aboutWindow());

        // What the pages show while they work: the slowest speed, the shown companions and
        // properties, the animation controls, and the five charts' names and maxima.
        for (QSlider *speed : {control<QSlider>(f, "TrackBar1"), control<QSlider>(f, "TrackBar2"), control<QSlider>(f, "TrackBar3"), control<QSlider>(f, "TrackBar4")})
            speed->setValue(100);
        control<QCheckBox>(f, "CheckBox1")->setChecked(true);
        control<QCheckBox>(f, "CheckBox2")->setChecked(true);
        control<QCheckBox>(f, "CheckBox3")->setChecked(true);
        for (QWidget *w : {static_cast<QWidget *>(control<QGroupBox>(f, "GroupBox10")), static_cast<QWidget *>(control<QGroupBox>(f, "GroupBox11")),
                           static_cast<QWidget *>(control<Chart>(f, "Chart9")), static_cast<QWidget *>(control<Chart>(f, "Chart10"))})
            w->show();
        control<QTabWidget>(f, "PageControl1")->setCurrentWidget(control<QWidget>(f, "TabSheet5"));
        control<QComboBox>(f, "ComboBox5")->setCurrentIndex(1);
        control<QComboBox>(f, "ComboBox6")->setCurrentIndex(2);
        control<QRadioButton>(f, "RadioButton8")->setChecked(true);
        QStringList messages;
        Messages::setResponder([&messages](Messages::Kind, const QString &text) { messages << text; });
        control<QPushButton>(f, "Button9")->click();
        QVERIFY2(messages.isEmpty(), qPrintable(messages.join('|')));
        QVERIFY(!control<QLabel>(f, "Label6")->text().isEmpty() && !control<QLabel>(f, "Label7")->text().isEmpty());
        QApplication::processEvents();

        QStringList found;
        for (QWidget *page : {control<QWidget>(f, "TabSheet2"), control<QWidget>(f, "TabSheet3"), control<QWidget>(f, "TabSheet4"), control<QWidget>(f, "TabSheet5")}) {
            control<QTabWidget>(f, "PageControl1")->setCurrentWidget(page);
            QApplication::processEvents();
            for (const QString &fault : faults(page))
                found << page->objectName() + ": " + fault;
        }
        // The five charts stand right of their names and maxima.
        for (QLabel *l : {control<QLabel>(f, "Label6"), control<QLabel>(f, "Label7"), control<QLabel>(f, "Label24"), control<QLabel>(f, "Label25")})
            QVERIFY2(l->geometry().right() < control<Chart>(f, "Chart4")->x(), qPrintable(l->objectName()));

        for (QWidget *window : {static_cast<QWidget *>(f.optionsWindow()), static_cast<QWidget *>(management)}) {
            window->show();
            QApplication::processEvents();
            for (const QString &fault : faults(window))
                found << window->objectName() + ": " + fault;
            window->hide();
        }
        if (qEnvironmentVariableIsSet("CAPTIONS_SHOTS"))
            for (QWidget *page : {control<QWidget>(f, "TabSheet2"), control<QWidget>(f, "TabSheet3"), control<QWidget>(f, "TabSheet4"), control<QWidget>(f, "TabSheet5")}) {
                control<QTabWidget>(f, "PageControl1")->setCurrentWidget(page);
                f.grab().save(qEnvironmentVariable("CAPTIONS_SHOTS") + "/" + code + page->objectName() + ".png");
            }
        QVERIFY2(found.isEmpty(), qPrintable(found.join("\n")));
        control<QPushButton>(f, "Button11")->click();
    }

    // The banner of the About box, the splash and the management window: the title's ink ends
    // before the right margin of the picture instead of being cut at it.
    void bannerTitlesFit()
    {
        for (const QSize size : {QSize(800, 270), QSize(833, 262), QSize(840, 270)}) {
            const QImage with = Artwork::banner(size, QStringLiteral("QUARLEN system"), QString()).toImage();
            const QImage without = Artwork::banner(size, QString(), QString()).toImage();
            int right = -1;
            for (int y = 0; y < size.height(); ++y)
                for (int x = 0; x < size.width(); ++x)
                    if (with.pixel(x, y) != without.pixel(x, y))
                        right = std::max(right, x);
            QVERIFY2(right > size.width() / 2, "the title is drawn");
            // The text area ends 20 px before the edge; a cut title runs into its last column.
            QVERIFY2(right < size.width() - 22, qPrintable(QStringLiteral("%1 px wide: ink up to %2")
                                                               .arg(size.width())
                                                               .arg(right)));
        }
    }
};

QTEST_MAIN(CaptionsTest)
#include "captions_test.moc"
