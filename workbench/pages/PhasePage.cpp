/*
 * Draws a smoothed column against its derivative, with both curves as companion schedules.
 * construct() reads the choices from the controls, computes the curve into m_curve, resets charts,
 * captions and ranges, and then starts the drawing; drawPoint() plots one sample from those stored
 * results. draw() takes the same path for a project, setting the controls first. Since drawPoint()
 * reads m_curve and the four range members, these must be filled before startDrawing() is called.
 */
#include "PhasePage.h"

#include "Chart.h"
#include "Controls.h"
#include "DrawingCoordinator.h"
#include "NumberText.h"
#include "PageParts.h"
#include "QRL.h"

#include <QComboBox>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QTimer>

using namespace PageParts;

PhasePage::PhasePage(const TextTable &table, QAbstractItemModel *columnNames, DrawingCoordinator &drawing,
                     WorkbenchSettings &settings, QObject *captionWatcher)
    : PortraitPage({"TabSheet3", "Chart2", "Series6", Maroon, "Chart9", "LineSeries32", "LineSeries36", "Label1",
                    "Label2", "Label32", "Label33", "GroupBox10", "CheckBox4", "CheckBox6", "CheckBox7", "Timer2"},
                   {&WorkbenchSettings::phaseLegendChanged, &WorkbenchSettings::phaseCompanionsChanged,
                    &WorkbenchSettings::phaseLineTypeChanged, &WorkbenchSettings::setPhaseLineType},
                   table, drawing, settings)
{
    // The base class is constructed first, so its panel already exists here and can be the parent
    // of this page's controls.
    QWidget *p = m_panel;
    ComboBox2 = columnList(p, "ComboBox2", columnNames, QRect(0, 8, 135, 24));
    GroupBox6 = group(p, "GroupBox6", QStringLiteral("Smoothing"), QRect(0, 38, 135, 92));
    RadioButton4 = radio(GroupBox6, "RadioButton4", QStringLiteral("LSM"), QRect(8, 20, 80, 20), true);
    RadioButton5 = radio(GroupBox6, "RadioButton5", QStringLiteral("Spline"), QRect(8, 42, 80, 20));
    Label3 = label(GroupBox6, "Label3", QStringLiteral("LSM degree"), QRect(8, 66, 72, 20));
    UpDown3 = upDown(GroupBox6, "UpDown3", QPoint(82, 65));
    Label13 = label(GroupBox6, "Label13", QStringLiteral("7"), QRect(104, 66, 26, 20));
    showPosition(UpDown3, Label13);

    GroupBox1 = group(p, "GroupBox1", QString(), QRect(0, 136, 135, 94));
    Button5 = button(GroupBox1, "Button5", QStringLiteral("Construct"), QRect(2, 10, 131, 26), false);
    Button3 = button(GroupBox1, "Button3", QStringLiteral("Stop"), QRect(2, 38, 63, 26), false);
    Button4 = button(GroupBox1, "Button4", QStringLiteral("Abort"), QRect(65, 38, 68, 26), false);
    CheckBox2 = check(GroupBox1, "CheckBox2", QStringLiteral("Animate:"), QRect(6, 70, 120, 20));
    // GroupBox1 is created 94 high. The check box ends at 70 + 20 = 90 and fits, while this slider
    // starts at 96 and the progress bar ends at 124 + 12 = 136, so both are clipped until the box
    // is made taller.
    TrackBar2 = trackBar(GroupBox1, "TrackBar2", QRect(4, 96, 70, 22));
    Label14 = label(GroupBox1, "Label14", QStringLiteral("50 ms/p"), QRect(76, 97, 58, 20));
    ProgressBar2 = progressBar(GroupBox1, "ProgressBar2", QRect(6, 124, 123, 12));
    watchCaptions(m_panel, captionWatcher);
    watchCaptions(m_properties, captionWatcher);

    // The pointers are passed by value, so every control in this list must have been created by
    // now.
    bindControls({Button5, Button3, Button4, CheckBox2, GroupBox1, 94, 142, TrackBar2, Label14, ProgressBar2,
                  RadioButton4, RadioButton5, UpDown3, Label13, Label3});
    connect(Button5, &QPushButton::clicked, this, &PhasePage::Button5Click);
    connect(TrackBar2, &QSlider::valueChanged, this, &PhasePage::TrackBar2Change);
}

void PhasePage::clearPortrait()
{
    PortraitPage::clearPortrait();
    m_vertical->clear();
    m_horizontal->clear();
}

DrawOutcome PhasePage::draw(const PhaseChoice &c)
{
    // With three items in the list, 0 to 2 pass. This checks the index only; whether the column
    // can be drawn is decided in construct().
    if (c.column < 0 || c.column >= ComboBox2->count())
        return DrawOutcome::refused(QStringLiteral("column %1 is not in the table").arg(c.column));
    // construct() takes its choices from the controls, so they are set before it is called. If it
    // then refuses, the list still stays on the new column.
    ComboBox2->setCurrentIndex(c.column);
    chooseSmoothing(c.smoothing, c.degree);
    const QString why = construct();
    return why.isEmpty() ? DrawOutcome::done() : DrawOutcome::refused(why);
}

void PhasePage::showFirstColumn()
{
    // Item 0 is passed over; a list with one item or none is left as it is.
    if (ComboBox2->count() > 1)
        ComboBox2->setCurrentIndex(1);
}

// Returns an empty string once the drawing has started, otherwise the text of the refusal.
QString PhasePage::construct()
{
    m_drawing.begin(*this);
    m_portrait->undoZoom();
    // The slider signals only changes, so its value is read here as well; otherwise an untouched
    // slider would leave the timer at its earlier interval.
    m_timer->setInterval(TrackBar2->value());
    const bool lsm = RadioButton4->isChecked();
    // Everything is computed before the portrait changes: a refused column leaves it as it was.
    const Analysis::Outcome<Analysis::Column> values =
        readCurve(m_table, ComboBox2->currentIndex(), smoothing(), m_curve);
    if (!values) {
        // No drawing will follow to finish what begin() opened, so it is closed here.
        m_drawing.end(*this);
        return values.refusal().text;
    }

    const QString column = ComboBox2->currentText();
    const auto n = std::uint16_t(m_curve.count);
    const double *curve = m_curve.values.data(), *derivative = m_curve.derivative.data();

    ProgressBar2->setMaximum(m_curve.count);
    m_portrait->clearSeries(0);
    QString title = column + (lsm ? QStringLiteral("-LSM") : QStringLiteral("-Spline"));
    m_portrait->setSeriesTitle(0, title);
    // This maximum is taken from the column returned by readCurve(), whereas m_valuesMax below is
    // the maximum of the smoothed curve.
    m_red->setText(column + QStringLiteral(" max= ") + NumberText::general(Maxm(values->values.data(), values->count())));
    m_blue->setText(QStringLiteral("d(") + column + u')');
    companionTextsChanged();
    m_companion->setBottomMaximum(m_curve.count);
    // The extremes are found once per drawing, so that drawPoint() need not search the whole curve
    // for each sample.
    m_valuesMax = Maxm(curve, n);
    m_derivativeMax = Maxm(derivative, n);
    m_valuesMin = Mina(curve, n);
    m_derivativeMin = Mina(derivative, n);
    // For a column named A smoothed by LSM, the axes read "A-LSM" and "d(A-LSM)", while the label
    // set above reads "d(A)".
    m_vertical->setText(QStringLiteral("d(") + title + u')');
    m_horizontal->setText(title);
    m_companion->clearSeries(0);
    m_companion->clearSeries(1);

    startDrawing(m_curve.count, !lsm);
    // The choice carries the same list index that draw() accepts, so it can be passed back to
    // repeat the portrait. The degree is included for a spline too.
    emit portraitDrawn({ComboBox2->currentIndex(), lsm ? SmoothingKind::Lsm : SmoothingKind::Spline,
                        UpDown3->position()});
    return {};
}

void PhasePage::drawPoint(int sample)
{
    const auto i = std::uint16_t(sample);
    const double *curve = m_curve.values.data(), *derivative = m_curve.derivative.data();
    // The curve gives the horizontal coordinate and the derivative the vertical one, each
    // normalised with its own maximum.
    m_portrait->addPoint(0, Normir(curve, i, m_curve.max), Normir(derivative, i, m_curve.derivativeMax));
    // isHidden() is true only when the chart itself was hidden, not when a parent is merely out of
    // view, so points are still added while another page is in front. Samples drawn while it is
    // hidden are not added to it here.
    if (!m_companion->isHidden()) {
        m_companion->appendValue(0, NormirMM(curve, i, m_valuesMax, m_valuesMin));
        m_companion->appendValue(1, NormirMM(derivative, i, m_derivativeMax, m_derivativeMin));
    }
}

void PhasePage::TrackBar2Change()
{
    // Setting the interval of a running timer takes effect at once, so the speed can change during
    // an animation; a stopped timer is not started by it.
    m_timer->setInterval(TrackBar2->value());
    showSpeed();
}
