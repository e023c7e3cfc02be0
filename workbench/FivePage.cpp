// Page "5 Schedules": up to five columns animated together in five stacked charts.
#include "Main.h"

#include "Analysis.h"
#include "Chart.h"
#include "Controls.h"
#include "Messages.h"
#include "NumberText.h"
#include "Options.h"
#include "QRL.h"

#include <QComboBox>
#include <QEvent>
#include <QGroupBox>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QTimer>
#include <algorithm>

namespace {
// Runs a handler when a label is clicked.
class LabelClick : public QObject {
public:
    LabelClick(QObject *parent, std::function<void()> handler) : QObject(parent), m_handler(std::move(handler)) {}
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::MouseButtonPress)
            m_handler();
        // The event is passed on, so the label still handles the press itself.
        return false;
    }

private:
    std::function<void()> m_handler;
};
} // namespace

void TForm1::connectFivePage()
{
    connect(Button9, &QPushButton::clicked, this, &TForm1::Button9Click);
    connect(Timer4, &QTimer::timeout, this, &TForm1::Timer4Timer);
    connect(Timer5, &QTimer::timeout, this, &TForm1::Timer5Timer);
    connect(Button10, &QPushButton::clicked, this, &TForm1::Button10Click);
    connect(Button11, &QPushButton::clicked, this, &TForm1::Button11Click);
    connect(TrackBar4, &QSlider::valueChanged, this, &TForm1::TrackBar4Change);
    connect(UpDown4, &UpDown::mouseDown, this, &TForm1::UpDown4MouseDown);
    // toggled also fires for the button being switched off; the test leaves the work to the one
    // switched on.
    connect(RadioButton8, &QRadioButton::toggled, this, [this](bool on) { if (on) RadioButton8Click(); });
    connect(RadioButton9, &QRadioButton::toggled, this, [this](bool on) { if (on) RadioButton9Click(); });
    connect(RadioButton10, &QRadioButton::toggled, this, [this](bool on) { if (on) RadioButton10Click(); });
    const std::pair<std::pair<QLabel *, QLabel *>, void (TForm1::*)()> clicks[] = {
        {{Label6, Label7}, &TForm1::Label7Click},    {{Label24, Label25}, &TForm1::Label25Click},
        {{Label26, Label27}, &TForm1::Label27Click}, {{Label28, Label29}, &TForm1::Label29Click},
        {{Label30, Label31}, &TForm1::Label30Click},
    };
    for (const auto &[labels, handler] : clicks) {
        // One filter serves both labels of a row and is owned by the form. The handler is copied
        // into the lambda, which outlives this loop and its table.
        auto *filter = new LabelClick(this, [this, h = handler] { (this->*h)(); });
        labels.first->installEventFilter(filter);
        labels.second->installEventFilter(filter);
    }
}

namespace {
struct FiveRow {
    QComboBox *list;
    Chart *chart;
    QLabel *name, *max;
};
} // namespace

// Prepares the chosen columns in full, then starts one timer that reveals them point by point.
// Controls locked here are released by t45e, so a path that ends the run has to go through it.
void TForm1::Button9Click()
{
    const FiveRow rows[5] = {{ComboBox5, Chart4, Label6, Label7},
                             {ComboBox6, Chart5, Label24, Label25},
                             {ComboBox7, Chart6, Label26, Label27},
                             {ComboBox8, Chart7, Label28, Label29},
                             {ComboBox9, Chart8, Label30, Label31}};
    // Matched by the end call in t45e for the same page.
    m_drawing.begin(*chartPages()[3]);
    for (const FiveRow &r : rows)
        r.list->setEnabled(false);
    for (QRadioButton *b : {RadioButton8, RadioButton9, RadioButton10})
        b->setEnabled(false);
    for (int n = 0; n < 5; ++n) {
        // Row n draws into series n of its own chart; appendFivePoint and Button11Click count on
        // the same numbering.
        rows[n].chart->clearSeries(n);
        rows[n].chart->queueReplot();
    }
    g5abort();

    const bool spline5 = RadioButton10->isChecked(), lsm = RadioButton9->isChecked();
    m_fiveInUse.fill(false);
    m_fiveLength = 0;
    for (int n = 0; n < 5; ++n) {
        const FiveRow &r = rows[n];
        // Index 0 and the -1 of an empty list mean no column, so entry 1 is column 0 for CM.
        if (r.list->currentIndex() <= 0)
            continue;
        // A column that cannot be drawn leaves its chart empty; the others are drawn.
        try {
            // CM raises this flag but does not lower it, so it must be cleared before each column.
            // CM has already shown its message by then, so the row is just skipped; its other
            // refusals arrive as a ConstructError.
            ColumnHasNoNumber = false;
            CM(r.list->currentIndex() - 1);
            if (ColumnHasNoNumber)
                continue;
            TArray &values = FiveValues[std::size_t(n)];
            if (spline5) {
                spline();
                values.resize(SplineCount);
                graphspostr(values, SplineValues, SplineCount);
            } else {
                // mnk throws its own refusal, while raw data passes through no kernel and has to
                // be checked here.
                if (lsm)
                    mnk(std::uint8_t(UpDown4->position()));
                else if (const QString why = Analysis::columnRefusal(DataCount); !why.isEmpty())
                    throw ConstructError(why);
                values.resize(DataCount);
                graphspostr(values, lsm ? LsmValues : DataValues, DataCount);
            }
            const auto count = std::uint16_t(values.size());
            // The range is taken once over the finished curve, so appendFivePoint scales its
            // points alike from first to last.
            TraceMax[std::size_t(n)] = Maxm(values.data(), count);
            TraceMin[std::size_t(n)] = Mina(values.data(), count);
            r.name->setText(r.list->currentText());
            // The label shows the maximum of the column as read, even when the curve drawn is a
            // smoothed one.
            r.max->setText(NumberText::general(Maxm(DataValues.data(), DataCount)));
            r.chart->setBottomMaximum(spline5 ? SplineCount : DataCount - 1);
            r.chart->setBottomGridVisible(true);
            // Set after the steps that can throw, so a refused column stays out of the animation
            // and does not lengthen it.
            m_fiveInUse[std::size_t(n)] = true;
            // The animation runs until the longest curve is complete.
            m_fiveLength = std::max(m_fiveLength, int(values.size()));
        } catch (const ConstructError &e) {
            Messages::error(this, e.text());
        }
    }
    // No column could be drawn; t45e unlocks the lists and buttons again, and the animation does
    // not start.
    if (m_fiveLength == 0) {
        t45e(Timer4);
        return;
    }
    // The bar counts timer steps: one point each for raw and least-squares curves, 50 points each
    // for splines.
    ProgressBar4->setMaximum(spline5 ? m_fiveLength / 50 + 1 : m_fiveLength);
    ProgressBar4->setValue(0);
    PointCounter = 0;
    // Pause and stop find the running timer through this flag instead of reading the radio
    // buttons.
    FiveSplineMode = spline5;
    QTimer *timer = spline5 ? Timer5 : Timer4;
    timer->setInterval(TrackBar4->value());
    m_clock.start(TrackBar4->value());
    timer->start();
    Button10->setEnabled(true);
    Button11->setEnabled(true);
}

// Adds point k to the charts in use. With columns of 80 and 100 values, the first chart gets its
// last point at k = 79 while the other goes on to 99.
void TForm1::appendFivePoint(std::uint16_t k)
{
    Chart *charts[5] = {Chart4, Chart5, Chart6, Chart7, Chart8};
    for (std::size_t n = 0; n < 5; ++n) {
        // A chart whose column is shorter than the animation stops at its own last value.
        if (!m_fiveInUse[n] || k >= FiveValues[n].size())
            continue;
        charts[n]->appendValue(int(n), NormirMM(FiveValues[n].data(), k, TraceMax[n], TraceMin[n]));
        charts[n]->queueReplot();
    }
}

void TForm1::Timer4Timer()
{
    Timer4->setInterval(TrackBar4->value());
    m_clock.setInterval(TrackBar4->value());
    // One tick draws as many steps as the clock reports due, so the pace does not rest on the
    // timer's ticks alone.
    for (int steps = m_clock.due(); steps > 0; --steps) {
        ProgressBar4->setValue(PointCounter);
        // Whole-number division: points 6 and 7 both show 3 s.
        Label20->setText(QStringLiteral("T= %1 s.").arg(PointCounter / 2));
        appendFivePoint(PointCounter);
        // Tested after drawing, so the last point is included: a length of 100 ends once point 99
        // is on the chart. Returning drops steps still due.
        if (PointCounter >= m_fiveLength - 1) {
            t45e(Timer4);
            ProgressBar4->setValue(0);
            return;
        }
        ++PointCounter;
    }
}

void TForm1::Timer5Timer()
{
    Timer5->setInterval(TrackBar4->value());
    m_clock.setInterval(TrackBar4->value());
    for (int steps = m_clock.due(); steps > 0; --steps) {
        ProgressBar4->setValue(PointCounter / 50);
        // A step of 50 points divided by 100 advances the time by half a second, as one point
        // divided by 2 does in Timer4Timer.
        Label20->setText(QStringLiteral("T= %1 s.").arg(PointCounter / 100));
        // The last block may be short: a length of 1020 ends with 20 points.
        for (int j = 0; j < 50 && PointCounter < m_fiveLength; ++j)
            appendFivePoint(PointCounter++);
        // The counter already stands one past the last point drawn, so it is compared with the
        // length itself, not the length less one as in Timer4Timer.
        if (PointCounter >= m_fiveLength) {
            t45e(Timer5);
            ProgressBar4->setValue(0);
            return;
        }
    }
}

// Ends a run, finished or stopped, and undoes the locking of Button9Click. The curves and labels
// are left standing; Button11Click clears them itself.
void TForm1::t45e(QTimer *timer)
{
    timer->stop();
    m_drawing.end(*chartPages()[3]);
    Button10->setEnabled(false);
    Button11->setEnabled(false);
    for (QRadioButton *b : {RadioButton8, RadioButton9, RadioButton10})
        b->setEnabled(true);
    for (QComboBox *c : {ComboBox5, ComboBox6, ComboBox7, ComboBox8, ComboBox9})
        c->setEnabled(true);
}

// Empties the name and maximum labels; it stops no timer.
void TForm1::g5abort()
{
    for (QLabel *l : {Label6, Label7, Label24, Label25, Label26, Label27, Label28, Label29, Label30, Label31})
        l->clear();
}

void TForm1::Button10Click()
{
    QTimer *timer = FiveSplineMode ? Timer5 : Timer4;
    toggleAnimation(timer);
    Button10->setText(pauseCaptionToggled(Button10->text()));
}

void TForm1::Button11Click()
{
    t45e(FiveSplineMode ? Timer5 : Timer4);
    // The run may be stopped while paused, so the pause button's caption is reset for the next
    // one.
    Button10->setText(pauseCaptionReset(Button10->text()));
    ProgressBar4->setValue(0);
    Chart *charts[5] = {Chart4, Chart5, Chart6, Chart7, Chart8};
    for (int n = 0; n < 5; ++n) {
        charts[n]->clearSeries(n);
        charts[n]->queueReplot();
    }
    Label20->setText(QStringLiteral("T= 0 s."));
    g5abort();
}

void TForm1::TrackBar4Change()
{
    // Both timers are set, whichever is in use; setting the interval does not start an idle one.
    // The clock takes the new value at the next tick.
    Timer4->setInterval(TrackBar4->value());
    Timer5->setInterval(TrackBar4->value());
    Label21->setText(QStringLiteral("%1 ms/p").arg(TrackBar4->value()));
}

void TForm1::UpDown4MouseDown() { Label19->setText(QString::number(UpDown4->position())); }

void TForm1::RadioButton8Click()
{
    // The position goes to mnk alone, so the control is enabled just for the least-squares choice
    // and greyed for the other two.
    UpDown4->setEnabled(false);
    setFontColor(Label17, DisabledCaption);
    setFontColor(Label19, DisabledCaption);
}

void TForm1::RadioButton9Click()
{
    UpDown4->setEnabled(true);
    setFontColor(Label17, Qt::black);
    setFontColor(Label19, Qt::black);
}

void TForm1::RadioButton10Click() { RadioButton8Click(); }

void TForm1::showFiveLabels(QLabel *name, QLabel *max)
{
    // A name "Q" with the maximum "12" gives "Q" and, on the next line, "Q max = 12".
    Messages::info(this, name->text() + QStringLiteral("\n\r") + name->text() + QStringLiteral(" max = ") + max->text());
}

void TForm1::Label7Click() { showFiveLabels(Label6, Label7); }
void TForm1::Label25Click() { showFiveLabels(Label24, Label25); }
void TForm1::Label27Click() { showFiveLabels(Label26, Label27); }
void TForm1::Label29Click() { showFiveLabels(Label28, Label29); }
void TForm1::Label30Click() { showFiveLabels(Label30, Label31); }
