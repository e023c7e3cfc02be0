// Page "Pseudo-phase portait": one smoothed column against another, point by point.
#include "Main.h"

#include "Chart.h"
#include "Controls.h"
#include "Messages.h"
#include "NumberText.h"
#include "Options.h"
#include "QRL.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QTimer>

void TForm1::connectPseudoPage()
{
    connect(Button6, &QPushButton::clicked, this, &TForm1::Button6Click);
    connect(Timer3, &QTimer::timeout, this, &TForm1::Timer3Timer);
    connect(Button8, &QPushButton::clicked, this, &TForm1::Button8Click);
    connect(Button7, &QPushButton::clicked, this, &TForm1::Button7Click);
    connect(TrackBar3, &QSlider::valueChanged, this, &TForm1::TrackBar3Change);
    connect(UpDown1, &UpDown::mouseDown, this, &TForm1::UpDown1MouseDown);
    connect(CheckBox3, &QCheckBox::toggled, this, &TForm1::CheckBox3Click);
    connect(CheckBox8, &QCheckBox::toggled, this, &TForm1::CheckBox8Click);
    connect(CheckBox9, &QCheckBox::toggled, this, &TForm1::CheckBox9Click);
    connect(CheckBox10, &QCheckBox::toggled, this, &TForm1::CheckBox10Click);
    // As on the phase page, the test drops the signal of the button being switched off.
    connect(RadioButton6, &QRadioButton::toggled, this, [this](bool on) { if (on) RadioButton6Click(); });
    connect(RadioButton7, &QRadioButton::toggled, this, [this](bool on) { if (on) RadioButton7Click(); });
}

// Copies the first n items; `mas` must already have room for them. The loop counter is the member
// PointCounter, which ends at n, so this must not run during an animation, and a new run has to
// reset the counter afterwards.
void TForm1::graphspostr(TArray &mas, const TArray &rarray, std::uint16_t n)
{
    for (PointCounter = 0; PointCounter < n; ++PointCounter)
        mas[PointCounter] = rarray[PointCounter];
}

// Prepares the X and Y columns one after the other into local storage, moves them into the page's
// members and draws the curve at once or through Timer3. m_drawing is ended on both refusals here,
// and otherwise by timerend2.
void TForm1::Button6Click()
{
    m_drawing.begin(*chartPages()[2]);
    const bool lsm = RadioButton6->isChecked();
    const QString xText = ComboBox3->currentText(), yText = ComboBox4->currentText();

    // Both columns are extracted and smoothed before anything on the page changes: a column that
    // cannot be drawn leaves the previous portrait and its labels.
    struct Column {
        TArray values;
        // maxa scales the curve on Chart3, max and min scale the column's trace on Chart10, and
        // rawMax, taken before smoothing, is only for the label.
        double maxa = 0, max = 0, min = 0, rawMax = 0;
        std::uint16_t dataCount = 0;
    };
    // CM, mnk and spline leave their results in members shared by all columns, so each column's
    // values are copied out before the next one is prepared. Returns false when CM flags a column
    // without numbers; smoothing errors arrive as ConstructError.
    auto prepare = [this, lsm](int index, Column &c) {
        ColumnHasNoNumber = false;
        CM(index);
        if (ColumnHasNoNumber)
            return false;
        c.rawMax = Maxm(DataValues.data(), DataCount);
        c.dataCount = DataCount;
        if (lsm) {
            mnk(std::uint8_t(UpDown1->position()));
            c.values.resize(DataCount);
            graphspostr(c.values, LsmValues, DataCount);
        } else {
            spline();
            c.values.resize(SplineCount);
            graphspostr(c.values, SplineValues, SplineCount);
        }
        const auto n = std::uint16_t(c.values.size());
        c.maxa = Maxa(c.values.data(), n);
        c.max = Maxm(c.values.data(), n);
        c.min = Mina(c.values.data(), n);
        return true;
    };
    Column x, y;
    try {
        // When X is refused, Y is not extracted at all.
        if (!prepare(ComboBox3->currentIndex(), x) || !prepare(ComboBox4->currentIndex(), y)) {
            m_drawing.end(*chartPages()[2]);
            return;
        }
    } catch (const ConstructError &e) {
        Messages::error(this, e.text());
        m_drawing.end(*chartPages()[2]);
        return;
    }

    Chart3->setSeriesTitle(0, yText + QStringLiteral(" (") + xText + u')');
    // Locked for the immediate drawing too; timerend2 unlocks them in both cases.
    for (QWidget *w : std::initializer_list<QWidget *>{RadioButton6, RadioButton7, UpDown1, CheckBox3})
        w->setEnabled(false);
    Chart10->clearSeries(0);
    Chart10->clearSeries(1);
    Chart3->clearSeries(0);
    Chart3->undoZoom();

    Label34->setText(xText + QStringLiteral(" max= ") + NumberText::general(x.rawMax));
    // The locals are not needed after this, so their arrays are moved into the members from which
    // drawPseudoPoint reads.
    PseudoXValues = std::move(x.values);
    PseudoXMaxa = x.maxa;
    TraceMax[0] = x.max;
    TraceMin[0] = x.min;
    Label35->setText(yText + QStringLiteral(" max= ") + NumberText::general(y.rawMax));
    PseudoYValues = std::move(y.values);
    PseudoYMaxa = y.maxa;
    TraceMax[1] = y.max;
    TraceMin[1] = y.min;

    const QString suffix = lsm ? QStringLiteral("-LSM") : QStringLiteral("-Spline");
    Label23->setText(xText + suffix);
    Label22->setText(yText + suffix);
    // DataCount and SplineCount now describe the Y column, which was prepared last.
    Chart10->setBottomMaximum(lsm ? DataCount : SplineCount);
    ProgressBar3->setMaximum(DataCount);
    ProgressBar3->setValue(0);
    // The curve has as many points as the shorter of the two columns gives.
    m_pseudoPoints = int(std::min(PseudoXValues.size(), PseudoYValues.size()));
    m_pseudoSpline = !lsm;

    if (CheckBox3->isChecked()) {
        if (!lsm)
            DataCount = SplineCount;
        Button7->setEnabled(true);
        Button8->setEnabled(true);
        // Needed because graphspostr left the counter at the length of the Y column.
        PointCounter = 0;
        Timer3->setInterval(TrackBar3->value());
        m_clock.start(TrackBar3->value());
        Timer3->start();
    } else {
        for (int k = 0; k < m_pseudoPoints; ++k)
            drawPseudoPoint(std::uint16_t(k));
        Chart3->queueReplot();
        Chart10->queueReplot();
        timerend2();
    }
    PseudoPortraitBuilt = true;
    // These four choices are what the pseudo-phase record of a project holds, in this order: X
    // column, Y column, smoothing (1 LSM, 2 Spline) and degree.
    PseudoXColumn = std::uint16_t(ComboBox3->currentIndex());
    PseudoYColumn = std::uint16_t(ComboBox4->currentIndex());
    PseudoSmoothing = lsm ? 1 : 2;
    PseudoLsmDegree = std::uint8_t(Label15->text().toInt());
    SaveProjectAction->setEnabled(true);
}

// Pairs the k-th values of both columns into one point of Chart3, each scaled by its own maxa, and
// extends the two traces on Chart10 unless that chart is hidden.
void TForm1::drawPseudoPoint(std::uint16_t k)
{
    Chart3->addPoint(0, Normir(PseudoXValues.data(), k, PseudoXMaxa), Normir(PseudoYValues.data(), k, PseudoYMaxa));
    if (!Chart10->isHidden()) {
        Chart10->appendValue(0, NormirMM(PseudoXValues.data(), k, TraceMax[0], TraceMin[0]));
        Chart10->appendValue(1, NormirMM(PseudoYValues.data(), k, TraceMax[1], TraceMin[1]));
    }
}

// Performs the steps m_clock reports due and replots once at the end, so a late tick catches up
// without a replot for each step.
void TForm1::Timer3Timer()
{
    Timer3->setInterval(TrackBar3->value());
    m_clock.setInterval(TrackBar3->value());
    // With 120 spline points the steps draw 50, 50 and 20, and the third ends the run; with LSM
    // the same count takes 120 steps.
    const int perStep = m_pseudoSpline ? 50 : 1;
    for (int steps = m_clock.due(); steps > 0; --steps) {
        // The bar counts steps rather than points, so a block of 50 spline points moves it by one.
        ProgressBar3->setValue(ProgressBar3->value() + 1);
        for (int j = 0; j < perStep && PointCounter < m_pseudoPoints; ++j)
            drawPseudoPoint(PointCounter++);
        // Tested after drawing, so the step that adds the last point also ends the run, and an
        // empty curve ends at its first step.
        if (PointCounter >= m_pseudoPoints) {
            Timer3->stop();
            timerend2();
            break;
        }
    }
    Chart3->queueReplot();
    Chart10->queueReplot();
}

// The common end of a drawing, whether it was immediate, ran to its last point or was cancelled.
// The degree control returns only if LSM is selected, because the spline does not use it.
void TForm1::timerend2()
{
    UpDown1->setEnabled(RadioButton6->isChecked());
    m_drawing.end(*chartPages()[2]);
    CheckBox3->setEnabled(true);
    Button7->setEnabled(false);
    Button8->setEnabled(false);
    ProgressBar3->setValue(0);
    RadioButton6->setEnabled(true);
    RadioButton7->setEnabled(true);
}

void TForm1::Button8Click()
{
    toggleAnimation(Timer3);
    Button8->setText(pauseCaptionToggled(Button8->text()));
}

// Cancels the run: the timer stops before the series are cleared, so no further point can arrive.
// The caption of Button8 is reset as well, since the run may have been paused.
void TForm1::Button7Click()
{
    Timer3->stop();
    Chart3->clearSeries(0);
    Chart3->setSeriesTitle(0, QStringLiteral(" "));
    Label22->clear();
    Label23->clear();
    Button8->setText(pauseCaptionReset(Button8->text()));
    timerend2();
    Chart10->clearSeries(0);
    Chart10->clearSeries(1);
    Label34->clear();
    Label35->clear();
    Chart3->queueReplot();
    Chart10->queueReplot();
}

// Changes only the label; a running animation picks up the new speed at its next tick in
// Timer3Timer.
void TForm1::TrackBar3Change() { Label16->setText(QStringLiteral("%1 ms/p").arg(TrackBar3->value())); }

// Button6Click reads this text back as the degree to store with the project, so it must stay a
// plain number.
void TForm1::UpDown1MouseDown() { Label15->setText(QString::number(UpDown1->position())); }

// The group is 45 pixels taller while animation is selected.
void TForm1::CheckBox3Click() { GroupBox4->resize(GroupBox4->width(), CheckBox3->isChecked() ? 138 : 93); }

void TForm1::RadioButton6Click()
{
    setFontColor(Label15, Qt::black);
    setFontColor(Label8, Qt::black);
    UpDown1->setEnabled(true);
}

// Greys the degree and locks its control, as the spline takes no degree; RadioButton6Click
// reverses this.
void TForm1::RadioButton7Click()
{
    setFontColor(Label15, DisabledCaption);
    setFontColor(Label8, DisabledCaption);
    UpDown1->setEnabled(false);
}

// "Fat portait" selects the Options window's line type of the portrait, which sets the width.
void TForm1::CheckBox8Click() { (CheckBox8->isChecked() ? Form4->RadioButton8 : Form4->RadioButton7)->setChecked(true); }

// Series 0 of Chart10 is the trace of the X column and series 1 that of the Y column.
void TForm1::CheckBox9Click()
{
    Chart10->setSeriesWidth(0, CheckBox9->isChecked() ? 2 : 1);
    Chart10->queueReplot();
}

void TForm1::CheckBox10Click()
{
    Chart10->setSeriesWidth(1, CheckBox10->isChecked() ? 2 : 1);
    Chart10->queueReplot();
}

// Zoomed, the chart shows the scale of the range on view; the axis names, which stand for the
// axes through the middle of the whole portrait, give way to it.
void TForm1::Chart3Zoom()
{
    Label22->hide();
    Label23->hide();
}

void TForm1::Chart3UndoZoom()
{
    Label22->show();
    Label23->show();
}
