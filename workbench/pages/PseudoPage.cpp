#include "PseudoPage.h"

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

PseudoPage::PseudoPage(const TextTable &table, QAbstractItemModel *columnNames, DrawingCoordinator &drawing,
                       WorkbenchSettings &settings, QObject *captionWatcher)
    : ChartPage(QStringLiteral("TabSheet4")), m_table(table), m_drawing(drawing)
{
    portraitCharts(this,
                   {"Chart3", "LineSeries1", QColor(64, 0, 0), "Chart10", "LineSeries33", "LineSeries34", "Label22",
                    "Label23", "Label34", "Label35", "GroupBox11", "CheckBox8", "CheckBox9", "CheckBox10"},
                   {&Chart3, &Chart10, &Label22, &Label23, &Label34, &Label35, &GroupBox11, &CheckBox8, &CheckBox9,
                    &CheckBox10});

    PseudoPanel = panel(this, 135);
    QWidget *p = PseudoPanel;
    Label9 = label(p, "Label9", QStringLiteral("X - "), QRect(0, 10, 22, 20));
    ComboBox3 = columnList(p, "ComboBox3", columnNames, QRect(22, 8, 113, 24));
    Label10 = label(p, "Label10", QStringLiteral("Y - "), QRect(0, 38, 22, 20));
    ComboBox4 = columnList(p, "ComboBox4", columnNames, QRect(22, 36, 113, 24));
    GroupBox7 = group(p, "GroupBox7", QStringLiteral("Smoothing"), QRect(0, 66, 135, 68));
    RadioButton6 = radio(GroupBox7, "RadioButton6", QStringLiteral("LSM"), QRect(8, 20, 80, 20), true);
    RadioButton7 = radio(GroupBox7, "RadioButton7", QStringLiteral("Spline"), QRect(8, 42, 80, 20));

    GroupBox4 = group(p, "GroupBox4", QString(), QRect(0, 140, 135, 93));
    Button6 = button(GroupBox4, "Button6", QStringLiteral("Construct"), QRect(2, 8, 131, 23), false);
    Button8 = button(GroupBox4, "Button8", QStringLiteral("Stop"), QRect(2, 32, 63, 23), false);
    Button7 = button(GroupBox4, "Button7", QStringLiteral("Abort"), QRect(65, 32, 68, 23), false);
    Label8 = label(GroupBox4, "Label8", QStringLiteral("LSM degree"), QRect(6, 56, 72, 18));
    UpDown1 = upDown(GroupBox4, "UpDown1", QPoint(80, 54));
    Label15 = label(GroupBox4, "Label15", QStringLiteral("7"), QRect(102, 56, 28, 18));
    CheckBox3 = check(GroupBox4, "CheckBox3", QStringLiteral("Animate"), QRect(6, 74, 120, 18));
    TrackBar3 = trackBar(GroupBox4, "TrackBar3", QRect(4, 96, 70, 22));
    Label16 = label(GroupBox4, "Label16", QStringLiteral("50 ms/p"), QRect(76, 97, 58, 20));
    ProgressBar3 = progressBar(GroupBox4, "ProgressBar3", QRect(6, 122, 123, 12));
    watchCaptions(PseudoPanel, captionWatcher);
    watchCaptions(GroupBox11, captionWatcher);

    Timer3 = animationTimer(this, "Timer3");

    connect(Chart3, &Chart::zoomed, this, &PseudoPage::Chart3Zoom);
    connect(Chart3, &Chart::zoomUndone, this, &PseudoPage::Chart3UndoZoom);
    connect(Button6, &QPushButton::clicked, this, &PseudoPage::Button6Click);
    connect(Timer3, &QTimer::timeout, this, &PseudoPage::Timer3Timer);
    connect(Button8, &QPushButton::clicked, this, &PseudoPage::Button8Click);
    connect(Button7, &QPushButton::clicked, this, &PseudoPage::Button7Click);
    connect(TrackBar3, &QSlider::valueChanged, this, &PseudoPage::TrackBar3Change);
    connect(UpDown1, &UpDown::mouseDown, this, &PseudoPage::UpDown1MouseDown);
    connect(CheckBox3, &QCheckBox::toggled, this, &PseudoPage::CheckBox3Click);
    connect(CheckBox9, &QCheckBox::toggled, this, &PseudoPage::CheckBox9Click);
    connect(CheckBox10, &QCheckBox::toggled, this, &PseudoPage::CheckBox10Click);
    connect(RadioButton6, &QRadioButton::toggled, this, [this](bool on) { if (on) RadioButton6Click(); });
    connect(RadioButton7, &QRadioButton::toggled, this, [this](bool on) { if (on) RadioButton7Click(); });

    bindPortrait(*this, settings,
                 {Chart3, Chart10, GroupBox11, CheckBox8, &WorkbenchSettings::pseudoLegendChanged,
                  &WorkbenchSettings::pseudoCompanionsChanged, &WorkbenchSettings::pseudoLineTypeChanged,
                  &WorkbenchSettings::setPseudoLineType});
}

void PseudoPage::setDrawingBusy(bool busy) { Button6->setEnabled(!busy); }

void PseudoPage::layOut(QSize size)
{
    layOutPortrait(size, Chart3, Chart10, Label34, Label35, GroupBox11, PseudoPanel);
    Label22->move(Chart3->width() / 2 + 20, Label22->y());
    Label23->move(Label23->x(), Chart3->height() / 2 - 30);
}

void PseudoPage::clearPortrait()
{
    Chart3->clearSeries(0);
    Chart3->setSeriesTitle(0, QStringLiteral(" "));
    Chart3->queueReplot();
}

DrawOutcome PseudoPage::draw(const PseudoChoice &c)
{
    auto exists = [this](int index) { return index >= 0 && index < ComboBox3->count(); };
    if (!exists(c.xColumn) || !exists(c.yColumn))
        return DrawOutcome::refused(
            QStringLiteral("columns %1 and %2 are not both in the table").arg(c.xColumn).arg(c.yColumn));
    ComboBox3->setCurrentIndex(c.xColumn);
    ComboBox4->setCurrentIndex(c.yColumn);
    if (c.smoothing == SmoothingKind::Lsm) {
        RadioButton6->setChecked(true);
        UpDown1->setPosition(c.degree);
        Label15->setText(QString::number(c.degree));
    } else if (c.smoothing == SmoothingKind::Spline) {
        RadioButton7->setChecked(true);
    }
    const QString why = construct();
    return why.isEmpty() ? DrawOutcome::done() : DrawOutcome::refused(why);
}

void PseudoPage::showFirstColumns()
{
    for (QComboBox *c : {ComboBox3, ComboBox4})
        if (c->count() > 1)
            c->setCurrentIndex(1);
}

QString PseudoPage::construct()
{
    m_drawing.begin(*this);
    const bool lsm = RadioButton6->isChecked();
    const QString xText = ComboBox3->currentText(), yText = ComboBox4->currentText();

    // Both columns are extracted and smoothed before anything on the page changes: a column that
    // cannot be drawn leaves the previous portrait and its labels.
    const Analysis::Smoothing choice =
        lsm ? Analysis::Smoothing::lsm(UpDown1->position()) : Analysis::Smoothing::spline();
    const Analysis::Outcome<Analysis::Column> x = readCurve(m_table, ComboBox3->currentIndex(), choice, m_xCurve);
    if (!x) {
        m_drawing.end(*this);
        return x.refusal().text;
    }
    const Analysis::Outcome<Analysis::Column> y = readCurve(m_table, ComboBox4->currentIndex(), choice, m_yCurve);
    if (!y) {
        m_drawing.end(*this);
        return y.refusal().text;
    }

    Chart3->setSeriesTitle(0, yText + QStringLiteral(" (") + xText + u')');
    for (QWidget *w : std::initializer_list<QWidget *>{RadioButton6, RadioButton7, UpDown1, CheckBox3})
        w->setEnabled(false);
    Chart10->clearSeries(0);
    Chart10->clearSeries(1);
    Chart3->clearSeries(0);
    Chart3->undoZoom();

    Label34->setText(xText + QStringLiteral(" max= ") + NumberText::general(Maxm(x->values.data(), x->count())));
    m_xMax = Maxm(m_xCurve.values.data(), m_xCurve.count);
    m_xMin = Mina(m_xCurve.values.data(), m_xCurve.count);
    Label35->setText(yText + QStringLiteral(" max= ") + NumberText::general(Maxm(y->values.data(), y->count())));
    m_yMax = Maxm(m_yCurve.values.data(), m_yCurve.count);
    m_yMin = Mina(m_yCurve.values.data(), m_yCurve.count);

    const QString suffix = lsm ? QStringLiteral("-LSM") : QStringLiteral("-Spline");
    Label23->setText(xText + suffix);
    Label22->setText(yText + suffix);
    // The companion schedules and the progress are sized by the Y column.
    Chart10->setBottomMaximum(m_yCurve.count);
    ProgressBar3->setMaximum(y->count());
    ProgressBar3->setValue(0);
    // The curve has as many points as the shorter of the two columns gives.
    m_points = std::min(m_xCurve.count, m_yCurve.count);
    m_spline = !lsm;

    if (CheckBox3->isChecked()) {
        Button7->setEnabled(true);
        Button8->setEnabled(true);
        m_point = 0;
        Timer3->setInterval(TrackBar3->value());
        m_clock.start(TrackBar3->value());
        Timer3->start();
    } else {
        for (int p = 0; p < m_points; ++p)
            drawPseudoPoint(p);
        Chart3->queueReplot();
        Chart10->queueReplot();
        timerend2();
    }
    emit portraitDrawn({ComboBox3->currentIndex(), ComboBox4->currentIndex(),
                        lsm ? SmoothingKind::Lsm : SmoothingKind::Spline, Label15->text().toInt()});
    return {};
}

void PseudoPage::drawPseudoPoint(int k)
{
    const auto i = std::uint16_t(k);
    const double *x = m_xCurve.values.data(), *y = m_yCurve.values.data();
    Chart3->addPoint(0, Normir(x, i, m_xCurve.max), Normir(y, i, m_yCurve.max));
    if (!Chart10->isHidden()) {
        Chart10->appendValue(0, NormirMM(x, i, m_xMax, m_xMin));
        Chart10->appendValue(1, NormirMM(y, i, m_yMax, m_yMin));
    }
}

void PseudoPage::Timer3Timer()
{
    Timer3->setInterval(TrackBar3->value());
    m_clock.setInterval(TrackBar3->value());
    const int perStep = m_spline ? 50 : 1;
    for (int steps = m_clock.due(); steps > 0; --steps) {
        ProgressBar3->setValue(ProgressBar3->value() + 1);
        for (int j = 0; j < perStep && m_point < m_points; ++j)
            drawPseudoPoint(m_point++);
        if (m_point >= m_points) {
            Timer3->stop();
            timerend2();
            break;
        }
    }
    Chart3->queueReplot();
    Chart10->queueReplot();
}

void PseudoPage::timerend2()
{
    UpDown1->setEnabled(RadioButton6->isChecked());
    m_drawing.end(*this);
    CheckBox3->setEnabled(true);
    Button7->setEnabled(false);
    Button8->setEnabled(false);
    ProgressBar3->setValue(0);
    RadioButton6->setEnabled(true);
    RadioButton7->setEnabled(true);
}

void PseudoPage::Button8Click() { Button8->setText(m_pause.toggle(*Timer3, m_clock, Button8->text())); }

void PseudoPage::Button7Click()
{
    Timer3->stop();
    clearPortrait();
    Label22->clear();
    Label23->clear();
    Button8->setText(m_pause.reset(Button8->text()));
    timerend2();
    Chart10->clearSeries(0);
    Chart10->clearSeries(1);
    Label34->clear();
    Label35->clear();
    Chart10->queueReplot();
}

void PseudoPage::TrackBar3Change() { Label16->setText(QStringLiteral("%1 ms/p").arg(TrackBar3->value())); }

void PseudoPage::UpDown1MouseDown() { Label15->setText(QString::number(UpDown1->position())); }

void PseudoPage::CheckBox3Click() { GroupBox4->resize(GroupBox4->width(), CheckBox3->isChecked() ? 138 : 93); }

void PseudoPage::RadioButton6Click()
{
    setFontColor(Label15, Qt::black);
    setFontColor(Label8, Qt::black);
    UpDown1->setEnabled(true);
}

void PseudoPage::RadioButton7Click()
{
    setFontColor(Label15, DisabledCaption);
    setFontColor(Label8, DisabledCaption);
    UpDown1->setEnabled(false);
}

void PseudoPage::CheckBox9Click()
{
    Chart10->setSeriesWidth(0, CheckBox9->isChecked() ? 2 : 1);
    Chart10->queueReplot();
}

void PseudoPage::CheckBox10Click()
{
    Chart10->setSeriesWidth(1, CheckBox10->isChecked() ? 2 : 1);
    Chart10->queueReplot();
}

// Zoomed, the chart shows the scale of the range on view; the axis names, which stand for the
// axes through the middle of the whole portrait, give way to it.
void PseudoPage::Chart3Zoom()
{
    Label22->hide();
    Label23->hide();
}

void PseudoPage::Chart3UndoZoom()
{
    Label22->show();
    Label23->show();
}
