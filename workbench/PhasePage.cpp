// Page "Phase portrait": a smoothed column against its own derivative, with two companion schedules.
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

// The check boxes and radio buttons use toggled, which also fires when code changes the state, so
// a handler runs for setChecked as well as for a click.
void TForm1::connectPhasePage()
{
    connect(Button5, &QPushButton::clicked, this, &TForm1::Button5Click);
    connect(Timer2, &QTimer::timeout, this, &TForm1::Timer2Timer);
    connect(Button3, &QPushButton::clicked, this, &TForm1::Button3Click);
    connect(Button4, &QPushButton::clicked, this, &TForm1::Button4Click);
    connect(TrackBar2, &QSlider::valueChanged, this, &TForm1::TrackBar2Change);
    connect(UpDown3, &UpDown::mouseDown, this, &TForm1::UpDown3MouseDown);
    connect(CheckBox2, &QCheckBox::toggled, this, &TForm1::CheckBox2Click);
    connect(CheckBox4, &QCheckBox::toggled, this, &TForm1::CheckBox4Click);
    connect(CheckBox6, &QCheckBox::toggled, this, &TForm1::CheckBox6Click);
    connect(CheckBox7, &QCheckBox::toggled, this, &TForm1::CheckBox7Click);
    // toggled fires for the button that goes off as well as for the one that goes on; the test
    // lets only the newly selected choice act.
    connect(RadioButton4, &QRadioButton::toggled, this, [this](bool on) { if (on) RadioButton4Click(); });
    connect(RadioButton5, &QRadioButton::toggled, this, [this](bool on) { if (on) RadioButton5Click(); });
}

// Extracts the chosen column with CM, smooths it, keeps the result in the m_phase members and then
// plots it, either at once or through Timer2. Each begin on m_drawing needs its end: the refusals
// and the immediate drawing call it here, an animated run leaves it to Timer2Timer or
// Button4Click.
void TForm1::Button5Click()
{
    m_drawing.begin(*chartPages()[1]);
    Chart2->undoZoom();
    Timer2->setInterval(TrackBar2->value());
    // Cleared first because the test after CM must reflect this column and not an earlier one.
    ColumnHasNoNumber = false;
    const bool lsm = RadioButton4->isChecked();
    // Everything is computed before the portrait changes: a refused column leaves it as it was.
    try {
        CM(ComboBox2->currentIndex());
        if (ColumnHasNoNumber) {
            m_drawing.end(*chartPages()[1]);
            return;
        }
        if (lsm)
            mnk(std::uint8_t(UpDown3->position()));
        else
            spline();
    } catch (const ConstructError &e) {
        Messages::error(this, e.text());
        m_drawing.end(*chartPages()[1]);
        return;
    }

    const QString column = ComboBox2->currentText();
    m_phaseSpline = !lsm;
    // From here on the drawing reads only these members, so a timer step needs neither the
    // smoothing arrays nor the radio buttons to know what it is drawing.
    m_phaseValues = lsm ? LsmValues : SplineValues;
    m_phaseDerivative = lsm ? LsmDerivative : SplineDerivative;
    m_phaseScale = lsm ? LsmMax : SplineMax;
    m_phaseDerivativeScale = lsm ? LsmDerivativeMax : SplineDerivativeMax;
    m_phaseSamples = lsm ? DataCount : SplineCount;
    const auto n = std::uint16_t(m_phaseSamples);

    ProgressBar2->setMaximum(m_phaseSamples);
    Chart2->clearSeries(0);
    // For a column "x" smoothed by LSM the series and Label2 read "x-LSM", Label1 reads "d(x-LSM)"
    // and Label33 "d(x)".
    QString title = column + (lsm ? QStringLiteral("-LSM") : QStringLiteral("-Spline"));
    Chart2->setSeriesTitle(0, title);
    // The maximum shown is that of the extracted data before smoothing, so it can differ from the
    // peak of the plotted curve.
    Label32->setText(column + QStringLiteral(" max= ") + NumberText::general(Maxm(DataValues.data(), DataCount)));
    Label33->setText(QStringLiteral("d(") + column + u')');
    Chart9->setBottomMaximum(m_phaseSamples);
    // Index 0 holds the range of the values and index 1 that of the derivative, as drawPhaseSample
    // expects. These arrays and PointCounter are also used by the pseudo-phase page, so runs of
    // the two pages must not overlap.
    TraceMax[0] = Maxm(m_phaseValues.data(), n);
    TraceMax[1] = Maxm(m_phaseDerivative.data(), n);
    TraceMin[0] = Mina(m_phaseValues.data(), n);
    TraceMin[1] = Mina(m_phaseDerivative.data(), n);
    Label1->setText(QStringLiteral("d(") + title + u')');
    Label2->setText(title);
    Chart9->clearSeries(0);
    Chart9->clearSeries(1);

    // An animated run only starts here. The smoothing choices stay locked until it finishes or is
    // cancelled, and the two run buttons are enabled for just that time.
    if (CheckBox2->isChecked()) {
        PointCounter = 0;
        UpDown3->setEnabled(false);
        CheckBox2->setEnabled(false);
        RadioButton4->setEnabled(false);
        RadioButton5->setEnabled(false);
        Button3->setEnabled(true);
        Button4->setEnabled(true);
        m_clock.start(TrackBar2->value());
        Timer2->start();
    } else {
        for (int i = 0; i < m_phaseSamples; ++i)
            drawPhaseSample(std::uint16_t(i));
        PointCounter = n;
        m_drawing.end(*chartPages()[1]);
    }
    Chart2->queueReplot();
    Chart9->queueReplot();
    PhasePortraitBuilt = true;
    PhaseColumn = std::uint16_t(ComboBox2->currentIndex());
    // Same coding as the phase record of a project file: 1 for LSM, 2 for Spline.
    PhaseSmoothing = lsm ? 1 : 2;
    PhaseLsmDegree = std::uint8_t(Label13->text().toInt());
    SaveProjectAction->setEnabled(true);
}

// Plots value against derivative on Chart2, each scaled by its own maximum, and adds both to
// Chart9 as separate traces scaled between their minimum and maximum. isHidden is true only for a
// chart hidden explicitly, so the traces also fill while another tab is in front.
void TForm1::drawPhaseSample(std::uint16_t i)
{
    Chart2->addPoint(0, Normir(m_phaseValues.data(), i, m_phaseScale),
                     Normir(m_phaseDerivative.data(), i, m_phaseDerivativeScale));
    if (!Chart9->isHidden()) {
        Chart9->appendValue(0, NormirMM(m_phaseValues.data(), i, TraceMax[0], TraceMin[0]));
        Chart9->appendValue(1, NormirMM(m_phaseDerivative.data(), i, TraceMax[1], TraceMin[1]));
    }
}

// Draws as many steps as m_clock reports due, then replots once for all of them. An LSM step is
// one sample, a spline step up to 50: with 120 spline samples the steps end at samples 49, 99 and
// 119, and the third finishes the run.
void TForm1::Timer2Timer()
{
    Timer2->setInterval(TrackBar2->value());
    m_clock.setInterval(TrackBar2->value());
    const int last = m_phaseSamples - 1;
    for (int steps = m_clock.due(); steps > 0; --steps) {
        int drawn = -1;
        if (m_phaseSpline) {
            for (int j = 0; j < 50 && PointCounter <= last; ++j)
                drawPhaseSample(PointCounter++), drawn = PointCounter - 1;
        } else if (PointCounter <= last) {
            drawPhaseSample(PointCounter);
            drawn = PointCounter;
        }
        ProgressBar2->setValue(std::max(drawn, 0));
        // drawn stays -1 when nothing was left to draw, so a run without samples also ends at its
        // first due step.
        if (drawn < 0 || drawn >= last) {
            Timer2->stop();
            m_drawing.end(*chartPages()[1]);
            Button3->setEnabled(false);
            Button4->setEnabled(false);
            UpDown3->setEnabled(RadioButton4->isChecked());
            ProgressBar2->setValue(0);
            CheckBox2->setEnabled(true);
            RadioButton4->setEnabled(true);
            RadioButton5->setEnabled(true);
            break;
        }
        // The spline branch has already advanced the counter in its loop; the LSM branch advances
        // only here, after the test for the last sample.
        if (!m_phaseSpline)
            ++PointCounter;
    }
    Chart2->queueReplot();
    Chart9->queueReplot();
}

void TForm1::Button3Click()
{
    toggleAnimation(Timer2);
    Button3->setText(pauseCaptionToggled(Button3->text()));
}

// Cancels the run and empties both charts. The timer stops first so that no later step adds points
// to the cleared series, and the controls return to the state that Timer2Timer leaves at a normal
// end.
void TForm1::Button4Click()
{
    Timer2->stop();
    Chart9->clearSeries(0);
    Chart9->clearSeries(1);
    Chart2->clearSeries(0);
    Chart2->setSeriesTitle(0, QStringLiteral(" "));
    Chart2->queueReplot();
    Chart9->queueReplot();
    for (QLabel *l : {Label1, Label2, Label32, Label33})
        l->clear();
    Button3->setText(pauseCaptionReset(Button3->text()));
    UpDown3->setEnabled(RadioButton4->isChecked());
    m_drawing.end(*chartPages()[1]);
    ProgressBar2->setValue(0);
    Button3->setEnabled(false);
    Button4->setEnabled(false);
    CheckBox2->setEnabled(true);
    RadioButton4->setEnabled(true);
    RadioButton5->setEnabled(true);
}

// Applies the new speed to the timer at once; m_clock takes it over at the next tick.
void TForm1::TrackBar2Change()
{
    Timer2->setInterval(TrackBar2->value());
    Label14->setText(QStringLiteral("%1 ms/p").arg(TrackBar2->value()));
}

void TForm1::UpDown3MouseDown() { Label13->setText(QString::number(UpDown3->position())); }

void TForm1::CheckBox2Click() { GroupBox1->resize(GroupBox1->width(), CheckBox2->isChecked() ? 142 : 94); }

// The LSM choice is the one that uses the degree, so its control and captions are active only with
// it.
void TForm1::RadioButton4Click()
{
    UpDown3->setEnabled(true);
    setFontColor(Label13, Qt::black);
    setFontColor(Label3, Qt::black);
}

void TForm1::RadioButton5Click()
{
    UpDown3->setEnabled(false);
    setFontColor(Label13, DisabledCaption);
    setFontColor(Label3, DisabledCaption);
}

// "Fat portait" selects the Options window's line type of the portrait, which sets the width.
void TForm1::CheckBox4Click() { (CheckBox4->isChecked() ? Form4->RadioButton6 : Form4->RadioButton5)->setChecked(true); }

// Series 0 of Chart9 is the trace of the smoothed values; series 1, handled below, is the
// derivative.
void TForm1::CheckBox6Click()
{
    Chart9->setSeriesWidth(0, CheckBox6->isChecked() ? 2 : 1);
    Chart9->queueReplot();
}

void TForm1::CheckBox7Click()
{
    Chart9->setSeriesWidth(1, CheckBox7->isChecked() ? 2 : 1);
    Chart9->queueReplot();
}

// Zoomed, the chart shows the scale of the range on view; the axis names, which stand for the
// axes through the middle of the whole portrait, give way to it.
void TForm1::Chart2Zoom()
{
    Label1->hide();
    Label2->hide();
}

void TForm1::Chart2UndoZoom()
{
    Label1->show();
    Label2->show();
}
