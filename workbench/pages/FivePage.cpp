/*
 * Draws up to five table columns in five stacked charts that grow in step. Construct computes each
 * chosen column's whole curve first and keeps it with its scale in per-chart arrays; then one of
 * two timers plays the curves out, Timer4 one sample per step and Timer5 fifty, which is one
 * spline interval. Both timers share m_point, the next sample to draw, and m_length, the sample
 * count of the longest curve. Every drawing leaves through endAnimation, whether it finished, was
 * aborted or had nothing to show, and that call unlocks what Construct locked.
 */
#include "FivePage.h"

#include "Chart.h"
#include "Controls.h"
#include "DrawingCoordinator.h"
#include "Messages.h"
#include "NumberText.h"
#include "PageParts.h"
#include "QRL.h"

#include <QComboBox>
#include <QFontMetrics>
#include <QEvent>
#include <QGroupBox>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QTimer>
#include <algorithm>
#include <functional>

using namespace PageParts;

namespace {
// Runs a handler when a label is clicked.
class LabelClick : public QObject {
public:
    LabelClick(QObject *parent, std::function<void()> handler) : QObject(parent), m_handler(std::move(handler)) {}
    bool eventFilter(QObject *, QEvent *event) override
    {
        // A press of any mouse button counts. Returning false lets the label handle the event as
        // usual.
        if (event->type() == QEvent::MouseButtonPress)
            m_handler();
        return false;
    }

private:
    std::function<void()> m_handler;
};

// The width of the name and maximum labels' column as designed.
constexpr int LabelColumnWidth = 60;

// `value` in the general form with as many significant digits as fit in `width` pixels of `label`.
QString fittingNumber(double value, const QLabel &label, int width)
{
    const QFontMetrics fm = label.fontMetrics();
    const QChar separator = NumberText::localeDecimalSeparator();
    QString text;
    // Digits are dropped one at a time until the text fits. The label's margin counts on both
    // sides and one pixel is kept spare, so with margin 0 and width 60 a text of up to 59 pixels
    // passes. If even one digit is too wide, that one-digit text is returned anyway.
    for (int digits = 15; digits >= 1; --digits) {
        text = NumberText::general(value, separator, digits);
        if (fm.horizontalAdvance(text) + 2 * label.margin() + 1 <= width)
            break;
    }
    return text;
}

} // namespace

FivePage::FivePage(const TextTable &table, QAbstractItemModel *columnNames, DrawingCoordinator &drawing,
                   WorkbenchSettings &settings, QObject *captionWatcher)
    : ChartPage(QStringLiteral("TabSheet5")), m_table(table), m_drawing(drawing)
{
    FivePanel = panel(this, 138);
    QWidget *p = FivePanel;
    ComboBox5 = columnList(p, "ComboBox5", columnNames, QRect(2, 8, 134, 24));
    ComboBox6 = columnList(p, "ComboBox6", columnNames, QRect(2, 36, 134, 24));
    ComboBox7 = columnList(p, "ComboBox7", columnNames, QRect(2, 64, 134, 24));
    ComboBox8 = columnList(p, "ComboBox8", columnNames, QRect(2, 92, 134, 24));
    ComboBox9 = columnList(p, "ComboBox9", columnNames, QRect(2, 120, 134, 24));

    GroupBox8 = group(p, "GroupBox8", QStringLiteral("Smoothing"), QRect(2, 150, 134, 90));
    RadioButton8 = radio(GroupBox8, "RadioButton8", QStringLiteral("No"), QRect(8, 20, 80, 20));
    RadioButton9 = radio(GroupBox8, "RadioButton9", QStringLiteral("LSM"), QRect(8, 42, 80, 20), true);
    RadioButton10 = radio(GroupBox8, "RadioButton10", QStringLiteral("Spline"), QRect(8, 64, 80, 20));

    GroupBox9 = group(p, "GroupBox9", QString(), QRect(2, 246, 134, 168));
    Button9 = button(GroupBox9, "Button9", QStringLiteral("Construct"), QRect(2, 10, 130, 26), false);
    Button10 = button(GroupBox9, "Button10", QStringLiteral("Stop"), QRect(2, 38, 62, 26), false);
    Button11 = button(GroupBox9, "Button11", QStringLiteral("Abort"), QRect(64, 38, 68, 26), false);
    Label17 = label(GroupBox9, "Label17", QStringLiteral("LSM degree"), QRect(6, 72, 74, 20));
    UpDown4 = upDown(GroupBox9, "UpDown4", QPoint(82, 71));
    Label19 = label(GroupBox9, "Label19", QStringLiteral("7"), QRect(104, 72, 26, 20));
    showPosition(UpDown4, Label19);
    Label18 = label(GroupBox9, "Label18", QStringLiteral("Animate"), QRect(6, 96, 120, 20));
    TrackBar4 = trackBar(GroupBox9, "TrackBar4", QRect(4, 116, 70, 22));
    Label21 = label(GroupBox9, "Label21", QStringLiteral("50 ms/p"), QRect(75, 117, 58, 20));
    ProgressBar4 = progressBar(GroupBox9, "ProgressBar4", QRect(6, 146, 122, 12));

    Label20 = label(p, "Label20", QStringLiteral("T= 0 s."), QRect(4, 422, 132, 26));
    setPixelFont(Label20, 19);

    struct FiveChart {
        Chart **chart;
        const char *name;
        QLabel **nameLabel, **maxLabel;
        const char *nameLabelName, *maxLabelName;
    };
    // The table holds the addresses of the member pointers, so the loop below can create each
    // widget and store it in its member. The row order is the chart number used throughout the
    // page.
    const FiveChart five[] = {
        {&Chart4, "Chart4", &Label6, &Label7, "Label6", "Label7"},
        {&Chart5, "Chart5", &Label24, &Label25, "Label24", "Label25"},
        {&Chart6, "Chart6", &Label26, &Label27, "Label26", "Label27"},
        {&Chart7, "Chart7", &Label28, &Label29, "Label28", "Label29"},
        {&Chart8, "Chart8", &Label30, &Label31, "Label30", "Label31"},
    };
    int top = 0;
    for (const FiveChart &f : five) {
        *f.nameLabel = label(this, f.nameLabelName, QString(), QRect(142, top, LabelColumnWidth, 22));
        *f.maxLabel = label(this, f.maxLabelName, QString(), QRect(142, top + 25, LabelColumnWidth, 22));
        setPixelFont(*f.nameLabel, 17);
        setPixelFont(*f.maxLabel, 17);
        Chart *c = chart(this, f.name, 1.02);
        c->setGeometry(m_chartsLeft, top, 600, 120);
        c->setBottomRange(0, 24);
        c->setLeftGridDashed(true);
        c->setBottomGridVisible(false);
        c->setZoomEnabled(false);
        c->setPanEnabled(false);
        addSeries(c, {{"", Red}, {"", Orange}, {"", Green}, {"", Black}, {"", Blue}, {"", Fuchsia}});
        *f.chart = c;
        top += 121;
    }
    watchCaptions(FivePanel, captionWatcher);
    setProperty(FitsCaptions, true); // for the name and maximum labels

    Timer4 = animationTimer(this, "Timer4");
    Timer5 = animationTimer(this, "Timer5");

    connect(Button9, &QPushButton::clicked, this, &FivePage::Button9Click);
    connect(Timer4, &QTimer::timeout, this, &FivePage::Timer4Timer);
    connect(Timer5, &QTimer::timeout, this, &FivePage::Timer5Timer);
    connect(Button10, &QPushButton::clicked, this, &FivePage::Button10Click);
    connect(Button11, &QPushButton::clicked, this, &FivePage::Button11Click);
    connect(TrackBar4, &QSlider::valueChanged, this, &FivePage::TrackBar4Change);
    // A change of choice emits toggled twice, once for the button going off and once for the one
    // going on; the test on `on` lets only the newly chosen button act.
    connect(RadioButton8, &QRadioButton::toggled, this, [this](bool on) { if (on) RadioButton8Click(); });
    connect(RadioButton9, &QRadioButton::toggled, this, [this](bool on) { if (on) RadioButton9Click(); });
    connect(RadioButton10, &QRadioButton::toggled, this, [this](bool on) { if (on) RadioButton10Click(); });
    const std::pair<std::pair<QLabel *, QLabel *>, void (FivePage::*)()> clicks[] = {
        {{Label6, Label7}, &FivePage::Label7Click},    {{Label24, Label25}, &FivePage::Label25Click},
        {{Label26, Label27}, &FivePage::Label27Click}, {{Label28, Label29}, &FivePage::Label29Click},
        {{Label30, Label31}, &FivePage::Label30Click},
    };
    for (const auto &[labels, handler] : clicks) {
        // One filter serves both labels of a chart, so a click on the name or on the maximum opens
        // the same message. The init-capture copies the member pointer, which has to outlive this
        // loop.
        auto *filter = new LabelClick(this, [this, h = handler] { (this->*h)(); });
        labels.first->installEventFilter(filter);
        labels.second->installEventFilter(filter);
    }

    // What the stored options do to the page: the charts' left edge, the time label, the pen widths.
    using LineType = WorkbenchSettings::LineType;
    connect(&settings, &WorkbenchSettings::fivePropertiesChanged, this, [this](bool shown) {
        // The properties panel beside the charts takes 65 pixels of their width.
        const int left = shown ? 204 : 139;
        // This moves only the left edges. m_chartsLeft must be set before layoutWanted is emitted,
        // since layOut works out the final position and width from it.
        for (Chart *c : charts())
            c->move(left, c->y());
        m_chartsLeft = left;
        emit layoutWanted();
    });
    connect(&settings, &WorkbenchSettings::fiveTimeChanged, Label20, &QLabel::setVisible);
    connect(&settings, &WorkbenchSettings::fiveLineTypeChanged, this, [this](LineType type) {
        if (type == LineType::None)
            return;
        // Chart n draws series n.
        const std::array<Chart *, 5> fiveCharts = charts();
        for (int n = 0; n < 5; ++n) {
            fiveCharts[std::size_t(n)]->setSeriesWidth(n, WorkbenchSettings::penWidth(type));
            fiveCharts[std::size_t(n)]->queueReplot();
        }
    });
}

void FivePage::setDrawingBusy(bool busy) { Button9->setEnabled(!busy); }

void FivePage::tableOpened() { Button9->setEnabled(true); }

void FivePage::layOut(QSize size)
{
    const int W = size.width();
    const int h = size.height() / 5;
    const std::array<Chart *, 5> fiveCharts = charts();
    const std::array<std::pair<QLabel *, QLabel *>, 5> labels{
        {{Label6, Label7}, {Label24, Label25}, {Label26, Label27}, {Label28, Label29}, {Label30, Label31}}};
    // The panel and the name and maximum labels grow to their texts and move the charts right; with
    // the labels covered (the charts' left edge below its design value) only the panel moves them.
    const int panelExtra = std::max(0, fitToCaptions(FivePanel) - 138);
    int labelWidth = LabelColumnWidth;
    for (const auto &[name, max] : labels)
        labelWidth = std::max({labelWidth, captionWidth(name), captionWidth(max)});
    // As designed, the labels start at 142 and are 60 wide, and 142 + 60 + 2 gives the charts'
    // left edge of 204. If a caption needs 80 pixels, the charts start at 224 instead. All labels
    // share the widest width, so the five charts stay aligned.
    const int labelLeft = 142 + panelExtra;
    for (const auto &[name, max] : labels) {
        name->setGeometry(labelLeft, name->y(), labelWidth, name->height());
        max->setGeometry(labelLeft, max->y(), labelWidth, max->height());
    }
    const int chartLeft = m_chartsLeft >= 204 ? std::max(m_chartsLeft + panelExtra, labelLeft + labelWidth + 2)
                                              : m_chartsLeft + panelExtra;
    // Each of the five rows holds its name and maximum labels (25 pixels apart).
    const int rowsHeight = 5 * (25 + Label7->height());
    // The least height is the larger of two needs: the lowest control shown in the panel and the
    // five label rows. With label heights of 22 the rows take 5 * 47 = 235 pixels, while the time
    // label, when shown at its design place, reaches down to 448 within the panel.
    keepWholeAt(QSize(chartLeft + LeastChartWidth, std::max(FivePanel->y() + lowestBottom(FivePanel), rowsHeight) + 4));
    for (std::size_t n = 0; n < 5; ++n) {
        Chart *c = fiveCharts[n];
        // The first chart keeps its top; the others follow at n * h + n - 1. A page height of 600
        // gives h = 120 and tops of 120, 241, 362 and 483.
        const int top = n == 0 ? c->y() : int(n) * h + (int(n) - 1);
        c->setGeometry(chartLeft, top, W - chartLeft, h);
        labels[n].first->move(labels[n].first->x(), top);
        labels[n].second->move(labels[n].second->x(), top + 25);
    }
}

void FivePage::Button9Click()
{
    struct FiveRow {
        QComboBox *list;
        Chart *chart;
        QLabel *name, *max;
    };
    const FiveRow rows[5] = {{ComboBox5, Chart4, Label6, Label7},
                             {ComboBox6, Chart5, Label24, Label25},
                             {ComboBox7, Chart6, Label26, Label27},
                             {ComboBox8, Chart7, Label28, Label29},
                             {ComboBox9, Chart8, Label30, Label31}};
    // The drawing is announced before anything is read, so the page already counts as busy while
    // columns are being smoothed or refused. The lists and smoothing buttons disabled next stay so
    // until endAnimation.
    m_drawing.begin(*this);
    for (const FiveRow &r : rows)
        r.list->setEnabled(false);
    for (QRadioButton *b : {RadioButton8, RadioButton9, RadioButton10})
        b->setEnabled(false);
    // Chart n uses its own series n, so each chart draws in a different colour; the other series
    // stay empty.
    for (int n = 0; n < 5; ++n) {
        rows[n].chart->clearSeries(n);
        rows[n].chart->queueReplot();
    }
    clearCurveLabels();

    const bool spline5 = RadioButton10->isChecked();
    const Analysis::Smoothing choice = spline5                  ? Analysis::Smoothing::spline()
                                       : RadioButton9->isChecked() ? Analysis::Smoothing::lsm(UpDown4->position())
                                                                   : Analysis::Smoothing::none();
    m_inUse.fill(false);
    m_length = 0;
    QStringList notes;
    for (std::size_t n = 0; n < 5; ++n) {
        const FiveRow &r = rows[n];
        // Entry 0 stands for no column and -1 for no selection; entry 1 is table column 0, hence
        // the - 1 when reading.
        if (r.list->currentIndex() <= 0)
            continue;
        // A column that cannot be drawn leaves its chart empty; the others are drawn.
        const Analysis::Curve &curve = m_curves[n];
        const Analysis::Outcome<Analysis::Column> column =
            readCurve(m_table, r.list->currentIndex() - 1, choice, m_curves[n], &notes);
        if (!column)
            continue;
        // The drawing scale is taken over the curve's samples, while the maximum label further
        // down is taken over the column's own values. With smoothing the two can differ.
        m_max[n] = Maxm(curve.values.data(), curve.count);
        m_min[n] = Mina(curve.values.data(), curve.count);
        r.name->setText(r.list->currentText());
        // A long maximum shows the digits its column has room for; the tooltip and the click
        // message give it whole.
        const double max = Maxm(column->values.data(), column->count());
        r.max->setText(fittingNumber(max, *r.max, LabelColumnWidth));
        r.max->setToolTip(NumberText::general(max));
        // The axis counts samples, not table rows. A column of 4 values runs to 3 when drawn raw
        // or by LSM, and to 150 as a spline with its 50 samples for each of 3 intervals.
        r.chart->setBottomMaximum(spline5 ? curve.count : column->count() - 1);
        r.chart->setBottomGridVisible(true);
        m_inUse[n] = true;
        // The animation runs until the longest curve is complete.
        m_length = std::max(m_length, int(curve.count));
    }
    tellNotes(notes);
    // Nothing was chosen, or every chosen column was refused. No timer has been started, but the
    // controls are locked and the coordinator is busy, so endAnimation is still needed; stopping
    // an idle timer does nothing.
    if (m_length == 0) {
        endAnimation(Timer4);
        return;
    }
    // Spline progress is counted in intervals: 150 samples give a maximum of 4, and Timer5Timer
    // reports 0, 1 and 2 on the way.
    ProgressBar4->setMaximum(spline5 ? m_length / 50 + 1 : m_length);
    ProgressBar4->setValue(0);
    // The position and the mode are in place before the timer starts, because its first tick draws
    // from them.
    m_point = 0;
    m_splineMode = spline5;
    QTimer *timer = runningTimer();
    timer->setInterval(TrackBar4->value());
    m_clock.start(TrackBar4->value());
    timer->start();
    Button10->setEnabled(true);
    Button11->setEnabled(true);
}

void FivePage::appendFivePoint(std::size_t k)
{
    // Draws sample k in every chart that still has one. With columns of 40 and 100 values drawn
    // raw, samples 40 to 99 reach only the second chart. appendValue gets no abscissa, so the
    // order of calls is the order of the points, and both timers pass k rising by one from 0.
    const std::array<Chart *, 5> fiveCharts = charts();
    for (std::size_t n = 0; n < 5; ++n) {
        // A chart whose column is shorter than the animation stops at its own last value.
        if (!m_inUse[n] || k >= m_curves[n].count)
            continue;
        fiveCharts[n]->appendValue(int(n), NormirMM(m_curves[n].values.data(), std::uint16_t(k), m_max[n], m_min[n]));
        fiveCharts[n]->queueReplot();
    }
}

void FivePage::Timer4Timer()
{
    Timer4->setInterval(TrackBar4->value());
    m_clock.setInterval(TrackBar4->value());
    // One tick may owe several points, and all of them are drawn in this loop. The interval is
    // taken from the slider again on each tick, so a change of speed takes effect during the
    // drawing.
    for (int steps = m_clock.due(); steps > 0; --steps) {
        ProgressBar4->setValue(m_point);
        // Two values make one second, in whole seconds: points 4 and 5 both show T= 2. Timer5Timer
        // divides by 100 instead, because a spline has 50 samples per value.
        Label20->setText(QStringLiteral("T= %1 s.").arg(m_point / 2));
        appendFivePoint(std::size_t(m_point));
        // The last point has just been drawn, so the test is against m_length - 1. The return
        // matters: further steps due in this tick would draw after the animation has ended.
        if (m_point >= m_length - 1) {
            endAnimation(Timer4);
            ProgressBar4->setValue(0);
            return;
        }
        ++m_point;
    }
}

void FivePage::Timer5Timer()
{
    Timer5->setInterval(TrackBar4->value());
    m_clock.setInterval(TrackBar4->value());
    for (int steps = m_clock.due(); steps > 0; --steps) {
        ProgressBar4->setValue(m_point / 50);
        Label20->setText(QStringLiteral("T= %1 s.").arg(m_point / 100));
        // One step draws a whole interval and leaves m_point on the first sample of the next. Here
        // m_point has already moved past the last drawn sample, so the end test compares with
        // m_length itself.
        for (int j = 0; j < 50 && m_point < m_length; ++j)
            appendFivePoint(std::size_t(m_point++));
        if (m_point >= m_length) {
            endAnimation(Timer5);
            ProgressBar4->setValue(0);
            return;
        }
    }
}

void FivePage::endAnimation(QTimer *timer)
{
    // The timer stops before the coordinator is told, so no further tick can draw once the page
    // counts as idle. The progress bar and the pause state are left to the callers.
    timer->stop();
    m_drawing.end(*this);
    Button10->setEnabled(false);
    Button11->setEnabled(false);
    for (QRadioButton *b : {RadioButton8, RadioButton9, RadioButton10})
        b->setEnabled(true);
    for (QComboBox *c : columnLists())
        c->setEnabled(true);
}

void FivePage::clearCurveLabels()
{
    for (QLabel *l : {Label6, Label7, Label24, Label25, Label26, Label27, Label28, Label29, Label30, Label31}) {
        l->clear();
        // The tooltip carries the full maximum that showFiveLabels reads, so it has to be emptied
        // together with the text.
        l->setToolTip(QString());
    }
}

// The button's caption goes into the toggle and comes back changed, so nothing else should rewrite
// it while a drawing is paused.
void FivePage::Button10Click() { Button10->setText(m_pause.toggle(*runningTimer(), m_clock, Button10->text())); }

void FivePage::Button11Click()
{
    // This works for a running and for a paused drawing alike. The pause is reset separately
    // because endAnimation does not touch it. Unlike a drawing that ran to its end, an aborted one
    // also loses its points and labels.
    endAnimation(runningTimer());
    Button10->setText(m_pause.reset(Button10->text()));
    ProgressBar4->setValue(0);
    const std::array<Chart *, 5> fiveCharts = charts();
    for (int n = 0; n < 5; ++n) {
        fiveCharts[std::size_t(n)]->clearSeries(n);
        fiveCharts[std::size_t(n)]->queueReplot();
    }
    Label20->setText(QStringLiteral("T= 0 s."));
    clearCurveLabels();
}

void FivePage::TrackBar4Change()
{
    // Both timers are set, so it does not matter which one is in use; setInterval does not start a
    // stopped timer, and a paused drawing stays paused.
    Timer4->setInterval(TrackBar4->value());
    Timer5->setInterval(TrackBar4->value());
    Label21->setText(QStringLiteral("%1 ms/p").arg(TrackBar4->value()));
}

void FivePage::RadioButton8Click()
{
    // The degree has a meaning for LSM only, so its control and captions are greyed for the other
    // two choices.
    UpDown4->setEnabled(false);
    setFontColor(Label17, DisabledCaption);
    setFontColor(Label19, DisabledCaption);
}

void FivePage::RadioButton9Click()
{
    UpDown4->setEnabled(true);
    setFontColor(Label17, Qt::black);
    setFontColor(Label19, Qt::black);
}

void FivePage::RadioButton10Click() { RadioButton8Click(); }

void FivePage::showFiveLabels(QLabel *name, QLabel *max)
{
    // The full number comes from the tooltip, since the label's own text may have been shortened
    // to fit its column.
    Messages::info(window(),
                   name->text() + QStringLiteral("\n\r") + name->text() + QStringLiteral(" max = ") + max->toolTip());
}

void FivePage::Label7Click() { showFiveLabels(Label6, Label7); }
void FivePage::Label25Click() { showFiveLabels(Label24, Label25); }
void FivePage::Label27Click() { showFiveLabels(Label26, Label27); }
void FivePage::Label29Click() { showFiveLabels(Label28, Label29); }
void FivePage::Label30Click() { showFiveLabels(Label30, Label31); }
