#include "PhasePage.h"

#include "Chart.h"
#include "Controls.h"
#include "DrawingCoordinator.h"
#include "NumberText.h"
#include "PageParts.h"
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

using namespace PageParts;

PhasePage::PhasePage(const TextTable &table, QAbstractItemModel *columnNames, DrawingCoordinator &drawing,
                     WorkbenchSettings &settings, QObject *captionWatcher)
    : ChartPage(QStringLiteral("TabSheet3")), m_table(table), m_drawing(drawing)
{
    portraitCharts(this,
                   {"Chart2", "Series6", Maroon, "Chart9", "LineSeries32", "LineSeries36", "Label1", "Label2",
                    "Label32", "Label33", "GroupBox10", "CheckBox4", "CheckBox6", "CheckBox7"},
                   {&Chart2, &Chart9, &Label1, &Label2, &Label32, &Label33, &GroupBox10, &CheckBox4, &CheckBox6,
                    &CheckBox7});

    PhasePanel = panel(this, 135);
    QWidget *p = PhasePanel;
    ComboBox2 = columnList(p, "ComboBox2", columnNames, QRect(0, 8, 135, 24));
    GroupBox6 = group(p, "GroupBox6", QStringLiteral("Smoothing"), QRect(0, 38, 135, 92));
    RadioButton4 = radio(GroupBox6, "RadioButton4", QStringLiteral("LSM"), QRect(8, 20, 80, 20), true);
    RadioButton5 = radio(GroupBox6, "RadioButton5", QStringLiteral("Spline"), QRect(8, 42, 80, 20));
    Label3 = label(GroupBox6, "Label3", QStringLiteral("LSM degree"), QRect(8, 66, 72, 20));
    UpDown3 = upDown(GroupBox6, "UpDown3", QPoint(82, 65));
    Label13 = label(GroupBox6, "Label13", QStringLiteral("7"), QRect(104, 66, 26, 20));

    GroupBox1 = group(p, "GroupBox1", QString(), QRect(0, 136, 135, 94));
    Button5 = button(GroupBox1, "Button5", QStringLiteral("Construct"), QRect(2, 10, 131, 26), false);
    Button3 = button(GroupBox1, "Button3", QStringLiteral("Stop"), QRect(2, 38, 63, 26), false);
    Button4 = button(GroupBox1, "Button4", QStringLiteral("Abort"), QRect(65, 38, 68, 26), false);
    CheckBox2 = check(GroupBox1, "CheckBox2", QStringLiteral("Animate:"), QRect(6, 70, 120, 20));
    TrackBar2 = trackBar(GroupBox1, "TrackBar2", QRect(4, 96, 70, 22));
    Label14 = label(GroupBox1, "Label14", QStringLiteral("50 ms/p"), QRect(76, 97, 58, 20));
    ProgressBar2 = progressBar(GroupBox1, "ProgressBar2", QRect(6, 124, 123, 12));
    watchCaptions(PhasePanel, captionWatcher);
    watchCaptions(GroupBox10, captionWatcher);

    Timer2 = animationTimer(this, "Timer2");

    connect(Chart2, &Chart::zoomed, this, &PhasePage::Chart2Zoom);
    connect(Chart2, &Chart::zoomUndone, this, &PhasePage::Chart2UndoZoom);
    connect(Button5, &QPushButton::clicked, this, &PhasePage::Button5Click);
    connect(Timer2, &QTimer::timeout, this, &PhasePage::Timer2Timer);
    connect(Button3, &QPushButton::clicked, this, &PhasePage::Button3Click);
    connect(Button4, &QPushButton::clicked, this, &PhasePage::Button4Click);
    connect(TrackBar2, &QSlider::valueChanged, this, &PhasePage::TrackBar2Change);
    connect(UpDown3, &UpDown::mouseDown, this, &PhasePage::UpDown3MouseDown);
    connect(CheckBox2, &QCheckBox::toggled, this, &PhasePage::CheckBox2Click);
    connect(CheckBox6, &QCheckBox::toggled, this, &PhasePage::CheckBox6Click);
    connect(CheckBox7, &QCheckBox::toggled, this, &PhasePage::CheckBox7Click);
    connect(RadioButton4, &QRadioButton::toggled, this, [this](bool on) { if (on) RadioButton4Click(); });
    connect(RadioButton5, &QRadioButton::toggled, this, [this](bool on) { if (on) RadioButton5Click(); });

    bindPortrait(*this, settings,
                 {Chart2, Chart9, GroupBox10, CheckBox4, &WorkbenchSettings::phaseLegendChanged,
                  &WorkbenchSettings::phaseCompanionsChanged, &WorkbenchSettings::phaseLineTypeChanged,
                  &WorkbenchSettings::setPhaseLineType});
}

void PhasePage::setDrawingBusy(bool busy) { Button5->setEnabled(!busy); }

void PhasePage::layOut(QSize size)
{
    layOutPortrait(size, Chart2, Chart9, Label32, Label33, GroupBox10, PhasePanel);
    Label1->move(Chart2->width() / 2 + 20, Label1->y());
    Label2->move(Label2->x(), Chart2->height() / 2 - 30);
}

void PhasePage::clearPortrait()
{
    Chart2->clearSeries(0);
    Chart2->setSeriesTitle(0, QStringLiteral(" "));
    Chart2->queueReplot();
    Label1->clear();
    Label2->clear();
}

DrawOutcome PhasePage::draw(const PhaseChoice &c)
{
    if (c.column < 0 || c.column >= ComboBox2->count())
        return DrawOutcome::refused(QStringLiteral("column %1 is not in the table").arg(c.column));
    ComboBox2->setCurrentIndex(c.column);
    if (c.smoothing == SmoothingKind::Lsm) {
        RadioButton4->setChecked(true);
        UpDown3->setPosition(c.degree);
        Label13->setText(QString::number(c.degree));
    } else if (c.smoothing == SmoothingKind::Spline) {
        RadioButton5->setChecked(true);
    }
    const QString why = construct();
    return why.isEmpty() ? DrawOutcome::done() : DrawOutcome::refused(why);
}

void PhasePage::showFirstColumn()
{
    if (ComboBox2->count() > 1)
        ComboBox2->setCurrentIndex(1);
}

QString PhasePage::construct()
{
    m_drawing.begin(*this);
    Chart2->undoZoom();
    Timer2->setInterval(TrackBar2->value());
    const bool lsm = RadioButton4->isChecked();
    // Everything is computed before the portrait changes: a refused column leaves it as it was.
    const Analysis::Outcome<Analysis::Column> values =
        readCurve(m_table, ComboBox2->currentIndex(),
                  lsm ? Analysis::Smoothing::lsm(UpDown3->position()) : Analysis::Smoothing::spline(), m_curve);
    if (!values) {
        m_drawing.end(*this);
        return values.refusal().text;
    }

    const QString column = ComboBox2->currentText();
    m_spline = !lsm;
    m_samples = m_curve.count;
    const auto n = std::uint16_t(m_samples);
    const double *curve = m_curve.values.data(), *derivative = m_curve.derivative.data();

    ProgressBar2->setMaximum(m_samples);
    Chart2->clearSeries(0);
    QString title = column + (lsm ? QStringLiteral("-LSM") : QStringLiteral("-Spline"));
    Chart2->setSeriesTitle(0, title);
    Label32->setText(column + QStringLiteral(" max= ") + NumberText::general(Maxm(values->values.data(), values->count())));
    Label33->setText(QStringLiteral("d(") + column + u')');
    Chart9->setBottomMaximum(m_samples);
    m_valuesMax = Maxm(curve, n);
    m_derivativeMax = Maxm(derivative, n);
    m_valuesMin = Mina(curve, n);
    m_derivativeMin = Mina(derivative, n);
    Label1->setText(QStringLiteral("d(") + title + u')');
    Label2->setText(title);
    Chart9->clearSeries(0);
    Chart9->clearSeries(1);

    if (CheckBox2->isChecked()) {
        m_sample = 0;
        UpDown3->setEnabled(false);
        CheckBox2->setEnabled(false);
        RadioButton4->setEnabled(false);
        RadioButton5->setEnabled(false);
        Button3->setEnabled(true);
        Button4->setEnabled(true);
        m_clock.start(TrackBar2->value());
        Timer2->start();
    } else {
        for (int i = 0; i < m_samples; ++i)
            drawPhaseSample(i);
        m_sample = n;
        m_drawing.end(*this);
    }
    Chart2->queueReplot();
    Chart9->queueReplot();
    emit portraitDrawn({ComboBox2->currentIndex(), lsm ? SmoothingKind::Lsm : SmoothingKind::Spline,
                        Label13->text().toInt()});
    return {};
}

void PhasePage::drawPhaseSample(int sample)
{
    const auto i = std::uint16_t(sample);
    const double *curve = m_curve.values.data(), *derivative = m_curve.derivative.data();
    Chart2->addPoint(0, Normir(curve, i, m_curve.max), Normir(derivative, i, m_curve.derivativeMax));
    if (!Chart9->isHidden()) {
        Chart9->appendValue(0, NormirMM(curve, i, m_valuesMax, m_valuesMin));
        Chart9->appendValue(1, NormirMM(derivative, i, m_derivativeMax, m_derivativeMin));
    }
}

void PhasePage::Timer2Timer()
{
    Timer2->setInterval(TrackBar2->value());
    m_clock.setInterval(TrackBar2->value());
    const int last = m_samples - 1;
    for (int steps = m_clock.due(); steps > 0; --steps) {
        int drawn = -1;
        if (m_spline) {
            for (int j = 0; j < 50 && m_sample <= last; ++j)
                drawPhaseSample(m_sample++), drawn = m_sample - 1;
        } else if (m_sample <= last) {
            drawPhaseSample(m_sample);
            drawn = m_sample;
        }
        ProgressBar2->setValue(std::max(drawn, 0));
        if (drawn < 0 || drawn >= last) {
            Timer2->stop();
            animationEnded();
            break;
        }
        if (!m_spline)
            ++m_sample;
    }
    Chart2->queueReplot();
    Chart9->queueReplot();
}

void PhasePage::animationEnded()
{
    m_drawing.end(*this);
    Button3->setEnabled(false);
    Button4->setEnabled(false);
    UpDown3->setEnabled(RadioButton4->isChecked());
    ProgressBar2->setValue(0);
    CheckBox2->setEnabled(true);
    RadioButton4->setEnabled(true);
    RadioButton5->setEnabled(true);
}

void PhasePage::Button3Click() { Button3->setText(m_pause.toggle(*Timer2, m_clock, Button3->text())); }

void PhasePage::Button4Click()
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
    Button3->setText(m_pause.reset(Button3->text()));
    animationEnded();
}

void PhasePage::TrackBar2Change()
{
    Timer2->setInterval(TrackBar2->value());
    Label14->setText(QStringLiteral("%1 ms/p").arg(TrackBar2->value()));
}

void PhasePage::UpDown3MouseDown() { Label13->setText(QString::number(UpDown3->position())); }

void PhasePage::CheckBox2Click() { GroupBox1->resize(GroupBox1->width(), CheckBox2->isChecked() ? 142 : 94); }

void PhasePage::RadioButton4Click()
{
    UpDown3->setEnabled(true);
    setFontColor(Label13, Qt::black);
    setFontColor(Label3, Qt::black);
}

void PhasePage::RadioButton5Click()
{
    UpDown3->setEnabled(false);
    setFontColor(Label13, DisabledCaption);
    setFontColor(Label3, DisabledCaption);
}

void PhasePage::CheckBox6Click()
{
    Chart9->setSeriesWidth(0, CheckBox6->isChecked() ? 2 : 1);
    Chart9->queueReplot();
}

void PhasePage::CheckBox7Click()
{
    Chart9->setSeriesWidth(1, CheckBox7->isChecked() ? 2 : 1);
    Chart9->queueReplot();
}

// Zoomed, the chart shows the scale of the range on view; the axis names, which stand for the
// axes through the middle of the whole portrait, give way to it.
void PhasePage::Chart2Zoom()
{
    Label1->hide();
    Label2->hide();
}

void PhasePage::Chart2UndoZoom()
{
    Label1->show();
    Label2->show();
}
