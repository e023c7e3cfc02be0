// The Plotwright window driven offscreen: the "Creation" tab with its fields, steps and saving; freehand
// strokes on "Drawing"; synthetic pictures digitized on "Digitizing". Saved files are read back the way
// the workbench's text import reads them.
#include "About.h"
#include "Chart.h"
#include "Messages.h"
#include "Surfaces.h"
#include "TextFile.h"
#include "FormulaEvaluator.h"
#include "PlotwrightWindow.h"
#include "pages/CreationPage.h"
#include "pages/DigitizingPage.h"
#include "pages/DrawingPage.h"

#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QFile>
#include <QFileDialog>
#include <QFrame>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QSettings>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>
#include <QtTest>
#include <memory>

namespace {

// One report from the window. Most checks compare the text alone; the kind is read where a test
// must know that the report was an error.
struct Message {
    Messages::Kind kind;
    QString text;
};

// Reads a saved series back as lines. A failed read prints its reason and gives an empty list, so
// the caller's comparison fails instead: QCOMPARE returns without a value and cannot be used
// inside a function that returns one.
QStringList readSeries(const QString &path)
{
    QString error;
    const std::optional<QStringList> lines = TextFile::readLines(path, &error);
    if (!lines)
        qWarning() << error;
    return lines.value_or(QStringList());
}

// Builds the run of equal values that a horizontal line leaves in a series. A count of 0 gives an
// empty list.
QStringList repeated(const QString &value, int count)
{
    QStringList l;
    for (int i = 0; i < count; ++i)
        l << value;
    return l;
}

// Delivers one mouse event straight to the widget. sendEvent is synchronous, so the handler has
// finished on return and the caller can check at once. No hit testing takes place, so the widget
// gets the event even when its tab is not the current one.
void sendMouse(QWidget *w, QEvent::Type type, QPoint p, Qt::MouseButton button = Qt::LeftButton)
{
    // Qt reports the buttons held after the event, so a release has none. A move names no button
    // of its own but lists the given one as held, also when no press came before it.
    const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(button);
    QMouseEvent e(type, QPointF(p), QPointF(w->mapToGlobal(p)), type == QEvent::MouseMove ? Qt::NoButton : button,
                  held, Qt::NoModifier);
    QApplication::sendEvent(w, &e);
}

// A stroke: press at the first point, move through the others, release at the last.
void stroke(QWidget *w, const QList<QPoint> &points)
{
    // The list must not be empty, since first() and last() need an element. A single point skips
    // the loop and gives a press and a release at the same place, which is the "click only" case.
    sendMouse(w, QEvent::MouseButtonPress, points.first());
    for (qsizetype i = 1; i < points.size(); ++i)
        sendMouse(w, QEvent::MouseMove, points[i]);
    sendMouse(w, QEvent::MouseButtonRelease, points.last());
}

} // namespace

// Qt Test runs the private slots that return nothing and take no arguments, in the order of
// declaration; the picture helpers among them take arguments or return a value and so are not run
// as tests. init() and cleanup() surround each test and each data row, so a row gets a window of
// its own. The temporary folder is shared by the whole run: files written by one test are still
// there for the next.
class PlotwrightTest : public QObject {
    Q_OBJECT

    std::unique_ptr<PlotwrightWindow> form;
    // Filled by the responder set in initTestCase(), emptied by init(). A test that wants to see
    // just the later reports clears it halfway.
    QList<Message> messages;
    // A dialog that finds this list empty gets an empty path, which is how the tests cancel a
    // dialog.
    QStringList chosenFiles; // answers of the next file dialogs, in order
    // Titles in the order the dialogs opened, which tells which dialog a button led to and that no
    // further one appeared.
    QStringList dialogTitles;
    QStringList dialogFolders; // the folder each dialog started in
    QTemporaryDir dir;

    // Gives a name inside the temporary folder without creating anything: subfolders have to be
    // made by the test, and leaving them out is how the failing saves are set up.
    QString path(const QString &name) const { return dir.filePath(name); }
    // Drops the kinds so that a whole sequence of reports can be compared with a literal list; an
    // empty list proves that nothing was reported.
    QStringList texts() const
    {
        QStringList t;
        for (const Message &m : messages)
            t << m.text;
        return t;
    }
    // Has to be called before the action that opens the dialog, because the chooser takes its
    // answer while that action runs.
    void choose(const QString &file) { chosenFiles << file; }

private slots:
    void initTestCase()
    {
        // A failed check here stops the run before the first test, as all the paths below depend
        // on this folder.
        QVERIFY(dir.isValid());
        // The settings of this run live in the run's own folder.
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, path("settings"));
        // The responder and the file chooser are installed once and serve all the windows made
        // later. Both capture this object, which outlives the windows.
        Messages::setResponder([this](Messages::Kind kind, const QString &text) { messages.append({kind, text}); });
        // Title and folder are noted before the answer is looked up, so a cancelled dialog leaves
        // its trace too; dialogsStartWhereTheUserLeftOff() counts on that.
        PlotwrightWindow::setFileChooser([this](QFileDialog *d) {
            dialogTitles << d->windowTitle();
            dialogFolders << d->directory().absolutePath();
            // An answer is used up by one dialog. A second dialog does not get the same path again
            // but the next one in the list, or a cancel.
            return chosenFiles.isEmpty() ? QString() : chosenFiles.takeFirst();
        });
    }

    // Gives each test a fresh window with the default fields and empty records. The settings are
    // not reset, so a folder remembered in one test is still known in the next.
    void init()
    {
        // Emptied before the window is built, so that anything reported while it is being built
        // stays in the lists and shows up in the test.
        messages.clear();
        chosenFiles.clear();
        dialogTitles.clear();
        dialogFolders.clear();
        form = std::make_unique<PlotwrightWindow>();
        form->show();
        // Checks of visibility and grabbed pixels need a window that is really on the screen, so
        // the test waits for it.
        QVERIFY(QTest::qWaitForWindowExposed(form.get()));
    }

    // Destroys the window right after its test, so two windows do not overlap and nothing of the
    // old one can add to the lists of the next test.
    void cleanup() { form.reset(); }

    // ---- window ----

    void startsOnDrawingWithItsControls()
    {
        QCOMPARE(form->windowTitle(), QStringLiteral("Plotwright"));
        QCOMPARE(form->PageControl1->count(), 3);
        QCOMPARE(form->PageControl1->tabText(0), QStringLiteral("Drawing"));
        QCOMPARE(form->PageControl1->tabText(1), QStringLiteral("Digitizing"));
        QCOMPARE(form->PageControl1->tabText(2), QStringLiteral("Creation"));
        QCOMPARE(form->PageControl1->currentIndex(), 0);
        // The names belong to widgets, actions and dialogs alike, so the search goes by QObject
        // and through the whole tree below the window. The name is passed as the message as well,
        // to tell which one is lacking.
        for (const char *name : {"Edit2", "Edit3", "Edit4", "Edit5", "Gauge1", "Button1", "Button2", "Button3",
                                 "Chart1", "save1", "ToolButton8", "PaintBox1", "ToolButton1", "ToolButton3",
                                 "ToolButton4", "ToolButton9", "Panel1", "Image1", "SaveDialog1", "SaveDialog2",
                                 "OpenDialog1", "Close1", "Clear1", "About1", "GroupBox1"})
            QVERIFY2(form->findChild<QObject *>(QString::fromLatin1(name)), name);
        QCOMPARE(form->creation->Edit2->text(), QStringLiteral("x^2"));
        // Buttons that save or clear start disabled as there is nothing yet to save or clear;
        // opening a picture is possible from the start.
        QVERIFY(!form->creation->Button3->isEnabled());
        QVERIFY(!form->drawing->save1->isEnabled() && !form->drawing->ToolButton8->isEnabled());
        QVERIFY(form->digitizing->ToolButton1->isEnabled());
        QVERIFY(!form->digitizing->ToolButton3->isEnabled() && !form->digitizing->ToolButton4->isEnabled() && !form->digitizing->ToolButton9->isEnabled());
        // isHidden() tells whether the widget itself was hidden. isVisible() would be false for
        // anything on this page, because another tab is in front.
        QVERIFY(form->digitizing->Image1->isHidden());
        // Zero is black, and it is the colour sought when no pick was made, as
        // withoutAPickBlackIsSought() shows. The swatch is white at the same moment, so the two do
        // not always agree.
        QCOMPARE(form->digitizing->GraphColor, 0u);
        QCOMPARE(form->digitizing->Panel1->color(), QColor(Qt::white));
        QCOMPARE(form->SaveDialog2->windowTitle(), QStringLiteral("Save as..."));
        QCOMPARE(form->SaveDialog1->windowTitle(), QStringLiteral("Save"));
        QCOMPARE(form->OpenDialog1->nameFilters().first(), QStringLiteral("Bitmap file (*.bmp)"));
        QCOMPARE(form->minimumSize(), QSize(500, 300));
    }

    void chartFollowsTheCreationTab()
    {
        // The page is brought to the front first, since a tab widget lays out the page it shows.
        form->PageControl1->setCurrentIndex(2);
        form->resize(900, 600);
        // The new size reaches the page through events, hence the retrying comparison; after it
        // has succeeded the height and the position can be compared directly. The chart starts 152
        // pixels from the left and takes the remaining width.
        QTRY_COMPARE(form->creation->Chart1->width(), form->creation->width() - 152);
        QCOMPARE(form->creation->Chart1->height(), form->creation->height() - 6);
        QCOMPARE(form->creation->Chart1->x(), 152);
    }

    void aboutBoxClosesOnClick()
    {
        bool wasShown = false;
        // Triggering the action does not return until the box is closed, so the click must be
        // queued beforehand. The timer fires in the event loop that runs while the box is open;
        // without it the test would wait for ever.
        QTimer::singleShot(0, this, [&] {
            wasShown = form->AboutBox->isVisible();
            QTest::mouseClick(form->AboutBox->Image1, Qt::LeftButton);
        });
        form->About1->trigger();
        // Set by the timer alone, so it proves that the box was on the screen while trigger() was
        // running.
        QVERIFY(wasShown);
        QVERIFY(!form->AboutBox->isVisible());
        QCOMPARE(form->AboutBox->size(), QSize(800, 270));
        QCOMPARE(form->AboutBox->Image1->pixmap().size(), QSize(800, 270));
        QVERIFY(!form->windowIcon().isNull());
    }

    // ---- "Creation" ----

    void defaultConstructionSavesTwentyTwoLines()
    {
        // The default fields run from -10 to 10 in steps of 1, which is 20 steps and 21 points;
        // with the title line the file has 22 lines. Point i lies at x = -10 + i, so point 10 is
        // the vertex at 0.
        form->creation->Button1Click();
        QCOMPARE(form->creation->Chart1->pointCount(0), 21);
        QCOMPARE(form->creation->Chart1->point(0, 0), QPointF(-10, 100));
        QCOMPARE(form->creation->Chart1->point(0, 10), QPointF(0, 0));
        QCOMPARE(form->creation->Chart1->point(0, 20), QPointF(10, 100));
        // The bar ends at the number of steps, 20, one less than the number of points.
        QCOMPARE(form->creation->Gauge1->value(), 20);
        QVERIFY(form->creation->Button3->isEnabled());
        QVERIFY(messages.isEmpty());

        // Given without an extension on purpose; the file is then looked for under the name with
        // .txt.
        choose(path("parabola"));
        form->creation->Button3->click();
        QCOMPARE(dialogTitles, QStringList{QStringLiteral("Save as...")});
        QCOMPARE(texts(), QStringList{QStringLiteral("Ready")});
        const QString file = path("parabola.txt"); // the default extension was added
        const QStringList lines = readSeries(file);
        QCOMPARE(lines, (QStringList{"x^2", "100", "81", "64", "49", "36", "25", "16", "9", "4", "1", "0", "1", "4",
                                     "9", "16", "25", "36", "49", "64", "81", "100"}));
        // The workbench's text import takes line k into row k of column 0: row 0 names the column.
        QFile raw(file);
        // The bytes are read unchanged here because a comparison of lines says nothing about how
        // they end. 22 carriage returns and 22 line feeds for 22 lines mean that the last line is
        // ended too.
        QVERIFY(raw.open(QIODevice::ReadOnly));
        const QByteArray bytes = raw.readAll();
        QVERIFY(bytes.startsWith("x^2\r\n100\r\n81\r\n"));
        QVERIFY(bytes.endsWith("\r\n81\r\n100\r\n"));
        QCOMPARE(bytes.count('\n'), 22);
        QCOMPARE(bytes.count('\r'), 22);
    }

    void swappedIntervalIsExchangedOnScreen()
    {
        // With the start above the end the two fields trade their texts, and the points still run
        // upwards: the first lies at -10, not at 10.
        form->creation->Edit3->setText("10");
        form->creation->Edit4->setText("-10");
        form->creation->Button1Click();
        QCOMPARE(form->creation->Edit3->text(), QStringLiteral("-10"));
        QCOMPARE(form->creation->Edit4->text(), QStringLiteral("10"));
        QCOMPARE(form->creation->Chart1->pointCount(0), 21);
        QCOMPARE(form->creation->Chart1->point(0, 0), QPointF(-10, 100));
    }

    // A row is three field texts, the number of points, the x of the last point and the report. An
    // empty report stands for success; the rows with a report expect an empty chart and so 0
    // points.
    void steps_data()
    {
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        QTest::addColumn<QString>("step");
        QTest::addColumn<int>("points");
        QTest::addColumn<double>("lastX");
        QTest::addColumn<QString>("message");
        // 20 / 3 is 6.67, so 6 whole steps fit: 7 points, the last at -10 + 6 * 3 = 8. The rest of
        // the interval is left out.
        QTest::newRow("step 3") << "-10" << "10" << "3" << 7 << 8.0 << "";
        QTest::newRow("step 0,5") << "-1" << "1" << "0,5" << 5 << 1.0 << "";
        // A whole number of steps ends at the end, though the quotient falls short of it in extended
        // arithmetic (1,8 / 0,3 is 5,9999999999999999996); anything else ends short.
        QTest::newRow("whole steps of 0,3") << "-0,9" << "0,9" << "0,3" << 7 << 0.9 << "";
        // 1 / 0,1 is 10 steps and so 11 points, with the end included.
        QTest::newRow("whole steps of 0,1") << "0" << "1" << "0,1" << 11 << 1.0 << "";
        // 1 / 0,3 is 3.33, so 3 steps fit and the last point is 0,9 rather than the end of the
        // interval.
        QTest::newRow("steps of 0,3 in 1") << "0" << "1" << "0,3" << 4 << 0.9 << "";
        // The quotient is 9,99999999, short of 10 by 0,00000001. That is a real shortfall and must
        // not be rounded up: 9 steps, 10 points, the last at 0,9. It bounds the tolerance that the
        // rows above need.
        QTest::newRow("just short of 10 steps") << "0" << "0,999999999" << "0,1" << 10 << 0.9 << "";
        // Points are taken as well as commas, also without a digit in front: 3 / .5 is 6 steps and
        // 7 points.
        QTest::newRow("decimal points") << "-1.5" << "1.5" << ".5" << 7 << 1.5 << "";
        // One step that covers the whole interval is the smallest construction accepted, with 2
        // points.
        QTest::newRow("whole interval") << "0" << "2" << "2" << 2 << 2.0 << "";
        // A step longer than the interval, a negative one and an interval of no length have the
        // same report, since in none of them a whole step fits.
        QTest::newRow("step 25") << "-10" << "10" << "25" << 0 << 0.0 << "Неверный шаг";
        QTest::newRow("step -1") << "-10" << "10" << "-1" << 0 << 0.0 << "Неверный шаг";
        QTest::newRow("equal ends") << "5" << "5" << "1" << 0 << 0.0 << "Неверный шаг";
        // A zero step is told apart from a wrong one by the division itself: 20 / 0 is a division
        // by zero, while 0 / 0 in the next row is an invalid operation.
        QTest::newRow("step 0") << "-10" << "10" << "0" << 0 << 0.0 << "Floating point division by zero";
        QTest::newRow("step 0, equal ends") << "5" << "5" << "0" << 0 << 0.0 << "Invalid floating point operation";
        // Text that is no number is reported with the text in quotes, so the user can find the
        // field. The next rows do this for a second decimal point and for an empty field.
        QTest::newRow("step not a number") << "-10" << "10" << "abc" << 0 << 0.0
                                           << "'abc' is not a valid floating point value";
        QTest::newRow("end not a number") << "-10" << "1.5.5" << "1" << 0 << 0.0
                                          << "'1.5.5' is not a valid floating point value";
        QTest::newRow("empty start") << "" << "10" << "1" << 0 << 0.0 << "'' is not a valid floating point value";
    }

    void steps()
    {
        QFETCH(QString, from);
        QFETCH(QString, to);
        QFETCH(QString, step);
        QFETCH(int, points);
        QFETCH(double, lastX);
        QFETCH(QString, message);
        form->creation->Edit3->setText(from);
        form->creation->Edit4->setText(to);
        form->creation->Edit5->setText(step);
        form->creation->Button1Click();
        // The window is new for each row, so 0 points after a report means that nothing was put on
        // the chart.
        QCOMPARE(form->creation->Chart1->pointCount(0), points);
        // Saving becomes possible exactly in the rows without a report.
        QCOMPARE(form->creation->Button3->isEnabled(), message.isEmpty());
        // Rows with a report have no last point, and index -1 must not be asked for. For doubles
        // QCOMPARE allows a tiny relative difference, so 0.9 need not match to the last bit.
        if (points > 0)
            QCOMPARE(form->creation->Chart1->point(0, points - 1).x(), lastX);
        QCOMPARE(texts(), message.isEmpty() ? QStringList() : QStringList{message});
    }

    void tooManyPointsAreRefusedBeforeComputing()
    {
        // 20 / 0,00001 is 2 000 000 steps and so 2 000 001 points, twice the limit of 1 000 000
        // that the report has to name next to it.
        form->creation->Edit5->setText("0,00001");
        form->creation->Edit2->setText("1/0"); // would fail at the first point if anything were computed
        form->creation->Button1Click();
        QCOMPARE(messages.size(), 1);
        QVERIFY2(messages[0].text.contains("2000001 points") && messages[0].text.contains("1000000"),
                 qPrintable(messages[0].text));
        QCOMPARE(form->creation->Chart1->pointCount(0), 0);
        QVERIFY(!form->creation->Button3->isEnabled());
    }

    // A whole number of steps from the start is the number a person would write: the middle point of
    // -0,9 ... 0,9 step 0,3 is 0 (extended arithmetic alone gives 5,42101086242752E-20), on the chart and
    // in the saved file.
    void wholeStepsFromTheStartAreExact()
    {
        // With x as the formula the values are the abscissas themselves, so the same seven numbers
        // can be checked in Xmas, on the chart and in the file.
        form->creation->Edit2->setText("x");
        form->creation->Edit3->setText("-0,9");
        form->creation->Edit4->setText("0,9");
        form->creation->Edit5->setText("0,3");
        form->creation->Button1Click();
        QCOMPARE(texts(), QStringList());
        QCOMPARE(form->creation->Chart1->pointCount(0), 7);
        QStringList xs;
        // Xmas holds extended numbers, and they are compared as text. A leftover such as 5E-20 in
        // the middle would show here, where a comparison with some tolerance could let it pass.
        for (long double x : form->creation->Xmas)
            xs << formatNumber(x);
        QCOMPARE(xs, (QStringList{"-0,9", "-0,6", "-0,3", "0", "0,3", "0,6", "0,9"}));
        QCOMPARE(form->creation->Chart1->point(0, 3), QPointF(0, 0));
        choose(path("middle.txt"));
        form->creation->Button3Click();
        QCOMPARE(readSeries(path("middle.txt")), (QStringList{"x", "-0,9", "-0,6", "-0,3", "0", "0,3", "0,6", "0,9"}));
        // Steps in other decimals, and a start with more of them than the step.
        form->creation->Edit3->setText("-1");
        // The interval has 2000 steps. Index 1000 is -1 + 1000 * 0,001 = 0 and index 1300 is -1 +
        // 1,3 = 0,3.
        form->creation->Edit4->setText("1");
        form->creation->Edit5->setText("0,001");
        form->creation->Button1Click();
        QCOMPARE(formatNumber(form->creation->Xmas[1000]), QStringLiteral("0"));
        QCOMPARE(formatNumber(form->creation->Xmas[1300]), QStringLiteral("0,3"));
        // The start has two decimals and the step one, so rounding by the step alone would spoil
        // the result: 0,05 + 7 * 0,1 must come out as 0,75.
        form->creation->Edit3->setText("0,05");
        form->creation->Edit4->setText("1");
        form->creation->Edit5->setText("0,1");
        form->creation->Button1Click();
        QCOMPARE(formatNumber(form->creation->Xmas[7]), QStringLiteral("0,75"));
    }

    void formulaTakesDecimalPoints()
    {
        // The step field keeps its default of 1, so the interval 0 to 1 has 2 points, and Ymas[1]
        // is the value at x = 1.
        form->creation->Edit2->setText("x*0.5+sin(x)*.25");
        form->creation->Edit3->setText("0");
        form->creation->Edit4->setText("1");
        form->creation->Button1Click();
        QCOMPARE(texts(), QStringList());
        QCOMPARE(form->creation->Chart1->pointCount(0), 2);
        QCOMPARE(formatNumber(form->creation->Ymas[1]), QStringLiteral("0,710367746201974")); // 0,5 + sin(1)/4
        choose(path("points.txt"));
        form->creation->Button3Click();
        QCOMPARE(readSeries(path("points.txt")).first(), QStringLiteral("x*0.5+sin(x)*.25")); // as written
    }

    // A construction that takes more than half a second runs while the window works: the progress bar
    // moves and Cancel stops it, leaving the chart, the points and "Save as..." as they were; Clear
    // stops it too and empties the chart.
    void longConstructionCanBeCancelled()
    {
        form->creation->Button1Click(); // the default parabola, 21 points
        QVERIFY(!form->creation->isConstructing());
        QVERIFY(form->creation->CancelButton->isHidden());
        // A copy, to be compared with the values after the cancel and after the clear.
        const std::vector<long double> before = form->creation->Ymas;

        // 2000 terms make a single point costly, and the closing 0 gives the last plus sign its
        // operand. The interval from -10 to 10 in steps of 0,001 has 20 001 points, enough to keep
        // the construction running for the checks below.
        form->creation->Edit2->setText(QStringLiteral("sin(x)*2+").repeated(2000) + u'0');
        form->creation->Edit5->setText("0,001");
        form->creation->Button1Click();
        // Button1Click() has returned while the work goes on, so from here the test itself has to
        // let events run, which the QTRY macros do.
        QVERIFY(form->creation->isConstructing());
        QVERIFY(!form->creation->CancelButton->isHidden());
        QVERIFY(!form->creation->Button1->isEnabled() && !form->creation->Button3->isEnabled());
        // Two readings are needed: the first shows that the bar has left zero, the second that it
        // goes on moving while events are handled.
        QTRY_VERIFY(form->creation->Gauge1->value() > 0);
        const int reached = form->creation->Gauge1->value();
        QTRY_VERIFY(form->creation->Gauge1->value() > reached);
        // Called directly because the button is disabled by now. The call must change nothing: a
        // single cancel is enough afterwards and no report appears.
        form->creation->Button1Click(); // one construction at a time
        form->creation->CancelButton->click();
        // Cancelling is a request, and the construction ends a little later, so the state is
        // polled.
        QTRY_VERIFY(!form->creation->isConstructing());
        QVERIFY(form->creation->CancelButton->isHidden());
        QCOMPARE(form->creation->Chart1->pointCount(0), 21);
        QCOMPARE(form->creation->Chart1->point(0, 0), QPointF(-10, 100));
        QVERIFY(form->creation->Ymas == before);
        QVERIFY(form->creation->Button3->isEnabled() && form->creation->Button1->isEnabled());
        // The bar goes back to the 20 of the finished parabola instead of staying where the
        // cancelled run had brought it.
        QCOMPARE(form->creation->Gauge1->value(), 20);
        QCOMPARE(texts(), QStringList());

        // The fields still hold the long formula, so the same construction starts again, this time
        // to be stopped by Clear.
        form->creation->Button1Click();
        QVERIFY(form->creation->isConstructing());
        form->creation->Button2->click();
        QTRY_VERIFY(!form->creation->isConstructing());
        QCOMPARE(form->creation->Chart1->pointCount(0), 0);
        QVERIFY(!form->creation->Button3->isEnabled());
        // Clear takes the points from the chart and disables saving, but the values of the last
        // finished construction stay in Ymas.
        QVERIFY(form->creation->Ymas == before);

        // Closing the window stops a construction that runs.
        form->creation->Button1Click();
        QVERIFY(form->creation->isConstructing());
        // The check below does not wait: the construction has to be over by the time close()
        // returns.
        form->close();
        QVERIFY(!form->creation->isConstructing());
    }

    // An error names the x where it arose and leaves the chart as it was before Construct.
    void errorLeavesTheChartAsItWas()
    {
        // A good construction first, so that there is a chart to lose. 1/x is then computed at -1,
        // 0 and 1 and fails on the second point, after one value has already been found; the 21
        // old values must survive that.
        form->creation->Button1Click();
        form->creation->Edit2->setText("1/x");
        form->creation->Edit3->setText("-1");
        form->creation->Edit4->setText("1");
        form->creation->Button1Click();
        QCOMPARE(texts(), QStringList{"Floating point division by zero at x = 0"});
        QCOMPARE(form->creation->Chart1->pointCount(0), 21);
        QCOMPARE(form->creation->Chart1->point(0, 0), QPointF(-10, 100));
        QCOMPARE(form->creation->Ymas.size(), std::size_t(21));
        QVERIFY(form->creation->Button3->isEnabled());
        messages.clear();
        // The end is still 1 and the step 1, so the first point is -0,5, whose square root does
        // not exist. The failing x is written with a decimal comma.
        form->creation->Edit2->setText("x^0,5");
        form->creation->Edit3->setText("-0,5");
        form->creation->Button1Click();
        QCOMPARE(texts(), QStringList{"Invalid floating point operation at x = -0,5"});
    }

    // The formula field takes a formula as long as the evaluator takes (the line edit's own limit is
    // 32 767 characters) and refuses a longer text at once, keeping the formula it had.
    void longFormulaIsTakenWhole()
    {
        const QString sum = QStringLiteral("x+").repeated(20000) + u'x'; // 40 001 characters
        // insert() replaces the selection or adds at the cursor, as pasting does, so the text
        // takes the way of a user's input.
        form->creation->Edit2->clear();
        form->creation->Edit2->insert(sum);
        QCOMPARE(form->creation->Edit2->text().size(), sum.size());
        form->creation->Edit3->setText("0");
        form->creation->Edit4->setText("1");
        form->creation->Button1Click();
        QCOMPARE(texts(), QStringList());
        // At x = 1 the sum has 20 000 repeated terms and the final one, 20001 in all. A formula
        // cut at 32 767 characters could not give this number.
        QCOMPARE(formatNumber(form->creation->Ymas[1]), QStringLiteral("20001"));

        // The whole formula is selected, so an accepted text would replace it. 70 000 characters
        // are over the 65533 named in the report, and the old formula must still be there
        // afterwards.
        form->creation->Edit2->selectAll();
        form->creation->Edit2->insert(QString(70000, u'1'));
        QCOMPARE(form->creation->Edit2->text(), sum);
        QCOMPARE(messages.size(), 1);
        QCOMPARE(messages[0].kind, Messages::Kind::Error);
        QVERIFY2(messages[0].text.contains(QStringLiteral("65533")), qPrintable(messages[0].text));
    }

    void unbalancedBracketsGiveZero()
    {
        // The missing bracket is not treated as an error that stops the construction: the chart
        // gets its 21 points, all with the value 0.
        form->creation->Edit2->setText("(x+1");
        form->creation->Button1Click();
        QCOMPARE(form->creation->Chart1->pointCount(0), 21);
        for (int i = 0; i < 21; ++i)
            QCOMPARE(form->creation->Chart1->point(0, i).y(), 0.0);
    }

    void editedFunctionIsTheTitle()
    {
        // Shows two ways of reading: 2x is a product without a sign, and sin x^2 is the sine of
        // the square, as the value for -10 proves with sin 100.
        form->creation->Edit2->setText("2x+sin x^2");
        form->creation->Button1Click();
        QVERIFY(messages.isEmpty());
        // The title is taken from the field at the time of saving, while the values remain those
        // of the last construction.
        form->creation->Edit2->setText("edited");
        choose(path("edited.txt"));
        form->creation->Button3Click();
        const QStringList lines = readSeries(path("edited.txt"));
        QCOMPARE(lines.size(), 22);
        QCOMPARE(lines[0], QStringLiteral("edited"));
        QCOMPARE(lines[11], QStringLiteral("0"));                  // x = 0
        QCOMPARE(lines[12], QStringLiteral("2,8414709848079"));    // 2 + sin 1, cut to 15 digits
        QCOMPARE(lines[1], QStringLiteral("-20,5063656411098"));   // -20 + sin 100
    }

    void clearEmptiesOnlyTheChart()
    {
        // The chart is emptied and saving disabled, yet the computed values are kept: Ymas still
        // has its 21 entries.
        form->creation->Button1Click();
        form->creation->Button2->click();
        QCOMPARE(form->creation->Chart1->pointCount(0), 0);
        QVERIFY(!form->creation->Button3->isEnabled());
        QCOMPARE(form->creation->Ymas.size(), std::size_t(21));
    }

    void editClearOnCreationClearsDigitizing()
    {
        form->PageControl1->setCurrentIndex(2);
        form->creation->Button1Click();
        // The buttons and the file name are set by hand, which gives the clear something to undo
        // without opening a picture.
        form->digitizing->ToolButton9->setEnabled(true);
        form->digitizing->ToolButton3->setEnabled(true);
        form->digitizing->DigitizeFileName = path("kept.txt");
        // With "Creation" in front, the menu's Clear acts on the "Digitizing" page; the chart and
        // its save button stay as they are.
        form->Clear1->trigger();
        QCOMPARE(form->creation->Chart1->pointCount(0), 21);
        QVERIFY(form->creation->Button3->isEnabled());
        QVERIFY(!form->digitizing->ToolButton3->isEnabled());
        QVERIFY(form->digitizing->DigitizeFileName.isEmpty());
    }

    void failedSaveNamesTheFile()
    {
        form->creation->Button1Click();
        // The folder does not exist and is not created by saving, so the file cannot be opened for
        // writing.
        const QString bad = path("missing-folder/out.txt");
        choose(bad);
        form->creation->Button3Click();
        QCOMPARE(messages.size(), 1);
        QCOMPARE(messages[0].kind, Messages::Kind::Error);
        // The beginning alone is compared, leaving the text after the file name free.
        QVERIFY2(messages[0].text.startsWith(QStringLiteral("Cannot create file \"%1\".").arg(bad)),
                 qPrintable(messages[0].text));
        QVERIFY(!QFile::exists(bad));
    }

    // Every dialog starts in the folder the last file was taken from or saved to, the home folder at
    // first; the folder is kept for the next start.
    void dialogsStartWhereTheUserLeftOff()
    {
        // Earlier tests have saved files and so left a folder in the common settings. An empty
        // settings folder brings back the state of a first start, in which the home folder is
        // expected.
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, path("fresh-settings"));
        QVERIFY(QDir(dir.path()).mkpath("series") && QDir(dir.path()).mkpath("pictures"));
        form->creation->Button1Click();
        form->creation->Button3Click(); // cancelled: remembers nothing
        choose(path("series/a.txt"));
        form->creation->Button3Click();
        // The pages share one remembered folder: the picture dialog starts where the series was
        // saved, and the save dialog of the drawing starts where the picture was opened.
        open(savePicture(redLinePicture(false), "pictures/p.bmp"));
        stroke(form->drawing->PaintBox1, {QPoint(1, 1), QPoint(5, 1)});
        // No answer is left for this dialog, so it is cancelled after its title and folder have
        // been noted.
        form->drawing->save1Click();
        QCOMPARE(dialogTitles, (QStringList{"Save as...", "Save as...", "Open picture", "Save"}));
        QCOMPARE(dialogFolders, (QStringList{QDir::homePath(), QDir::homePath(), path("series"), path("pictures")}));

        // A second window stands for the next start of the program: the folder has to come from
        // the settings, not from the old window.
        form = std::make_unique<PlotwrightWindow>(); // the next start
        dialogFolders.clear();
        form->digitizing->ToolButton3Click();
        QCOMPARE(dialogFolders, QStringList{path("pictures")});
        // A folder that has gone: the home folder again.
        QVERIFY(QDir(path("pictures")).removeRecursively());
        // The remembered folder is checked when a dialog opens, so a folder deleted in the
        // meantime does no harm.
        form->digitizing->ToolButton1Click();
        QCOMPARE(dialogFolders.last(), QDir::homePath());
        // Gives the tests that follow the common settings folder again.
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, path("settings"));
    }

    void cancelledDialogDoesNothing()
    {
        form->creation->Button1Click();
        // No answer was queued, so the dialog is cancelled: neither "Ready" nor an error may
        // appear.
        form->creation->Button3Click();
        QVERIFY(messages.isEmpty());
    }

    // ---- "Drawing" ----

    void strokes_data()
    {
        QTest::addColumn<QList<QList<QPoint>>>("strokes");
        QTest::addColumn<QList<int>>("expected"); // values; a negative one stands for (height + value)
        // A value is the height of the surface minus y. The height is not known here, because the
        // data are made before init() builds the window, so -y is stored and strokes() adds the
        // height.
        auto hMinus = [](int y, int count) { return QList<int>(count, -y); };
        // Both ends count: columns 10 to 59 are 50 values.
        QTest::newRow("horizontal") << QList<QList<QPoint>>{{QPoint(10, 50), QPoint(59, 50)}} << hMinus(50, 50);
        // Columns 20 to 29 hold pixels of both strokes, and the upper one wins. That leaves 20
        // values for the lower line, columns 0 to 19, and 20 for the upper one, columns 20 to 39.
        QTest::newRow("crossing")
            << QList<QList<QPoint>>{{QPoint(0, 80), QPoint(29, 80)}, {QPoint(20, 40), QPoint(39, 40)}}
            << hMinus(80, 20) + hMinus(40, 20);
        // A column gives one value, that of its highest pixel. The direction of the stroke makes
        // no difference, as the next row shows.
        QTest::newRow("vertical down") << QList<QList<QPoint>>{{QPoint(5, 20), QPoint(5, 100)}} << hMinus(20, 1);
        QTest::newRow("vertical up") << QList<QList<QPoint>>{{QPoint(5, 100), QPoint(5, 20)}} << hMinus(20, 1);
        // Points between two mouse positions are filled in: from (2, 10) to (4, 12) the line
        // passes (3, 11), which gives the -11.
        QTest::newRow("polyline")
            << QList<QList<QPoint>>{{QPoint(0, 10), QPoint(2, 10), QPoint(4, 12)}}
            << QList<int>{-10, -10, -10, -11, -12};
        // A press and release without a move leaves no pixel, so the file has the title alone,
        // though saving is enabled.
        QTest::newRow("click only") << QList<QList<QPoint>>{{QPoint(30, 30)}} << QList<int>{};
    }

    void strokes()
    {
        QFETCH(QList<QList<QPoint>>, strokes);
        QFETCH(QList<int>, expected);
        for (const QList<QPoint> &s : strokes)
            stroke(form->drawing->PaintBox1, s);
        QVERIFY(form->drawing->save1->isEnabled() && form->drawing->ToolButton8->isEnabled());
        const int h = form->drawing->PaintBox1->height();
        // The first line of a saved drawing is the name of the file.
        QStringList values{"curve.txt"};
        for (int v : expected)
            values << QString::number(v < 0 ? h + v : v);
        choose(path("curve.txt"));
        form->drawing->save1->click();
        QCOMPARE(readSeries(path("curve.txt")), values);
        QCOMPARE(texts(), QStringList{"Ready"});
        QCOMPARE(dialogTitles, QStringList{"Save"});
        // Saving clears the drawing and both buttons.
        QVERIFY(!form->drawing->save1->isEnabled() && !form->drawing->ToolButton8->isEnabled());
        QVERIFY(form->drawing->DrawList.isEmpty());
        // A pixel on the line of the "horizontal" row: after saving it has to be white again.
        const QImage c = form->drawing->PaintBox1->canvas();
        QCOMPARE(c.pixel(10, 50), qRgb(255, 255, 255));
    }

    void bottomRowAndThirds()
    {
        const int w = form->drawing->PaintBox1->width(), h = form->drawing->PaintBox1->height();
        // The extremes of the scale: the bottom row, h - 1, gives 1 and the top row, 0, gives h.
        // No value is 0.
        stroke(form->drawing->PaintBox1, {QPoint(0, h - 1), QPoint(9, h - 1)});
        stroke(form->drawing->PaintBox1, {QPoint(w - 10, 0), QPoint(w - 1, 0)});
        QVERIFY(QDir(dir.path()).mkpath("any/folder"));
        choose(path("any/folder/thirds.txt"));
        form->drawing->save1Click();
        // The values go from left to right, and the untouched columns between the strokes leave no
        // gap or filler. The title is the bare file name, without its folders.
        QCOMPARE(readSeries(path("any/folder/thirds.txt")),
                 QStringList{"thirds.txt"} + repeated("1", 10) + repeated(QString::number(h), 10));
    }

    void pressDisablesSaveUntilRelease()
    {
        stroke(form->drawing->PaintBox1, {QPoint(1, 1), QPoint(5, 5)});
        QVERIFY(form->drawing->save1->isEnabled());
        // The right button draws as well as the left. While the pen is down a save would catch an
        // unfinished stroke, so it is disabled until the release.
        sendMouse(form->drawing->PaintBox1, QEvent::MouseButtonPress, QPoint(20, 20), Qt::RightButton);
        QVERIFY(form->drawing->PenDown);
        QVERIFY(!form->drawing->save1->isEnabled());
        sendMouse(form->drawing->PaintBox1, QEvent::MouseMove, QPoint(25, 20));
        sendMouse(form->drawing->PaintBox1, QEvent::MouseButtonRelease, QPoint(25, 20), Qt::RightButton);
        QVERIFY(!form->drawing->PenDown);
        QVERIFY(form->drawing->save1->isEnabled());
        // Moving without a pressed button draws nothing.
        sendMouse(form->drawing->PaintBox1, QEvent::MouseMove, QPoint(60, 60));
        QCOMPARE(form->drawing->PaintBox1->canvas().pixel(40, 40), qRgb(255, 255, 255));
        form->Clear1->trigger(); // Edit > Clear on "Drawing" clears the drawing
        QVERIFY(!form->drawing->save1->isEnabled() && !form->drawing->ToolButton8->isEnabled());
        QCOMPARE(form->drawing->PaintBox1->canvas().pixel(22, 20), qRgb(255, 255, 255));
    }

    void drawingSurvivesResizeAndRepaint()
    {
        const int w = form->drawing->PaintBox1->width(), h = form->drawing->PaintBox1->height();
        // The stroke lies near the lower right corner, so the smaller window cuts it off
        // completely and its return shows that the image was kept.
        const QPoint a(w - 20, h - 20), b(w - 11, h - 20);
        stroke(form->drawing->PaintBox1, {a, b});
        form->resize(500, 300);
        // Waits until the surface really is smaller than the position of the stroke; enlarging
        // earlier would prove nothing.
        QTRY_VERIFY(form->drawing->PaintBox1->width() < a.x() && form->drawing->PaintBox1->height() < a.y());
        // The size that gives the surface its first width and height again; the height of the menu
        // bar comes on top of the page area.
        form->resize(754, 465 + form->menuWidget()->height());
        QTRY_COMPARE(form->drawing->PaintBox1->height(), h);
        QCOMPARE(form->drawing->PaintBox1->width(), w);
        // What the surface shows is the kept image.
        const QImage shown = form->drawing->PaintBox1->grab().toImage();
        // The mask takes the alpha bits away, as a grabbed image and qRgb() may differ there.
        QCOMPARE(shown.pixel(a.x() + 5, a.y()) & RGB_MASK, qRgb(255, 0, 0) & RGB_MASK);
        choose(path("kept.txt"));
        form->drawing->save1Click();
        // The stroke is 20 rows above the lower edge, so its value is h - (h - 20) = 20, for ten
        // columns.
        QCOMPARE(readSeries(path("kept.txt")), QStringList{"kept.txt"} + repeated("20", 10));
    }

    void failedDrawingSaveKeepsTheDrawing()
    {
        // Five columns, 0 to 4, in row 10. The failed save must leave the strokes and the button,
        // but not the lines it had collected for the file.
        stroke(form->drawing->PaintBox1, {QPoint(0, 10), QPoint(4, 10)});
        choose(path("no-folder/a.txt"));
        form->drawing->save1Click();
        QCOMPARE(messages.size(), 1);
        QVERIFY(messages[0].text.startsWith("Cannot create file"));
        QVERIFY(form->drawing->save1->isEnabled());
        QVERIFY(form->drawing->DrawList.isEmpty());
        // The next save starts clean: one title line, the values once.
        choose(path("b.txt"));
        form->drawing->save1Click();
        const int h = form->drawing->PaintBox1->height();
        QCOMPARE(readSeries(path("b.txt")), QStringList{"b.txt"} + repeated(QString::number(h - 10), 5));
    }

    // ---- "Digitizing" ----

    static QImage redLinePicture(bool upperLine)
    {
        // The red line at y = 30 is worth 100 - 30 = 70 in columns 10 to 59. The optional upper
        // one at y = 12 is worth 88 and hides ten of those columns.
        QImage img(200, 100, QImage::Format_RGB32);
        img.fill(Qt::white);
        for (int x = 10; x <= 59; ++x)
            img.setPixel(x, 30, qRgb(255, 0, 0));
        if (upperLine)
            for (int x = 20; x <= 29; ++x)
                img.setPixel(x, 12, qRgb(255, 0, 0));
        for (int x = 100; x < 150; ++x)
            img.setPixel(x, 70, qRgb(0, 0, 255)); // another colour does not count
        // Were it counted as red, column 120 would add a value of 50 to the series.
        img.setPixel(120, 50, qRgb(254, 0, 0));    // nor does a near red
        return img;
    }

    QString savePicture(const QImage &img, const QString &name)
    {
        // The extension decides the format. BMP and PNG keep colours exactly, which the search for
        // one exact colour needs.
        const QString file = path(name);
        if (!img.save(file))
            qWarning() << "cannot save" << file;
        return file;
    }

    void open(const QString &file)
    {
        // Queues the answer and presses the button that opens the dialog. The click works although
        // the page may not be in front, so some tests do not change the tab.
        choose(file);
        form->digitizing->ToolButton1->click();
    }

    void digitize_data()
    {
        QTest::addColumn<QString>("format");
        QTest::addColumn<bool>("upperLine");
        QTest::addColumn<QPoint>("click");
        QTest::addColumn<QStringList>("values");
        // The values follow from the picture height of 100: 100 - 30 = 70 in 50 columns.
        const QStringList line = repeated("70", 50);
        // Columns 10 to 19 lie before the upper line, 20 to 29 below it and 30 to 59 after it,
        // hence 10, 10 and 30 values.
        QStringList upper = repeated("70", 10) + repeated("88", 10) + repeated("70", 30);
        QTest::newRow("bmp") << "bmp" << false << QPoint(20, 30) << line;
        QTest::newRow("png, upper line") << "png" << true << QPoint(59, 30) << upper;
        QTest::newRow("bmp, 8-bit palette") << "indexed.bmp" << false << QPoint(10, 30) << line;
        // Outside the picture there is no colour to take, and the file then has its title alone.
        QTest::newRow("outside the picture") << "bmp" << false << QPoint(300, 150) << QStringList();
        // The blue line at y = 70 gives 100 - 70 = 30, in columns 100 to 149.
        QTest::newRow("blue") << "png" << false << QPoint(100, 70) << repeated("30", 50);
    }

    void digitize()
    {
        QFETCH(QString, format);
        QFETCH(bool, upperLine);
        QFETCH(QPoint, click);
        QFETCH(QStringList, values);
        QImage picture = redLinePicture(upperLine);
        if (format.startsWith("indexed")) {
            picture = picture.convertToFormat(QImage::Format_Indexed8);
            // White, red, blue and the near red: the conversion has kept the near red apart from
            // the red.
            QCOMPARE(picture.colorCount(), 4);
        }
        // The page has to be in front for the isVisible() check further down.
        form->PageControl1->setCurrentIndex(1);
        open(savePicture(picture, "picture." + format));
        QCOMPARE(texts(), QStringList{"Choose the color that will be adopted for the color chart(click the mouse "
                                      "on the color)"});
        QCOMPARE(dialogTitles, QStringList{"Open picture"});
        QVERIFY(form->digitizing->ToolButton3->isEnabled() && form->digitizing->ToolButton9->isEnabled() && !form->digitizing->ToolButton4->isEnabled());
        QVERIFY(form->digitizing->Image1->isVisible());
        // Makes room for the click at (300, 150), which is then inside the widget but beyond the
        // picture of 200 by 100.
        form->digitizing->Image1->resize(400, 300); // larger than the picture
        sendMouse(form->digitizing->Image1, QEvent::MouseButtonPress, click);
        if (click.x() < 200 && click.y() < 100) {
            const QRgb rgb = form->digitizing->Image1->picture().pixel(click);
            // GraphColor has red in the lowest byte and blue in the third, the reverse of QRgb, so
            // the value has to be put together from its parts.
            QCOMPARE(form->digitizing->GraphColor, quint32(qRed(rgb) | qGreen(rgb) << 8 | qBlue(rgb) << 16));
        } else {
            QCOMPARE(form->digitizing->GraphColor, DigitizingPage::InvalidColor);
        }
        // Choosing the target writes nothing yet; it enables ToolButton4, which does the
        // digitizing and saving.
        choose(path("digits"));
        form->digitizing->ToolButton3->click();
        QVERIFY(form->digitizing->ToolButton4->isEnabled());
        // Takes away the prompt from opening, so that "Ready" is the one report left.
        messages.clear();
        form->digitizing->ToolButton4->click();
        QCOMPARE(texts(), QStringList{"Ready"});
        QCOMPARE(readSeries(path("digits.txt")), QStringList{"digits.txt"} + values);
        // Back to the empty state.
        QVERIFY(!form->digitizing->ToolButton3->isEnabled() && !form->digitizing->ToolButton4->isEnabled() && !form->digitizing->ToolButton9->isEnabled());
        QVERIFY(form->digitizing->Image1->isHidden());
        // Target and collected lines are gone after a successful save, so the next picture starts
        // from nothing.
        QVERIFY(form->digitizing->DigitizeFileName.isEmpty() && form->digitizing->DigitizeList.isEmpty());
        QCOMPARE(form->digitizing->Panel1->color(), QColor(Qt::white));
    }

    // The colour the swatch shows on screen: the middle pixel of the window's rendering, where Panel1 is.
    QRgb swatchOnScreen() const
    {
        // Renders the whole window, so the page has to be in front for the swatch to appear.
        // Widget coordinates are used as pixel positions, which fits a device pixel ratio of 1.
        const QImage shown = form->grab().toImage();
        const QPoint middle = form->digitizing->Panel1->mapTo(form.get(), form->digitizing->Panel1->rect().center());
        return shown.pixel(middle) & RGB_MASK;
    }

    void pickedColourShowsAndOutlivesClear()
    {
        form->PageControl1->setCurrentIndex(1);
        QCOMPARE(swatchOnScreen(), qRgb(255, 255, 255) & RGB_MASK);
        open(savePicture(redLinePicture(false), "red.bmp"));
        // Any pixel of the red line will do, and the right button picks a colour as well as the
        // left.
        sendMouse(form->digitizing->Image1, QEvent::MouseButtonPress, QPoint(30, 30), Qt::RightButton);
        QCOMPARE(form->digitizing->GraphColor, 0x0000FFu);
        QCOMPARE(swatchOnScreen(), qRgb(255, 0, 0) & RGB_MASK);
        sendMouse(form->digitizing->Image1, QEvent::MouseButtonPress, QPoint(110, 70));
        QCOMPARE(swatchOnScreen(), qRgb(0, 0, 255) & RGB_MASK);
        // Clear turns the swatch white but keeps the picked colour: GraphColor stays 0xFF0000, the
        // blue of the last pick.
        form->digitizing->ToolButton9->click();
        QVERIFY(form->digitizing->Image1->isHidden());
        QVERIFY(form->digitizing->ToolButton9->isEnabled()); // stays enabled after a Clear by the user
        QCOMPARE(swatchOnScreen(), qRgb(255, 255, 255) & RGB_MASK);
        QCOMPARE(form->digitizing->GraphColor, 0xFF0000u);
    }

    // The swatch's colour and the picture's size are properties with change signals; the three
    // surfaces tell assistive tools their role, their name and (the swatch) the colour shown.
    void surfacesAsToolsSeeThem()
    {
        // The spies are connected before the picture is opened, so they count from the first
        // change.
        QSignalSpy colour(form->digitizing->Panel1, &ColorSwatch::colorChanged);
        QSignalSpy picture(form->digitizing->Image1, &PictureView::pictureChanged);
        form->PageControl1->setCurrentIndex(1);
        open(savePicture(redLinePicture(false), "red.bmp"));
        QCOMPARE(picture.count(), 1);
        QCOMPARE(form->digitizing->Image1->property("pictureSize").toSize(), form->digitizing->Image1->picture().size());
        sendMouse(form->digitizing->Image1, QEvent::MouseButtonPress, QPoint(30, 30), Qt::RightButton);
        QCOMPARE(colour.count(), 1);
        QCOMPARE(form->digitizing->Panel1->property("color").value<QColor>(), QColor(255, 0, 0));
        // setProperty() returns true for a declared property alone, so this also proves that the
        // colour can be written from outside. It must signal and repaint like a pick.
        QVERIFY(form->digitizing->Panel1->setProperty("color", QColor(0, 128, 0)));
        QCOMPARE(colour.count(), 2);
        QCOMPARE(swatchOnScreen(), qRgb(0, 128, 0) & RGB_MASK);

        const struct {
            QWidget *widget;
            QAccessible::Role role;
        } surfaces[] = {{form->drawing->PaintBox1, QAccessible::Canvas},
                        {form->digitizing->Image1, QAccessible::Graphic},
                        {form->digitizing->Panel1, QAccessible::Graphic}};
        for (const auto &s : surfaces) {
            // The interface can be null, so it is checked before use, with the widget's name as
            // the message.
            QAccessibleInterface *a = QAccessible::queryAccessibleInterface(s.widget);
            QVERIFY2(a, qPrintable(s.widget->objectName()));
            QCOMPARE(a->role(), s.role);
            QCOMPARE(a->text(QAccessible::Name), s.widget->objectName());
        }
        // The description follows the colour set above: QColor(0, 128, 0) is #008000.
        QVERIFY(QAccessible::queryAccessibleInterface(form->digitizing->Panel1)
                    ->text(QAccessible::Description)
                    .endsWith(QStringLiteral("#008000")));
    }

    void absentColourWritesOnlyTheTitle()
    {
        open(savePicture(redLinePicture(false), "red.png"));
        sendMouse(form->digitizing->Image1, QEvent::MouseButtonPress, QPoint(10, 30));
        // A picture without a single red pixel. As the pick outlives the opening, red is sought in
        // it and not found.
        QImage green(50, 20, QImage::Format_RGB32);
        green.fill(qRgb(0, 160, 0));
        open(savePicture(green, "green.png")); // the picked red is kept
        choose(path("none.txt"));
        form->digitizing->ToolButton3Click();
        form->digitizing->ToolButton4Click();
        QCOMPARE(readSeries(path("none.txt")), QStringList{"none.txt"});
    }

    void withoutAPickBlackIsSought()
    {
        // The black pixels are in the bottom row, y = 9 of 10, and so give 1 in five columns. No
        // click comes before the digitizing.
        QImage img(20, 10, QImage::Format_RGB32);
        img.fill(Qt::white);
        for (int x = 0; x < 5; ++x)
            img.setPixel(x, 9, qRgb(0, 0, 0));
        open(savePicture(img, "black.png"));
        choose(path("black.txt"));
        form->digitizing->ToolButton3Click();
        form->digitizing->ToolButton4Click();
        QCOMPARE(readSeries(path("black.txt")), QStringList{"black.txt"} + repeated("1", 5));
    }

    void notAPictureChangesNothing()
    {
        QFile junk(path("junk.bmp"));
        QVERIFY(junk.open(QIODevice::WriteOnly));
        // Begins with the two letters of a bitmap file but has no usable header, so the failure
        // comes from reading the content and not from the name.
        junk.write("BM this is not a picture");
        junk.close();
        open(junk.fileName());
        QCOMPARE(texts(), QStringList{"Bitmap image is not valid"});
        QVERIFY(form->digitizing->Image1->isHidden());
        QVERIFY(!form->digitizing->ToolButton3->isEnabled() && !form->digitizing->ToolButton9->isEnabled());

        // With a picture open, a bad one keeps it and the buttons.
        open(savePicture(redLinePicture(false), "good.bmp"));
        // Opening the good picture has left its prompt, which must not mix with the report checked
        // below.
        messages.clear();
        open(junk.fileName());
        QCOMPARE(texts(), QStringList{"Bitmap image is not valid"});
        QVERIFY(!form->digitizing->Image1->isHidden());
        QCOMPARE(form->digitizing->DigitizeBitmap.size(), QSize(200, 100));
        QVERIFY(form->digitizing->ToolButton3->isEnabled() && form->digitizing->ToolButton9->isEnabled());
    }

    void openingAnotherPictureKeepsTarget()
    {
        open(savePicture(redLinePicture(false), "first.bmp"));
        sendMouse(form->digitizing->Image1, QEvent::MouseButtonPress, QPoint(10, 30));
        choose(path("target.txt"));
        form->digitizing->ToolButton3Click();
        QImage other(30, 40, QImage::Format_RGB32);
        other.fill(Qt::white);
        // One pixel in the top row of a picture 40 high gives the single value 40 - 0 = 40. It
        // also proves that the second picture was digitized, with the colour picked in the first.
        other.setPixel(3, 0, qRgb(255, 0, 0));
        open(savePicture(other, "second.png"));
        QVERIFY(form->digitizing->ToolButton4->isEnabled());
        QCOMPARE(form->digitizing->DigitizeFileName, path("target.txt"));
        form->digitizing->ToolButton4Click();
        QCOMPARE(readSeries(path("target.txt")), (QStringList{"target.txt", "40"}));
    }

    void failedDigitizeKeepsTheTab()
    {
        open(savePicture(redLinePicture(false), "pic.bmp"));
        sendMouse(form->digitizing->Image1, QEvent::MouseButtonPress, QPoint(10, 30));
        choose(path("gone/out.txt"));
        // The missing folder is accepted as a target; the failure comes when ToolButton4Click()
        // tries to write.
        form->digitizing->ToolButton3Click();
        messages.clear();
        form->digitizing->ToolButton4Click();
        QCOMPARE(messages.size(), 1);
        QVERIFY(messages[0].text.startsWith("Cannot create file"));
        QVERIFY(!form->digitizing->Image1->isHidden());
        QVERIFY(form->digitizing->ToolButton4->isEnabled());
        // The lines collected for the failed file have been dropped, otherwise the second try
        // would write them twice.
        QVERIFY(form->digitizing->DigitizeList.isEmpty());
        // A second try after the folder exists writes the lines once.
        QVERIFY(QDir(dir.path()).mkdir("gone"));
        form->digitizing->ToolButton4Click();
        QCOMPARE(readSeries(path("gone/out.txt")), QStringList{"out.txt"} + repeated("70", 50));
    }

    void digitizeWithoutTargetDoesNothing()
    {
        // Called directly, since the button is disabled without a target. The call has to end
        // without a report.
        form->digitizing->ToolButton4Click();
        QVERIFY(messages.isEmpty());
    }
};

// Supplies main() with a QApplication and runs the class. The moc include after it is needed
// because the Q_OBJECT class is declared in this source file and not in a header.
QTEST_MAIN(PlotwrightTest)
#include "PlotwrightTest.moc"
