/*
 * Draws up to six columns as curves over a common 0 to 1 axis, each raw, smoothed or as a
 * derivative. Construction locks the choices, reads the column into m_curve and draws it either in
 * one step or point by point from a timer. m_curveCount is both the number of finished curves and
 * the index of the series being filled, so it rises only when a curve is complete. Undo, clear and
 * abort depend on that, and Redo constructs again from the last recorded choice. The enabled state
 * of the buttons and shared actions follows the same count and the drawing coordinator.
 */
#include "SchedulePage.h"

#include "Chart.h"
#include "Controls.h"
#include "DrawingCoordinator.h"
#include "NumberText.h"
#include "PageParts.h"
#include "QRL.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QTimer>

using namespace PageParts;

namespace {
// Every curve spans 0 .. 1: point k of n at k / (n - 1), a spline's at k / n.
double scheduleX(int k, int n, bool spline) { return spline ? double(k) / n : double(k) / (n - 1); }
} // namespace

SchedulePage::SchedulePage(const TextTable &table, QAbstractItemModel *columnNames, DrawingCoordinator &drawing,
                           WorkbenchSettings &settings, const Actions &actions, QObject *captionWatcher)
    : ChartPage(QStringLiteral("TabSheet2")), m_table(table), m_drawing(drawing), m_actions(actions)
{
    Chart1 = chart(this, "Chart1", 1.01);
    Chart1->setGeometry(0, 0, 794, 600);
    Chart1->setBottomRange(0, 1);
    Chart1->setLeftGridDashed(true);
    Chart1->setAxesThroughZero(true, false);
    Chart1->setLegendVisible(true);
    // The order of these series is the order in which curves take them, since m_curveCount indexes
    // them directly: the first curve is red, the sixth fuchsia.
    addSeries(Chart1, {{"Series1", Red}, {"Series7", Orange}, {"Series2", Green}, {"Series3", Black},
                       {"Series4", Blue}, {"Series5", Fuchsia}});
    Chart1->setZoomSteps(100);
    Chart1->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(Chart1, &QWidget::customContextMenuRequested, this,
            [this](QPoint at) { m_actions.chartMenu->popup(Chart1->mapToGlobal(at)); });

    SchedulePanel = panel(this, 136);
    QWidget *p = SchedulePanel;
    ComboBox1 = columnList(p, "ComboBox1", columnNames, QRect(0, 8, 136, 24));

    GroupBox5 = group(p, "GroupBox5", QStringLiteral("Smoothing"), QRect(0, 38, 136, 104));
    RadioButton3 = radio(GroupBox5, "RadioButton3", QStringLiteral("No"), QRect(8, 20, 60, 20));
    RadioButton1 = radio(GroupBox5, "RadioButton1", QStringLiteral("LSM"), QRect(8, 42, 60, 20), true);
    UpDown2 = upDown(GroupBox5, "UpDown2", QPoint(72, 41));
    Label11 = label(GroupBox5, "Label11", QStringLiteral("7"), QRect(94, 42, 30, 20));
    showPosition(UpDown2, Label11);
    RadioButton2 = radio(GroupBox5, "RadioButton2", QStringLiteral("Spline"), QRect(8, 64, 80, 20));
    CheckBox5 = check(GroupBox5, "CheckBox5", QStringLiteral("Derivative"), QRect(8, 84, 120, 18));

    // Folded (Animate off) the group ends above the speed's row, which it hides whole.
    GroupBox2 = group(p, "GroupBox2", QString(), QRect(0, 146, 136, 100));
    consGraph = button(GroupBox2, "consGraph", QStringLiteral("Construct"), QRect(2, 10, 66, 26), false);
    BClear = button(GroupBox2, "BClear", QString(), QRect(68, 10, 66, 26), false);
    Button1 = button(GroupBox2, "Button1", QString(), QRect(2, 38, 66, 26), false);
    BStartStop = button(GroupBox2, "BStartStop", QString(), QRect(68, 38, 66, 26), false);
    bindButton(BClear, actions.clear);
    bindButton(Button1, actions.abort);
    bindButton(BStartStop, actions.pause);
    CheckBox1 = check(GroupBox2, "CheckBox1", QStringLiteral("Animate:"), QRect(6, 72, 120, 20));
    TrackBar1 = trackBar(GroupBox2, "TrackBar1", QRect(4, 100, 70, 22));
    Label12 = label(GroupBox2, "Label12", QStringLiteral("50 ms/p"), QRect(76, 101, 58, 20));
    ProgressBar1 = progressBar(GroupBox2, "ProgressBar1", QRect(6, 128, 124, 12));

    GroupBox3 = group(p, "GroupBox3", QStringLiteral("Schedule info"), QRect(0, 254, 136, 100));
    Label4 = label(GroupBox3, "Label4", QString(), QRect(6, 20, 126, 48));
    Label4->setWordWrap(true);
    Label4->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    Label5 = label(GroupBox3, "Label5", QString(), QRect(6, 70, 126, 22));
    watchCaptions(SchedulePanel, captionWatcher);

    Timer1 = animationTimer(this, "Timer1");

    connect(consGraph, &QPushButton::clicked, this, &SchedulePage::consGraphClick);
    connect(Timer1, &QTimer::timeout, this, &SchedulePage::Timer1Timer);
    connect(actions.abort, &QAction::triggered, this, &SchedulePage::AbortActionExecute);
    connect(actions.pause, &QAction::triggered, this, &SchedulePage::SSActionExecute);
    connect(actions.undo, &QAction::triggered, this, &SchedulePage::UndoActionExecute);
    connect(actions.redo, &QAction::triggered, this, &SchedulePage::RedoActionExecute);
    connect(TrackBar1, &QSlider::valueChanged, this, &SchedulePage::TrackBar1Change);
    connect(CheckBox1, &QCheckBox::toggled, this, &SchedulePage::CheckBox1Click);
    // A change of choice toggles two buttons, the one going off and the one going on; the test
    // lets only the newly chosen one act.
    connect(RadioButton1, &QRadioButton::toggled, this, [this](bool on) { if (on) RadioButton1Click(); });
    connect(RadioButton2, &QRadioButton::toggled, this, [this](bool on) { if (on) RadioButton2Click(); });
    connect(RadioButton3, &QRadioButton::toggled, this, [this](bool on) { if (on) RadioButton3Click(); });

    // What the stored options do to the chart: legend, 3D view, the pen width of its six series.
    using LineType = WorkbenchSettings::LineType;
    bindLegend(settings, &WorkbenchSettings::scheduleLegendChanged, Chart1);
    connect(&settings, &WorkbenchSettings::schedule3DChanged, Chart1, [chart = Chart1](bool on) {
        chart->setView3D(on);
        chart->queueReplot();
    });
    connect(&settings, &WorkbenchSettings::scheduleLineTypeChanged, Chart1, [chart = Chart1](LineType type) {
        // This type carries no pen change, so the series keep the widths they have.
        if (type == LineType::None)
            return;
        for (int i = 0; i < chart->seriesCount() && i < 6; ++i)
            chart->setSeriesWidth(i, WorkbenchSettings::penWidth(type));
        chart->queueReplot();
    });
}

// With six curves standing no series is left, so Construct stays disabled even when nothing is
// being drawn.
void SchedulePage::setDrawingBusy(bool busy) { consGraph->setEnabled(!busy && m_curveCount < 6); }

void SchedulePage::tableOpened() { consGraph->setEnabled(m_curveCount < 6); }

void SchedulePage::layOut(QSize size)
{
    // The control panel grows to its captions; the chart beside it takes the rest, the designed
    // width being the least the panel keeps.
    const int side = std::max(140, fitToCaptions(SchedulePanel) + 4);
    // Were fitToCaptions to return 150, side would be 154; on a page 800 wide the chart then gets
    // 646 and the panel starts at 648, leaving a gap of 2.
    Chart1->setGeometry(Chart1->x(), Chart1->y(), size.width() - side, size.height());
    SchedulePanel->move(size.width() - side + 2, SchedulePanel->y());
    // The panel at its tallest: with Animate ticked its info box stands lower.
    const int tallest =
        SchedulePanel->y() + lowestBottom(SchedulePanel) + (CheckBox1->isChecked() ? 0 : InfoDropWhileAnimated);
    keepWholeAt(QSize(side + LeastChartWidth, tallest + 4));
}

void SchedulePage::clearCurves()
{
    // Goes from the last curve down, so m_curveCount ends at 0 and the next curve takes the first
    // series. m_lastChoice is kept.
    while (m_curveCount > 0) {
        Chart1->clearSeries(m_curveCount - 1);
        Chart1->setSeriesTitle(m_curveCount - 1, QStringLiteral(" "));
        --m_curveCount;
    }
    Chart1->queueReplot();
    consGraph->setEnabled(true);
    Label4->clear();
    Label5->clear();
}

// Lifts the lock construct puts on the choices. The degree and the derivative box come back only
// where the chosen smoothing uses them: the degree for LSM, the derivative for LSM and spline.
void SchedulePage::enableScheduleChoices()
{
    for (QRadioButton *r : {RadioButton1, RadioButton2, RadioButton3})
        r->setEnabled(true);
    UpDown2->setEnabled(RadioButton1->isChecked());
    CheckBox5->setEnabled(!RadioButton3->isChecked());
}

void SchedulePage::showChoice(const ScheduleChoice &c)
{
    // Cleared first because the "No" button's handler, which also clears it, does not run when
    // that button is already checked.
    CheckBox5->setChecked(false);
    if (c.smoothing == SmoothingKind::None) {
        RadioButton3->setChecked(true);
    } else if (c.smoothing == SmoothingKind::Lsm) {
        RadioButton1->setChecked(true);
        UpDown2->setPosition(c.degree);
        CheckBox5->setChecked(c.derivative);
    } else if (c.smoothing == SmoothingKind::Spline) {
        RadioButton2->setChecked(true);
        CheckBox5->setChecked(c.derivative);
    }
    // A column outside the list leaves the current selection; draw makes its own check and refuses
    // such a column.
    if (c.column >= 0 && c.column < ComboBox1->count())
        ComboBox1->setCurrentIndex(c.column);
}

// Sets the controls as the choice says and constructs from them. The column is checked before
// construct, which reads whatever the list shows and would otherwise draw the previously selected
// column.
DrawOutcome SchedulePage::draw(const ScheduleChoice &c)
{
    showChoice(c);
    const QString why = c.column < 0 || c.column >= ComboBox1->count()
                            ? QStringLiteral("column %1 is not in the table").arg(c.column)
                            : construct();
    if (why.isEmpty())
        return DrawOutcome::done();
    // Refused: the controls show the choices of the last curve standing on the chart again.
    if (m_curveCount > 0 && m_lastChoice)
        showChoice(*m_lastChoice);
    return DrawOutcome::refused(why);
}

// Needs a free series, that is m_curveCount below 6. Returns an empty string on success, or the
// refusal's text. Every way out must end the drawing begun here: a refusal does so below, an
// immediate curve in drawCurve, an animated one in endAnimation.
QString SchedulePage::construct()
{
    m_drawing.begin(*this);
    Chart1->undoZoom();
    Timer1->setInterval(TrackBar1->value());
    m_actions.clear->setEnabled(false);
    UpDown2->setEnabled(false);
    for (QRadioButton *r : {RadioButton1, RadioButton2, RadioButton3})
        r->setEnabled(false);
    CheckBox5->setEnabled(false);

    // A column that cannot be drawn leaves the page as it was, its controls usable again.
    const Analysis::Smoothing choice = RadioButton1->isChecked()   ? Analysis::Smoothing::lsm(UpDown2->position())
                                       : RadioButton2->isChecked() ? Analysis::Smoothing::spline()
                                                                   : Analysis::Smoothing::none();
    const Analysis::Outcome<Analysis::Column> column = readCurve(m_table, ComboBox1->currentIndex(), choice, m_curve);
    if (!column) {
        m_drawing.end(*this);
        // Clear was switched off above whatever its state, so it comes back only if there are
        // curves to clear.
        m_actions.clear->setEnabled(m_curveCount > 0);
        enableScheduleChoices();
        return column.refusal().text;
    }

    ProgressBar1->setMaximum(column->count());
    ProgressBar1->setValue(0);
    // Two intervals count as one second, and integer division drops the half: 21 values give 20 /
    // 2 = 10, and 22 values give 21 / 2 = 10 as well.
    Label5->setText(QStringLiteral("T= %1 s.").arg((column->count() - 1) / 2));
    Label4->setText(ComboBox1->currentText() + QStringLiteral(" max= ") +
                    NumberText::general(Maxm(column->values.data(), column->count())));
    // The curve's record, kept for the project once the curve stands on the chart, and for Redo.
    m_lastChoice = ScheduleChoice{ComboBox1->currentIndex(),
                                  RadioButton3->isChecked()   ? SmoothingKind::None
                                  : RadioButton1->isChecked() ? SmoothingKind::Lsm
                                                              : SmoothingKind::Spline,
                                  CheckBox5->isChecked(), UpDown2->position()};
    // Set before drawing, because scheduleCurveDrawn sends and empties it, which for an immediate
    // curve happens inside the next call.
    m_record = m_lastChoice;
    drawCurve();
    // Sent as soon as construction succeeds, so an animated curve may still be growing; curveDrawn
    // is the signal that waits for the finished curve.
    emit constructed();
    // Undo acts on finished curves only: an animated curve enables it when it ends.
    m_actions.undo->setEnabled(m_drawing.current() != this);
    return {};
}

// Titles the next free series and fills it from m_curve. For column A with LSM and the derivative
// the title becomes "d(A-L)".
void SchedulePage::drawCurve()
{
    const bool lsm = RadioButton1->isChecked(), splined = RadioButton2->isChecked();
    const bool derivative = CheckBox5->isChecked();
    QString title = ComboBox1->currentText();
    if (lsm)
        title += QStringLiteral("-L");
    else if (splined)
        title += QStringLiteral("-S");
    if (derivative)
        title = QStringLiteral("d(") + title + u')';
    Chart1->setSeriesTitle(m_curveCount, title);

    // Without smoothing the curve is the column and has no derivative.
    const bool drawDerivative = derivative && !RadioButton3->isChecked();
    // This is a pointer into m_curve, not a copy, so m_curve must keep its values until the last
    // tick. m_scale has to come from the same half of the curve as the values.
    m_drawn = drawDerivative ? &m_curve.derivative : &m_curve.values;
    m_scale = drawDerivative ? m_curve.derivativeMax : m_curve.max;
    m_spline = splined;
    m_points = m_curve.count;

    if (CheckBox1->isChecked()) {
        m_point = 0;
        // The box stays locked during the animation; endAnimation releases it.
        CheckBox1->setEnabled(false);
        m_actions.pause->setEnabled(true);
        m_actions.abort->setEnabled(true);
        m_clock.start(TrackBar1->value());
        Timer1->start();
        // Leaves the drawing open and the choices locked; the timer carries on from here, and
        // endAnimation closes both.
        return;
    }
    // At once, the whole curve goes into its series in one step.
    QList<double> xs(m_points), ys(m_points);
    for (int k = 0; k < m_points; ++k) {
        xs[k] = scheduleX(k, m_points, m_spline);
        ys[k] = Normir(m_drawn->data(), std::uint16_t(k), m_scale);
    }
    Chart1->setPoints(m_curveCount, xs, ys);
    // Counts the curve before the drawing ends, so that anything reading m_curveCount afterwards,
    // such as setDrawingBusy, sees the new total.
    scheduleCurveDrawn();
    m_actions.clear->setEnabled(true);
    m_drawing.end(*this);
    enableScheduleChoices();
}

// Turns the series just filled into a finished curve. The record is emptied after sending, so one
// construction reports at most one curve.
void SchedulePage::scheduleCurveDrawn()
{
    Chart1->queueReplot();
    ++m_curveCount;
    if (m_record)
        emit curveDrawn(*m_record);
    m_record.reset();
}

void SchedulePage::drawSchedulePoint(int k)
{
    Chart1->addPoint(m_curveCount, scheduleX(k, m_points, m_spline),
                     Normir(m_drawn->data(), std::uint16_t(k), m_scale));
}

// Draws as many steps as the clock says are due, so one tick may cover several. A step is one
// point, or up to SamplesPerInterval points for a spline.
void SchedulePage::Timer1Timer()
{
    Timer1->setInterval(TrackBar1->value());
    m_clock.setInterval(TrackBar1->value());
    const int last = m_points - 1;
    for (int steps = m_clock.due(); steps > 0; --steps) {
        // Shows the time of the step about to be drawn, with 100 spline points or 2 plain points
        // to a second: spline point 350 and plain point 7 both read 3.
        Label5->setText(QStringLiteral("T= %1 s.").arg(m_spline ? m_point / 100 : m_point / 2));
        int drawn = -1;
        if (m_spline) {
            for (int j = 0; j < Analysis::SamplesPerInterval && m_point <= last; ++j)
                drawSchedulePoint(m_point++), drawn = m_point - 1;
        } else if (m_point <= last) {
            drawSchedulePoint(m_point);
            drawn = m_point;
        }
        ProgressBar1->setValue(ProgressBar1->value() + 1);
        // Ends when the step reached the last point, or had none to draw, as with an empty curve.
        // For 3 plain points last is 2, so the third step finishes.
        if (drawn < 0 || drawn >= last) {
            // The curve must be counted before endAnimation, which sets Redo and Undo from
            // m_curveCount.
            scheduleCurveDrawn();
            endAnimation();
            if (m_curveCount == 6)
                consGraph->setEnabled(false);
            // Drops any steps still due; scheduleCurveDrawn has already queued the replot.
            return;
        }
        // The spline loop advances m_point itself, so only a plain curve moves on here.
        if (!m_spline)
            ++m_point;
    }
    Chart1->queueReplot();
}

// Shared by a finished and an aborted animation. It does not touch the count or the record, so a
// finishing curve is counted before the call and an aborted one is never counted.
void SchedulePage::endAnimation()
{
    Timer1->stop();
    ProgressBar1->setValue(0);
    CheckBox1->setEnabled(true);
    m_actions.pause->setEnabled(false);
    m_actions.abort->setEnabled(false);
    m_drawing.end(*this);
    m_actions.clear->setEnabled(true);
    enableScheduleChoices();
    m_actions.redo->setEnabled(m_curveCount != 6);
    m_actions.undo->setEnabled(m_curveCount > 0);
}

void SchedulePage::AbortActionExecute()
{
    endAnimation();
    m_record.reset(); // the curve never stood on the chart
    Label4->clear();
    Label5->clear();
    // The unfinished curve is in the series at m_curveCount and was never counted, so it is
    // cleared without lowering the count: with 2 curves standing, that is series 2.
    Chart1->clearSeries(m_curveCount);
    Chart1->setSeriesTitle(m_curveCount, QStringLiteral(" "));
    Chart1->queueReplot();
    // Abort can come during a pause, so the pause state and its caption are reset for the next
    // animation.
    m_actions.pause->setText(m_pause.reset(m_actions.pause->text()));
    if (m_curveCount == 0) {
        // endAnimation enables Clear regardless of the count, so with no curve left it is switched
        // off again.
        m_actions.clear->setEnabled(false);
        m_actions.undo->setEnabled(false);
    } else {
        m_actions.undo->setEnabled(true);
    }
}

void SchedulePage::SSActionExecute()
{
    m_actions.pause->setText(m_pause.toggle(*Timer1, m_clock, m_actions.pause->text()));
}

void SchedulePage::TrackBar1Change()
{
    // The timer takes the new interval at once, while m_clock gets it on the next tick.
    Timer1->setInterval(TrackBar1->value());
    Label12->setText(QStringLiteral("%1 ms/p").arg(TrackBar1->value()));
}

void SchedulePage::CheckBox1Click()
{
    const bool on = CheckBox1->isChecked();
    GroupBox2->resize(GroupBox2->width(), on ? 149 : 100);
    // The move is relative, so it relies on running once per change of the box; toggled fires only
    // on a real change, and the shifts down and up cancel out.
    GroupBox3->move(GroupBox3->x(), GroupBox3->y() + (on ? InfoDropWhileAnimated : -InfoDropWhileAnimated));
}

void SchedulePage::RadioButton1Click()
{
    CheckBox5->setEnabled(true);
    UpDown2->setEnabled(true);
    setFontColor(Label11, Qt::black);
}

void SchedulePage::RadioButton2Click()
{
    CheckBox5->setEnabled(true);
    UpDown2->setEnabled(false);
    setFontColor(Label11, DisabledCaption);
}

void SchedulePage::RadioButton3Click()
{
    // An unsmoothed curve has no derivative, so the tick is removed as well as the box disabled.
    CheckBox5->setChecked(false);
    CheckBox5->setEnabled(false);
    UpDown2->setEnabled(false);
    setFontColor(Label11, DisabledCaption);
}

void SchedulePage::UndoActionExecute()
{
    if (m_drawing.current() == this || m_curveCount == 0)
        return;
    // Lowered first, so that the count becomes the index of the last curve: from 3 curves it drops
    // to 2, and series 2 is cleared.
    --m_curveCount;
    Chart1->clearSeries(m_curveCount);
    Chart1->setSeriesTitle(m_curveCount, QStringLiteral(" "));
    Chart1->queueReplot();
    // A series is free again, but Construct still waits while any drawing is under way.
    consGraph->setEnabled(!m_drawing.isBusy());
    if (m_curveCount == 0) {
        m_actions.undo->setEnabled(false);
        m_actions.clear->setEnabled(false);
    }
    m_actions.redo->setEnabled(true);
}

// Rebuilds the curve by reading its column again rather than restoring saved points. Animate is
// unticked first, so the curve is drawn at once.
void SchedulePage::RedoActionExecute()
{
    m_drawing.abort();
    CheckBox1->setChecked(false);
    if (m_lastChoice) {
        showChoice(*m_lastChoice);
        // showChoice sets the degree for LSM only; this restores the recorded one for the other
        // choices too.
        UpDown2->setPosition(m_lastChoice->degree);
    }
    construct();
    // Comes last, so that Redo stays off until an undo or the end of an animation enables it
    // again.
    m_actions.redo->setEnabled(false);
}
