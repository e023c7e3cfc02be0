// Page "Schedule": a column drawn as a curve of value against sample number, up to six curves.
#include "Main.h"

#include "Analysis.h"
#include "Chart.h"
#include "Controls.h"
#include "Messages.h"
#include "NumberText.h"
#include "Options.h"
#include "QRL.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QTimer>

namespace {
// Every curve spans 0 .. 1: point k of n at k / (n - 1), a spline's at k / n.
double scheduleX(int k, int n, bool spline) { return spline ? double(k) / n : double(k) / (n - 1); }

// "Stop" and "Start" swap, and so do the Russian "Пауза" and "Возобн."; any other caption stays.
QString toggledPauseCaption(const QString &caption)
{
    if (caption == QLatin1String("Stop"))
        return QStringLiteral("Start");
    if (caption == QLatin1String("Start"))
        return QStringLiteral("Stop");
    if (caption == QStringLiteral("Пауза"))
        return QStringLiteral("Возобн.");
    if (caption == QStringLiteral("Возобн."))
        return QStringLiteral("Пауза");
    return caption;
}
} // namespace

// The swap itself sits in the unnamed namespace, visible to this source alone; this function gives
// other sources the same rule.
QString pauseCaptionToggled(const QString &caption) { return toggledPauseCaption(caption); }

// Works in one direction, unlike the swap: the caption of a paused animation returns to that of a
// running one, and a running caption stays. Calling it twice therefore does no harm.
QString pauseCaptionReset(const QString &caption)
{
    if (caption == QLatin1String("Start"))
        return QStringLiteral("Stop");
    if (caption == QStringLiteral("Возобн."))
        return QStringLiteral("Пауза");
    return caption;
}

void TForm1::connectSchedulePage()
{
    connect(consGraph, &QPushButton::clicked, this, &TForm1::consGraphClick);
    connect(Timer1, &QTimer::timeout, this, &TForm1::Timer1Timer);
    connect(AbortAction, &QAction::triggered, this, &TForm1::AbortActionExecute);
    connect(SSAction, &QAction::triggered, this, &TForm1::SSActionExecute);
    connect(UndoAction, &QAction::triggered, this, &TForm1::UndoActionExecute);
    connect(RedoAction, &QAction::triggered, this, &TForm1::RedoActionExecute);
    connect(TrackBar1, &QSlider::valueChanged, this, &TForm1::TrackBar1Change);
    connect(UpDown2, &UpDown::mouseDown, this, &TForm1::UpDown2MouseDown);
    connect(CheckBox1, &QCheckBox::toggled, this, &TForm1::CheckBox1Click);
    // toggled fires for the button that goes off as well as for the one that comes on; the test
    // lets only the newly chosen button set the controls.
    connect(RadioButton1, &QRadioButton::toggled, this, [this](bool on) { if (on) RadioButton1Click(); });
    connect(RadioButton2, &QRadioButton::toggled, this, [this](bool on) { if (on) RadioButton2Click(); });
    connect(RadioButton3, &QRadioButton::toggled, this, [this](bool on) { if (on) RadioButton3Click(); });
}

void TForm1::toggleAnimation(QTimer *timer)
{
    if (timer->isActive()) {
        timer->stop();
    } else {
        m_clock.resume();
        timer->start();
    }
}

// Undoes the freeze made by consGraphClick. The degree can be changed only for LSM, and the
// derivative is not offered for the raw column, the same rules the three radio button handlers
// apply.
void TForm1::enableScheduleChoices()
{
    for (QRadioButton *r : {RadioButton1, RadioButton2, RadioButton3})
        r->setEnabled(true);
    UpDown2->setEnabled(RadioButton1->isChecked());
    CheckBox5->setEnabled(!RadioButton3->isChecked());
}

// Fetches the column with CM, smooths it as chosen and hands over to graph(). The drawing opened
// by begin() must be ended on each way out: restore() does it after a refusal, graph() for a curve
// drawn at once, and timerend() for an animated one.
void TForm1::consGraphClick()
{
    m_drawing.begin(*chartPages()[0]);
    // Cleared before CM so that the test after it sees only what this press found.
    ColumnHasNoNumber = false;
    Chart1->undoZoom();
    Timer1->setInterval(TrackBar1->value());
    ClearAction->setEnabled(false);
    UpDown2->setEnabled(false);
    for (QRadioButton *r : {RadioButton1, RadioButton2, RadioButton3})
        r->setEnabled(false);
    CheckBox5->setEnabled(false);

    // A column that cannot be drawn leaves the page as it was, its controls usable again.
    auto restore = [this] {
        m_drawing.end(*chartPages()[0]);
        // ClearAction comes back only if an earlier curve stands on the chart.
        ClearAction->setEnabled(ScheduleSeriesIndex > 0);
        enableScheduleChoices();
    };
    // The raw column has no smoothing step, so it is checked here with columnRefusal. That also
    // keeps a single value away from the division by n - 1 in scheduleX.
    try {
        CM(ComboBox1->currentIndex());
        if (ColumnHasNoNumber) {
            restore();
            return;
        }
        if (RadioButton1->isChecked())
            mnk(std::uint8_t(UpDown2->position()));
        else if (RadioButton2->isChecked())
            spline();
        else if (const QString why = Analysis::columnRefusal(DataCount); !why.isEmpty())
            throw ConstructError(why);
    } catch (const ConstructError &e) {
        Messages::error(this, e.text());
        restore();
        return;
    }

    ProgressBar1->setMaximum(DataCount);
    ProgressBar1->setValue(0);
    // The time counts two samples per second in whole seconds: 12 values give (12 - 1) / 2 = 5.
    Label5->setText(QStringLiteral("T= %1 s.").arg((DataCount - 1) / 2));
    Label4->setText(ComboBox1->currentText() + QStringLiteral(" max= ") +
                    NumberText::general(Maxm(DataValues.data(), DataCount)));
    // The Last... fields are what RedoActionExecute replays. They are set after the try block, so
    // a refused column leaves the previous choice in place.
    LastScheduleColumn = std::uint16_t(ComboBox1->currentIndex());
    LastScheduleDegree = std::uint8_t(UpDown2->position());
    // 1 is LSM, 2 the spline and 3 no smoothing; RedoActionExecute decodes the same numbers.
    LastScheduleSmoothing = RadioButton2->isChecked() ? 2 : RadioButton3->isChecked() ? 3 : 1;
    LastScheduleDerivative = CheckBox5->isChecked();
    // The curve's record, kept for the project once the curve stands on the chart.
    m_scheduleRecord.clear();
    // The smoothing codes in the record differ from LastScheduleSmoothing: here "1" is no
    // smoothing, "2" LSM and "3" the spline. Do not exchange the two.
    if (DataOpened)
        m_scheduleRecord << QString::number(ComboBox1->currentIndex())
                         << (RadioButton3->isChecked()   ? QStringLiteral("1")
                             : RadioButton1->isChecked() ? QStringLiteral("2")
                                                         : QStringLiteral("3"))
                         << (CheckBox5->isChecked() ? QStringLiteral("1") : QStringLiteral("0")) << Label11->text();
    graph();
    SaveProjectAction->setEnabled(true);
    // Undo acts on finished curves only: an animated curve enables it when it ends.
    UndoAction->setEnabled(m_drawing.current() != chartPages()[0]);
}

// Copies the chosen curve, then either starts the animation and returns with the drawing still
// open, or plots everything and closes the drawing itself.
void TForm1::graph()
{
    const bool lsm = RadioButton1->isChecked(), splined = RadioButton2->isChecked();
    const bool derivative = CheckBox5->isChecked();
    QString title = ComboBox1->currentText();
    if (lsm)
        title += QStringLiteral("-L");
    else if (splined)
        title += QStringLiteral("-S");
    // A derivative wraps the title after the suffix is added: column "P" smoothed by LSM becomes
    // "d(P-L)".
    if (derivative)
        title = QStringLiteral("d(") + title + u')';
    // ScheduleSeriesIndex is the slot of the curve being made; it moves on only in
    // scheduleCurveDrawn.
    Chart1->setSeriesTitle(ScheduleSeriesIndex, title);

    // The page keeps its own copy of the curve: the shared arrays change with the next extraction.
    if (lsm) {
        m_scheduleCurve = derivative ? LsmDerivative : LsmValues;
        m_scheduleScale = derivative ? LsmDerivativeMax : LsmMax;
    } else if (splined) {
        m_scheduleCurve = derivative ? SplineDerivative : SplineValues;
        m_scheduleScale = derivative ? SplineDerivativeMax : SplineMax;
    } else {
        m_scheduleCurve = DataValues;
        m_scheduleScale = DataMax;
    }
    m_scheduleSpline = splined;
    m_schedulePoints = splined ? SplineCount : DataCount;

    if (CheckBox1->isChecked()) {
        // PointCounter is the index of the next point that Timer1Timer will draw.
        PointCounter = 0;
        CheckBox1->setEnabled(false);
        SSAction->setEnabled(true);
        AbortAction->setEnabled(true);
        m_clock.start(TrackBar1->value());
        Timer1->start();
        return;
    }
    // At once, the whole curve goes into its series in one step.
    QList<double> xs(m_schedulePoints), ys(m_schedulePoints);
    for (int k = 0; k < m_schedulePoints; ++k) {
        // The same positions as in the animation. Five plain points land at 0, 0.25, 0.5, 0.75 and
        // 1; of 200 spline points the last lands at 199 / 200 = 0.995.
        xs[k] = scheduleX(k, m_schedulePoints, m_scheduleSpline);
        ys[k] = Normir(m_scheduleCurve.data(), std::uint16_t(k), m_scheduleScale);
    }
    Chart1->setPoints(ScheduleSeriesIndex, xs, ys);
    PointCounter = std::uint16_t(m_schedulePoints);
    scheduleCurveDrawn();
    ClearAction->setEnabled(true);
    m_drawing.end(*chartPages()[0]);
    enableScheduleChoices();
}

// Turns the current slot into a finished curve, for both ways of drawing. It must run after the
// last point is added, since the index then names the next slot, and before timerend, which sets
// Undo and Redo from the new count.
void TForm1::scheduleCurveDrawn()
{
    Chart1->queueReplot();
    ++ScheduleSeriesIndex;
    ScheduleRecordList << m_scheduleRecord;
    m_scheduleRecord.clear();
}

// Adds point i of n to the current series. n must be at least 2, or the division has a zero
// divisor.
void TForm1::postroenie(const TArray &mass, double obmax, std::uint16_t i, int n)
{
    Chart1->addPoint(ScheduleSeriesIndex, double(i) / (n - 1), Normir(mass.data(), i, obmax));
}

void TForm1::drawSchedulePoint(std::uint16_t k)
{
    if (m_scheduleSpline)
        Chart1->addPoint(ScheduleSeriesIndex, scheduleX(k, m_schedulePoints, true),
                         Normir(m_scheduleCurve.data(), k, m_scheduleScale));
    else
        postroenie(m_scheduleCurve, m_scheduleScale, k, m_schedulePoints);
}

// Draws as many steps as the clock says are due, so one timeout can add several. A step is one
// point of a plain curve, or the points of one interval between samples for a spline.
void TForm1::Timer1Timer()
{
    Timer1->setInterval(TrackBar1->value());
    m_clock.setInterval(TrackBar1->value());
    const int last = m_schedulePoints - 1;
    for (int steps = m_clock.due(); steps > 0; --steps) {
        // Spline samples lie 0.02 of an interval apart, 50 to an interval, so point 250 shows 250
        // / 100 = 2 s, just as plain point 5 shows 5 / 2 = 2 s.
        Label5->setText(QStringLiteral("T= %1 s.").arg(m_scheduleSpline ? PointCounter / 100 : PointCounter / 2));
        // Index of the last point this step placed; -1 means that none was left to draw.
        int drawn = -1;
        if (m_scheduleSpline) {
            // Here the counter moves on with each point; a plain curve advances it at the end of
            // the step. With 100 points, two steps draw 0 to 49 and 50 to 99, and the second
            // reaches last.
            for (int j = 0; j < Analysis::SamplesPerInterval && PointCounter <= last; ++j)
                drawSchedulePoint(PointCounter++), drawn = PointCounter - 1;
        } else if (PointCounter <= last) {
            drawSchedulePoint(PointCounter);
            drawn = PointCounter;
        }
        ProgressBar1->setValue(ProgressBar1->value() + 1);
        // The curve is complete. Returning drops the steps still due, which would otherwise draw
        // into the next slot.
        if (drawn < 0 || drawn >= last) {
            scheduleCurveDrawn();
            timerend();
            if (ScheduleSeriesIndex == 6)
                consGraph->setEnabled(false);
            return;
        }
        if (!m_scheduleSpline)
            ++PointCounter;
    }
    Chart1->queueReplot();
}

// Common end of an animation, whether finished or aborted. It reads ScheduleSeriesIndex, so a
// finished curve must be counted before the call.
void TForm1::timerend()
{
    Timer1->stop();
    ProgressBar1->setValue(0);
    CheckBox1->setEnabled(true);
    SSAction->setEnabled(false);
    AbortAction->setEnabled(false);
    m_drawing.end(*chartPages()[0]);
    ClearAction->setEnabled(true);
    enableScheduleChoices();
    RedoAction->setEnabled(ScheduleSeriesIndex != 6);
    UndoAction->setEnabled(ScheduleSeriesIndex > 0);
}

// The index is not changed, so the partly drawn series is emptied and its slot serves the next
// curve.
void TForm1::AbortActionExecute()
{
    timerend();
    m_scheduleRecord.clear(); // the curve never stood on the chart
    Label4->clear();
    Label5->clear();
    Chart1->clearSeries(ScheduleSeriesIndex);
    Chart1->setSeriesTitle(ScheduleSeriesIndex, QStringLiteral(" "));
    Chart1->queueReplot();
    // An animation aborted while paused would otherwise leave the resume caption for the next one,
    // which starts running.
    SSAction->setText(pauseCaptionReset(SSAction->text()));
    // timerend enables ClearAction unconditionally; with no finished curve it has to go off again.
    if (ScheduleSeriesIndex == 0) {
        ClearAction->setEnabled(false);
        UndoAction->setEnabled(false);
    } else {
        UndoAction->setEnabled(true);
    }
}

void TForm1::SSActionExecute()
{
    toggleAnimation(Timer1);
    SSAction->setText(toggledPauseCaption(SSAction->text()));
}

void TForm1::TrackBar1Change()
{
    // The clock takes the new interval at the next timeout, in Timer1Timer.
    Timer1->setInterval(TrackBar1->value());
    Label12->setText(QStringLiteral("%1 ms/p").arg(TrackBar1->value()));
}

// consGraphClick stores this label's text in the curve's record.
void TForm1::UpDown2MouseDown() { Label11->setText(QString::number(UpDown2->position())); }

// The move is relative, so it relies on toggled firing only on a real change: each +48 is then
// matched by a -48.
void TForm1::CheckBox1Click()
{
    const bool on = CheckBox1->isChecked();
    GroupBox2->resize(GroupBox2->width(), on ? 149 : 102);
    GroupBox3->move(GroupBox3->x(), GroupBox3->y() + (on ? 48 : -48));
}

void TForm1::RadioButton1Click()
{
    CheckBox5->setEnabled(true);
    UpDown2->setEnabled(true);
    setFontColor(Label11, Qt::black);
}

void TForm1::RadioButton2Click()
{
    CheckBox5->setEnabled(true);
    UpDown2->setEnabled(false);
    setFontColor(Label11, DisabledCaption);
}

void TForm1::RadioButton3Click()
{
    // graph() would title the raw column as a derivative if this box stayed checked.
    CheckBox5->setChecked(false);
    CheckBox5->setEnabled(false);
    UpDown2->setEnabled(false);
    setFontColor(Label11, DisabledCaption);
}

void TForm1::UndoActionExecute()
{
    if (m_drawing.current() == chartPages()[0] || ScheduleSeriesIndex == 0)
        return;
    // Lowered first, so that the index names the last finished curve, the one to remove.
    --ScheduleSeriesIndex;
    Chart1->clearSeries(ScheduleSeriesIndex);
    Chart1->setSeriesTitle(ScheduleSeriesIndex, QStringLiteral(" "));
    Chart1->queueReplot();
    // Timer1Timer disables the button at six curves; removing one frees a slot.
    consGraph->setEnabled(!m_drawing.isBusy());
    if (ScheduleSeriesIndex == 0) {
        UndoAction->setEnabled(false);
        ClearAction->setEnabled(false);
    }
    RedoAction->setEnabled(true);
}

// Constructs the last curve anew from the remembered choices instead of restoring saved points, so
// the column is read again.
void TForm1::RedoActionExecute()
{
    m_drawing.abort();
    // Without animation the curve is finished when consGraphClick returns.
    CheckBox1->setChecked(false);
    (LastScheduleSmoothing == 2 ? RadioButton2 : LastScheduleSmoothing == 3 ? RadioButton3 : RadioButton1)
        ->setChecked(true);
    CheckBox5->setChecked(LastScheduleDerivative);
    ComboBox1->setCurrentIndex(LastScheduleColumn);
    UpDown2->setPosition(LastScheduleDegree);
    consGraphClick();
    RedoAction->setEnabled(false);
}
