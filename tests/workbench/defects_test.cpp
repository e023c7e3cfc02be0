// Defects met in use, each driven through the windows as a user meets it: the grid's numbers, the
// portraits' texts, the five charts' maxima, titles and help captions after a language switch, a
// reopened project's choices, the LSM degree set by an assistive tool, and missing values.
#include "About.h"
#include "Chart.h"
#include "ChartPicture.h"
#include "Controls.h"
#include "Language.h"
#include "MainWindow.h"
#include "ManagementWindow.h"
#include "Messages.h"
#include "OptionsWindow.h"
#include "FindControl.h"
#include "TestFiles.h"
#include "TextFile.h"
#include "pages/PhasePage.h"
#include "pages/PseudoPage.h"
#include "pages/SchedulePage.h"

#include <QAccessible>
#include <QAccessibleValueInterface>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QStandardPaths>
#include <QSvgRenderer>
#include <QTableView>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>
#include <cmath>
#include <functional>

namespace {

// A CSV file of columns given as name and cells (rows below the name); a shorter column's cells
// below its end are empty.
QByteArray csv(const QList<QStringList> &columns)
{
    qsizetype rows = 0;
    for (const QStringList &c : columns)
        rows = std::max(rows, c.size());
    QByteArray bytes;
    for (qsizetype r = 0; r < rows; ++r) {
        QStringList cells;
        for (const QStringList &c : columns)
            cells << c.value(r);
        bytes += cells.join(u',').toUtf8() + "\r\n";
    }
    return bytes;
}

// "sunspots": 120 values of a sine between 0 and 253.8.
QStringList sunspots()
{
    QStringList cells{QStringLiteral("sunspots")};
    for (int k = 0; k < 120; ++k)
        cells << QString::number(126.9 + 126.9 * std::sin(k / 8.0), 'g', 6);
    return cells;
}

template <class W> W *topLevel()
{
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *found = qobject_cast<W *>(w))
            return found;
    return nullptr;
}

void showPage(MainWindow &w, const char *page)
{
    control<QTabWidget>(w, "PageControl1")->setCurrentWidget(control<QWidget>(w, page));
}

} // namespace

class DefectsTest : public QObject {
    Q_OBJECT

    QTemporaryDir dir;
    QStringList messages;

    QString tableFile(const QList<QStringList> &columns, const QString &name = QStringLiteral("table.csv"))
    {
        const QString path = dir.filePath(name);
        writeFile(path, csv(columns));
        return path;
    }

    // The main window and the windows a language file also sets, which are windows of their own.
    static Language::Windows windowsOf(MainWindow &main)
    {
        return {&main, topLevel<OptionsWindow>(), topLevel<ManagementWindow>(), topLevel<AboutWindow>()};
    }

    std::unique_ptr<MainWindow> shownWindow(const QString &file)
    {
        auto w = std::make_unique<MainWindow>(QStringList{QStringLiteral("QUARLEN_system"), file});
        w->show();
        if (!QTest::qWaitForWindowExposed(w.get()))
            return nullptr;
        return w;
    }

private slots:
    void init()
    {
        messages.clear();
        Messages::setResponder([this](Messages::Kind, const QString &text) { messages << text; });
    }

    // A cell shows its number from the left, elided at its right end only: the text reaches to near
    // the cell's right edge, for positive numbers as for negative ones.
    void gridShowsNumbersFromTheLeft()
    {
        const QStringList values{"0.626453810742332", "-0.626453810742332", "1.59528080213779", "12"};
        auto w = shownWindow(tableFile({QStringList{"x"} + values}));
        QVERIFY(w);
        showPage(*w, "TabSheet1");
        auto *grid = control<QTableView>(*w, "StringGrid1");
        QTRY_VERIFY(grid->isVisible());
        const QImage image = grid->viewport()->grab().toImage();
        const auto rightmostDark = [&](QRect cell) {
            int right = -1;
            for (int x = cell.left(); x < cell.right() - 1; ++x)
                for (int y = cell.top() + 1; y < cell.bottom() - 1; ++y)
                    if (image.pixelColor(x, y).lightness() < 110)
                        right = std::max(right, x);
            return right - cell.left();
        };
        const int width = grid->columnWidth(0);
        for (int row = 1; row <= 3; ++row) {
            const QRect cell = grid->visualRect(grid->model()->index(row, 0));
            QVERIFY2(rightmostDark(cell) > width - 25,
                     qPrintable(QStringLiteral("row %1: text ends at %2 of %3")
                                    .arg(row)
                                    .arg(rightmostDark(cell))
                                    .arg(width)));
        }
        // A short number is not padded out.
        QVERIFY(rightmostDark(grid->visualRect(grid->model()->index(4, 0))) < width / 2);
    }

    // The red and blue texts name the companion schedules and show only with them, beside the
    // portrait; the axis names stand beside the plot. No text lies over the plot.
    void portraitTextsLeaveThePlotClear_data()
    {
        QTest::addColumn<QByteArray>("page");
        QTest::addColumn<bool>("companions");
        for (const char *page : {"TabSheet3", "TabSheet4"})
            for (const bool companions : {false, true})
                QTest::addRow("%s, companions %s", page, companions ? "shown" : "hidden")
                    << QByteArray(page) << companions;
    }
    void portraitTextsLeaveThePlotClear()
    {
        QFETCH(QByteArray, page);
        QFETCH(bool, companions);
        const bool phase = page == "TabSheet3";
        auto w = shownWindow(tableFile({sunspots(), QStringList{"two"} + sunspots().mid(1)}));
        QVERIFY(w);
        showPage(*w, page);
        for (const char *name : {"Chart9", "GroupBox10", "Chart10", "GroupBox11"})
            control<QWidget>(*w, name)->setVisible(companions);
        w->resize(w->width() + 1, w->height()); // lays the pages out again
        QCoreApplication::processEvents();
        if (phase) {
            control<QPushButton>(*w, "Button5")->click();
        } else {
            control<QComboBox>(*w, "ComboBox4")->setCurrentIndex(1);
            control<QPushButton>(*w, "Button6")->click();
        }
        QVERIFY2(messages.isEmpty(), qPrintable(messages.join('|')));
        auto *portrait = control<Chart>(*w, phase ? "Chart2" : "Chart3");
        portrait->replot();
        const QRect plot = portrait->axisRect()->rect().translated(portrait->pos());
        const QStringList texts = phase ? QStringList{"Label1", "Label2", "Label32", "Label33"}
                                        : QStringList{"Label22", "Label23", "Label34", "Label35"};
        int shown = 0;
        for (const QString &name : texts) {
            auto *label = control<QLabel>(*w, name.toLatin1().constData());
            if (!label->isVisible())
                continue;
            ++shown;
            QVERIFY(!label->text().isEmpty());
            const int textWidth = label->fontMetrics().horizontalAdvance(label->text());
            const QSize textSize(textWidth, label->height());
            const QRect text = QStyle::alignedRect(Qt::LeftToRight, label->alignment(), textSize, label->geometry());
            QVERIFY2(!text.intersects(plot), qPrintable(QStringLiteral("%1 \"%2\" at %3,%4 over the plot")
                                                            .arg(name, label->text())
                                                            .arg(text.x())
                                                            .arg(text.y())));
            // Nor under the panel of controls at the page's right.
            for (QWidget *panel : label->parentWidget()->findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
                if (panel->metaObject() == &QWidget::staticMetaObject)
                    QVERIFY2(text.right() < panel->x(), qPrintable(name));
        }
        QCOMPARE(shown, companions ? 4 : 2);
    }

    // A long maximum shows the digits its column has room for: the charts stay where they were; the
    // tooltip and the click message give it whole.
    void fiveMaximaKeepTheirColumn()
    {
        auto w = shownWindow(tableFile({{"Year", "2013", "2013.66666666667", "2012.5"}, {"T", "1", "2", "3"}}));
        QVERIFY(w);
        showPage(*w, "TabSheet5");
        auto *chart = control<Chart>(*w, "Chart4");
        const int left = chart->x();
        control<QRadioButton>(*w, "RadioButton8")->setChecked(true);
        control<QComboBox>(*w, "ComboBox5")->setCurrentIndex(1);
        control<QComboBox>(*w, "ComboBox6")->setCurrentIndex(2);
        control<QPushButton>(*w, "Button9")->click();
        w->resize(w->width() + 1, w->height());
        QCoreApplication::processEvents();
        auto *max = control<QLabel>(*w, "Label7");
        QVERIFY2(messages.isEmpty(), qPrintable(messages.join('|')));
        QCOMPARE(chart->x(), left);
        QCOMPARE(control<Chart>(*w, "Chart5")->x(), left);
        QVERIFY2(captionWidth(max) <= max->width(), qPrintable(max->text()));
        QVERIFY2(max->text().startsWith("2013"), qPrintable(max->text()));
        QCOMPARE(max->toolTip(), "2013.66666666667");
        QCOMPARE(control<QLabel>(*w, "Label25")->text(), "3"); // a short one stays whole
        QTest::mouseClick(max, Qt::LeftButton);
        QCOMPARE(messages.size(), 1);
        QVERIFY2(messages[0].endsWith("Year max = 2013.66666666667"), qPrintable(messages[0]));
    }

    // After a switch to Russian, window titles show no accelerator marks, and the help's captions
    // are Russian in the Help menu and the management window; back to English, they are English.
    void languageSwitchTitlesAndHelp()
    {
        auto w = shownWindow(tableFile({sunspots()}));
        QVERIFY(w);
        const Language::Windows windows = windowsOf(*w);
        QVERIFY(windows.about && windows.options && windows.management);
        auto *about = windows.about, *options = windows.options, *management = windows.management;
        struct Case {
            const char *file, *about, *help;
        };
        for (const Case &c : {Case{"Rus", "О программе", "Справка QUARLEN system"},
                              Case{"Eng", "About", "QUARLEN system help"}}) {
            QString error;
            const std::optional<QStringList> lines =
                TextFile::readLines(QStringLiteral(LANGUAGES_SOURCE "/%1.ln").arg(QLatin1String(c.file)), &error);
            QVERIFY2(lines, qPrintable(error));
            Language::apply(*lines, windows);
            QCOMPARE(about->windowTitle(), QString::fromUtf8(c.about));
            QVERIFY(!options->windowTitle().contains(u'&') && !management->windowTitle().contains(u'&'));
            QCOMPARE(control<QAction>(*w, "HelpAction")->text(), QString::fromUtf8(c.help));
            QCOMPARE(control<QAction>(*w, "QUARLENsystemhelp1")->text(), QString::fromUtf8(c.help));
            QCOMPARE(control<QPushButton>(*management, "Button7")->text(), QString::fromUtf8(c.help));
        }
        // A file of the 55 lines that are needed still applies and leaves the help's captions.
        QStringList lines = *TextFile::readLines(QStringLiteral(LANGUAGES_SOURCE "/Rus.ln"), nullptr);
        lines.resize(Language::LineCount);
        Language::apply(lines, windows);
        QCOMPARE(control<QAction>(*w, "HelpAction")->text(), "QUARLEN system help");
        QCOMPARE(about->windowTitle(), QString::fromUtf8("О программе"));
        QCOMPARE(withoutAccelerators("&&Save && &quit&"), "&Save & quit");
    }

    // Reopened, a project's pages show the choices of the curves they rebuilt last, the Schedule
    // page's Derivative box included, also when a later record could not be rebuilt.
    void reopenedProjectShowsTheLastChoices_data()
    {
        QTest::addColumn<bool>("refusedLast");
        QTest::newRow("every curve rebuilt") << false;
        QTest::newRow("a last record refused") << true;
    }
    void reopenedProjectShowsTheLastChoices()
    {
        QFETCH(bool, refusedLast);
        const QString table = tableFile({sunspots(), {"short", "1", "2", "3"}});
        const QString project = dir.filePath(refusedLast ? "refused.qsp" : "choices.qsp");
        {
            auto w = shownWindow(table);
            QVERIFY(w);
            control<QRadioButton>(*w, "RadioButton3")->setChecked(true);
            control<QPushButton>(*w, "consGraph")->click();
            control<QRadioButton>(*w, "RadioButton1")->setChecked(true);
            control<UpDown>(*w, "UpDown2")->setPosition(4);
            control<QCheckBox>(*w, "CheckBox5")->setChecked(true);
            control<QPushButton>(*w, "consGraph")->click();
            control<QRadioButton>(*w, "RadioButton5")->setChecked(true);
            control<QPushButton>(*w, "Button5")->click();
            QVERIFY2(messages.isEmpty(), qPrintable(messages.join('|')));
            answer(fileDialog(*w, "SaveDialog2"), project);
            control<QAction>(*w, "SaveProjectasAction")->trigger();
        }
        if (refusedLast) {
            // A third curve, raw, of a column the table does not have (lines 11 to 14).
            QFile file(project);
            QVERIFY(file.open(QIODevice::ReadOnly));
            QList<QByteArray> lines = file.readAll().split('\n');
            file.close();
            QCOMPARE(lines[10].trimmed(), "-1");
            const QList<QByteArray> record{"7\r", "3\r", "0\r", "2\r"};
            for (int k = 0; k < 4; ++k)
                lines[10 + k] = record[k];
            QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
            file.write(lines.join('\n'));
        }
        auto w = shownWindow(QStringLiteral("no such file"));
        QVERIFY(w);
        messages.clear();
        answer(fileDialog(*w, "OpenDialog2"), project);
        control<QAction>(*w, "OpenProjectAction")->trigger();
        QCOMPARE(messages.size(), refusedLast ? 1 : 0);
        QCOMPARE(control<Chart>(*w, "Chart1")->seriesTitle(1), "d(sunspots-L)");
        QCOMPARE(control<QComboBox>(*w, "ComboBox1")->currentIndex(), 0);
        QVERIFY(control<QCheckBox>(*w, "CheckBox5")->isChecked());
        QVERIFY(control<QRadioButton>(*w, "RadioButton1")->isChecked());
        QCOMPARE(control<UpDown>(*w, "UpDown2")->position(), 4);
        QCOMPARE(control<QLabel>(*w, "Label11")->text(), "4");
        QVERIFY(control<QRadioButton>(*w, "RadioButton5")->isChecked());
    }

    // The LSM degree is the up-down's position however it is set: the label beside it shows it and
    // Construct draws and records it. The speed sliders are named for assistive tools.
    void degreeFollowsThePositionHoweverSet_data()
    {
        QTest::addColumn<QByteArray>("way");
        for (const char *way : {"arrows", "property", "accessibility"})
            QTest::newRow(way) << QByteArray(way);
    }
    void degreeFollowsThePositionHoweverSet()
    {
        QFETCH(QByteArray, way);
        auto w = shownWindow(tableFile({sunspots()}));
        QVERIFY(w);
        const std::function<void(UpDown *)> setToThree = [&way](UpDown *u) {
            if (way == "arrows") {
                while (u->position() > 3)
                    u->step(-1);
            } else if (way == "property") {
                u->setProperty("position", 3);
            } else {
                QAccessibleInterface *a = QAccessible::queryAccessibleInterface(u);
                QVERIFY(a && a->valueInterface());
                a->valueInterface()->setCurrentValue(3);
            }
        };
        struct Page {
            const char *upDown, *label, *construct;
        };
        int recorded = 0;
        auto *schedule = w->findChild<SchedulePage *>();
        auto *phase = w->findChild<PhasePage *>();
        auto *pseudo = w->findChild<PseudoPage *>();
        connect(schedule, &SchedulePage::curveDrawn, this, [&](const ScheduleChoice &c) { recorded = c.degree; });
        connect(phase, &PhasePage::portraitDrawn, this, [&](const PhaseChoice &c) { recorded = c.degree; });
        connect(pseudo, &PseudoPage::portraitDrawn, this, [&](const PseudoChoice &c) { recorded = c.degree; });
        for (const Page &p : {Page{"UpDown2", "Label11", "consGraph"}, Page{"UpDown3", "Label13", "Button5"},
                              Page{"UpDown1", "Label15", "Button6"}, Page{"UpDown4", "Label19", "Button9"}}) {
            auto *u = control<UpDown>(*w, p.upDown);
            setToThree(u);
            QCOMPARE(u->position(), 3);
            QCOMPARE(control<QLabel>(*w, p.label)->text(), "3");
            recorded = 0;
            control<QPushButton>(*w, p.construct)->click();
            QVERIFY2(messages.isEmpty(), qPrintable(messages.join('|')));
            if (QByteArray(p.upDown) != "UpDown4") // the five charts keep no record
                QCOMPARE(recorded, 3);
            control<QAction>(*w, "AbortAction")->trigger();
        }
        // The curve drawn is the polynomial of degree 3: its first point is the fit's.
        const QList<double> values = [] {
            QList<double> v;
            for (const QString &s : sunspots().mid(1))
                v << s.toDouble();
            return v;
        }();
        const Analysis::Lsm fit = Analysis::lsm(std::span<const double>(values.data(), values.size()), 3);
        auto *chart = control<Chart>(*w, "Chart1");
        QVERIFY(chart->pointCount(0) == 120);
        QVERIFY(std::abs(chart->point(0, 0).y() - fit.values[0] / fit.max) < 1e-9);

        for (const char *speed : {"TrackBar1", "TrackBar2", "TrackBar3", "TrackBar4"}) {
            QAccessibleInterface *a = QAccessible::queryAccessibleInterface(control<QSlider>(*w, speed));
            QCOMPARE(a->text(QAccessible::Name), "Animation speed");
        }
    }

    // The vector pictures show every text of the chart as the bitmap does: rendered back (the PDF by
    // poppler, the SVG by Qt's renderer), the legend and the tick labels hold about as many dark
    // pixels, in the same places, as in the PNG.
    void picturesShowEveryText()
    {
        Chart c(QStringLiteral("Chart1"));
        c.addSixSeries();
        c.setLegendVisible(true);
        c.resize(640, 400);
        QList<double> x, y;
        for (int k = 0; k < 100; ++k) {
            x << k / 99.0;
            y << 0.2 * std::sin(k / 10.0) - 0.6;
        }
        c.setLeftRange(-1.01, 1.01);
        c.setBottomRange(0, 1);
        c.setAxesThroughZero(true, false);
        c.setPoints(0, x, y);
        c.setSeriesTitle(0, QStringLiteral("v"));
        c.setPoints(1, x, y);
        c.setSeriesTitle(1, QStringLiteral("d(sunspots-L)"));
        c.show();
        QVERIFY(QTest::qWaitForWindowExposed(&c));
        c.replot();
        QString error;
        const QString png = dir.filePath("texts.png"), svg = dir.filePath("texts.svg"), pdf = dir.filePath("texts.pdf");
        QVERIFY2(ChartPicture::save(c, png, ChartPicture::Format::Png, &error), qPrintable(error));
        QVERIFY2(ChartPicture::save(c, svg, ChartPicture::Format::Svg, &error), qPrintable(error));
        QVERIFY2(ChartPicture::save(c, pdf, ChartPicture::Format::Pdf, &error), qPrintable(error));

        const QImage bitmap = QImage(png).convertToFormat(QImage::Format_RGB32);
        QImage drawing(c.size(), QImage::Format_RGB32);
        drawing.fill(Qt::white);
        {
            QPainter painter(&drawing);
            QSvgRenderer(svg).render(&painter);
        }
        const QString pdftoppm = QStandardPaths::findExecutable(QStringLiteral("pdftoppm"));
        QVERIFY2(!pdftoppm.isEmpty(), "pdftoppm (poppler-utils) is needed");
        const QString raster = dir.filePath("texts-pdf");
        QCOMPARE(QProcess::execute(pdftoppm, {"-r", "72", "-png", "-singlefile", pdf, raster}), 0);
        const QImage page = QImage(raster + ".png").convertToFormat(QImage::Format_RGB32);
        QCOMPARE(page.size(), bitmap.size());

        // Text is black on white: the box around the dark pixels of each region (inside the legend's
        // frame) is where the bitmap's is, within two pixels.
        const auto darkBox = [](const QImage &image, QRect region) {
            QRect box;
            for (int py = region.top(); py <= region.bottom(); ++py)
                for (int px = region.left(); px <= region.right(); ++px)
                    if (image.pixelColor(px, py).lightness() < 100)
                        box |= QRect(px, py, 1, 1);
            return box;
        };
        const QRect plot = c.axisRect()->rect();
        const struct Region {
            const char *what;
            QRect rect;
        } regions[] = {
            {"legend", c.legend->outerRect().adjusted(3, 3, -3, -3)},
            {"left tick labels", QRect(0, plot.top() - 8, plot.left() - 4, plot.height() + 16)},
            {"bottom tick labels",
             QRect(plot.left() - 8, plot.bottom() + 4, plot.width() + 16, c.height() - plot.bottom() - 5)},
        };
        for (const auto &[name, image] : {std::pair{"SVG", drawing}, std::pair{"PDF", page}})
            for (const Region &r : regions) {
                const QRect want = darkBox(bitmap, r.rect), got = darkBox(image, r.rect);
                const QString boxes = QStringLiteral("%1, %2: text at %3,%4 %5x%6, in the PNG at %7,%8 %9x%10")
                                          .arg(name, r.what)
                                          .arg(got.x())
                                          .arg(got.y())
                                          .arg(got.width())
                                          .arg(got.height())
                                          .arg(want.x())
                                          .arg(want.y())
                                          .arg(want.width())
                                          .arg(want.height());
                QVERIFY2(want.width() > 10 && want.height() > 5, qPrintable(boxes));
                QVERIFY2(std::abs(got.left() - want.left()) <= 2 && std::abs(got.right() - want.right()) <= 2 &&
                             std::abs(got.top() - want.top()) <= 2 && std::abs(got.bottom() - want.bottom()) <= 2,
                         qPrintable(boxes));
            }
    }

    // Without a printer, Print offers the print dialog set to a PDF file in landscape; accepted, the
    // chart is printed there, on one landscape page; cancelled, nothing is printed or said.
    void printingWithoutAPrinterOffersAPdfFile()
    {
        if (!QPrinterInfo::defaultPrinter().isNull())
            QSKIP("a default printer is set up here: Print prints on it");
        auto w = shownWindow(tableFile({sunspots()}));
        QVERIFY(w);
        control<QPushButton>(*w, "consGraph")->click();
        const QString pdf = dir.filePath("printed.pdf");
        for (const bool accept : {false, true}) {
            bool offered = false;
            QTimer::singleShot(0, w.get(), [&] {
                auto *dialog = qobject_cast<QPrintDialog *>(QApplication::activeModalWidget());
                if (!dialog)
                    return;
                offered = dialog->printer()->outputFormat() == QPrinter::PdfFormat &&
                          dialog->printer()->pageLayout().orientation() == QPageLayout::Landscape &&
                          dialog->printer()->outputFileName().endsWith("Chart1.pdf");
                for (QLineEdit *edit : dialog->findChildren<QLineEdit *>())
                    if (edit->text().endsWith(".pdf"))
                        edit->setText(pdf);
                accept ? dialog->accept() : dialog->reject();
            });
            control<QAction>(*w, "PrintAction")->trigger();
            QVERIFY(offered);
            QVERIFY2(messages.isEmpty(), qPrintable(messages.join('|')));
            QCOMPARE(QFileInfo::exists(pdf), accept);
        }
        QFile file(pdf);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray bytes = file.readAll();
        const QRegularExpression box(QStringLiteral(R"(/MediaBox\s*\[\s*0\s+0\s+([\d.]+)\s+([\d.]+)\s*\])"));
        const QRegularExpressionMatch m = box.match(QString::fromLatin1(bytes));
        QVERIFY(m.hasMatch());
        QVERIFY2(m.captured(1).toDouble() > m.captured(2).toDouble(), qPrintable(m.captured(0)));
    }

    // At its minimum size, in both languages, every control of every page lies whole inside the
    // window and inside its parent, and no page's panel of controls overlaps the page's other parts;
    // with every Animate ticked and the companion schedules shown as well as without. The Options,
    // management and About windows hold their controls whole at their minimum sizes too.
    void windowsAtTheirMinimumShowEveryControlWhole()
    {
        auto w = shownWindow(tableFile({sunspots()}));
        QVERIFY(w);
        const Language::Windows windows = windowsOf(*w);
        QVERIFY(windows.about && windows.options && windows.management);
        auto *about = windows.about, *options = windows.options, *management = windows.management;
        // What a control shows: a label its text, a plain container (a panel of controls) nothing of
        // its own, any other control its whole rectangle.
        const auto shownRect = [](const QWidget *c) {
            if (const auto *l = qobject_cast<const QLabel *>(c); l && !l->wordWrap() && l->pixmap().isNull()) {
                const QSize text(l->fontMetrics().horizontalAdvance(l->text()) + 1, l->height());
                return QStyle::alignedRect(Qt::LeftToRight, l->alignment(), text, l->geometry());
            }
            return c->geometry();
        };
        const auto whole = [shownRect](QWidget *window, QWidget *root, const QString &state) {
            QList<QWidget *> all = root->findChildren<QWidget *>();
            for (QWidget *c : all) {
                if (!c->isVisibleTo(window) || c->isWindow() || qobject_cast<Chart *>(c->parentWidget()) ||
                    c->metaObject() == &QWidget::staticMetaObject)
                    continue;
                const QRect shown = shownRect(c);
                // A group box that folds away its lower rows (the speed, while Animate is off) hides
                // them whole.
                if (!c->parentWidget()->rect().intersects(shown))
                    continue;
                const QRect inWindow(c->parentWidget()->mapTo(window, shown.topLeft()), shown.size());
                const QString name =
                    c->objectName().isEmpty() ? QString::fromLatin1(c->metaObject()->className()) : c->objectName();
                QVERIFY2(window->rect().contains(inWindow),
                         qPrintable(QStringLiteral("%1: %2 at %3,%4 %5x%6 leaves the window of %7x%8")
                                        .arg(state, name)
                                        .arg(inWindow.x())
                                        .arg(inWindow.y())
                                        .arg(inWindow.width())
                                        .arg(inWindow.height())
                                        .arg(window->width())
                                        .arg(window->height())));
                QVERIFY2(c->parentWidget()->metaObject() == &QWidget::staticMetaObject ||
                             c->parentWidget()->rect().contains(shown),
                         qPrintable(QStringLiteral("%1: %2 is cut by its parent").arg(state, c->objectName())));
            }
        };
        for (const char *file : {"Rus", "Eng"}) {
            const std::optional<QStringList> lines =
                TextFile::readLines(QStringLiteral(LANGUAGES_SOURCE "/%1.ln").arg(QLatin1String(file)), nullptr);
            QVERIFY(lines);
            Language::apply(*lines, windows);
            for (const bool busy : {false, true}) {
                for (const char *animate : {"CheckBox1", "CheckBox2", "CheckBox3"})
                    control<QCheckBox>(*w, animate)->setChecked(busy);
                for (const char *companion : {"Chart9", "GroupBox10", "Chart10", "GroupBox11"})
                    control<QWidget>(*w, companion)->setVisible(busy);
                for (const char *page : {"TabSheet1", "TabSheet2", "TabSheet3", "TabSheet4", "TabSheet5"}) {
                    showPage(*w, page);
                    // The page on view is laid out again as the window shrinks to its least size,
                    // which follows the pages once they are laid out.
                    w->resize(1100, 800);
                    QCoreApplication::processEvents();
                    auto *sheet = control<QWidget>(*w, page);
                    if (QByteArray(page) != "TabSheet1") {
                        QRect used;
                        for (QWidget *part : sheet->findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
                            if (part->isVisibleTo(sheet))
                                used |= part->metaObject() == &QWidget::staticMetaObject
                                            ? part->childrenRect().translated(part->pos())
                                            : part->geometry();
                        QVERIFY2(used.right() > sheet->width() - 10 && used.right() < sheet->width(),
                                 qPrintable(QStringLiteral("%1 laid out to %2 of %3")
                                                .arg(page)
                                                .arg(used.right())
                                                .arg(sheet->width())));
                    }
                    for (int round = 0; round < 3; ++round) {
                        w->resize(1, 1);
                        QCoreApplication::processEvents();
                    }
                    QCOMPARE(w->size(), w->minimumSize());
                    const QString state = QStringLiteral("%1, %2, %3 at %4x%5")
                                              .arg(file, page, busy ? "animating with companions" : "plain")
                                              .arg(w->width())
                                              .arg(w->height());
                    whole(w.get(), sheet, state);
                    // The panel of controls (the page's one plain widget) overlaps nothing shown.
                    for (QWidget *panel : sheet->findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
                        if (panel->metaObject() != &QWidget::staticMetaObject || !panel->isVisibleTo(sheet))
                            continue;
                        const QRect used = panel->childrenRect().translated(panel->pos());
                        for (QWidget *other : sheet->findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
                            if (other != panel && other->isVisibleTo(sheet))
                                QVERIFY2(!used.intersects(shownRect(other)),
                                         qPrintable(state + QStringLiteral(": the panel overlaps ") +
                                                    other->objectName()));
                    }
                }
            }
            for (QWidget *window : std::initializer_list<QWidget *>{options, management, about}) {
                window->show();
                QVERIFY(QTest::qWaitForWindowExposed(window));
                window->resize(1, 1);
                QCoreApplication::processEvents();
                whole(window, window, QStringLiteral("%1, %2").arg(file, window->objectName()));
                window->hide();
            }
        }
    }

    // A column with missing values draws without them and says so once, in a line; numbers below
    // the first empty cell are named in a line too.
    void missingValuesAreLeftOutWithANote()
    {
        auto w = shownWindow(tableFile({{"r", "1", "NA", "3", "#N/A", "2", "", "7", "8"}, {"ok", "1", "2", "3"}}));
        QVERIFY(w);
        control<QRadioButton>(*w, "RadioButton3")->setChecked(true);
        control<QPushButton>(*w, "consGraph")->click();
        QVERIFY2(control<Chart>(*w, "Chart1")->pointCount(0) == 3, qPrintable(messages.join("|")));
        QCOMPARE(messages, QStringList{"Column 1 (r): 2 values marked missing (NA, #N/A, NaN or null) were left out.\n"
                                       "Column 1 (r) was read to row 5, above its first empty cell; 2 values below it "
                                       "were not used."});
        messages.clear();
        control<QComboBox>(*w, "ComboBox1")->setCurrentIndex(1);
        control<QPushButton>(*w, "consGraph")->click();
        QCOMPARE(messages, QStringList());
        // The five charts tell of their columns in one message.
        showPage(*w, "TabSheet5");
        control<QRadioButton>(*w, "RadioButton8")->setChecked(true);
        control<QComboBox>(*w, "ComboBox5")->setCurrentIndex(1);
        control<QComboBox>(*w, "ComboBox6")->setCurrentIndex(1);
        control<QPushButton>(*w, "Button9")->click();
        QVERIFY2(messages.size() == 1, qPrintable(messages.join("|")));
        QCOMPARE(messages[0].count(u'\n'), 3);
    }
};

QTEST_MAIN(DefectsTest)
#include "defects_test.moc"
