#include "PortraitPage.h"

#include "Chart.h"
#include "Controls.h"
#include "DrawingCoordinator.h"
#include "PageParts.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QTimer>

using namespace PageParts;

namespace {
// The axis names stand in strips of this height above and below the portrait's plot.
constexpr int NameStrip = 28;
} // namespace

PortraitPage::PortraitPage(const Names &n, const Settings &which, const TextTable &table, DrawingCoordinator &drawing,
                           WorkbenchSettings &settings)
    : ChartPage(QString::fromLatin1(n.page)), m_table(table), m_drawing(drawing)
{
    m_portrait = chart(this, n.chart, 1.01);
    m_portrait->setGeometry(0, 0, 795, 600);
    m_portrait->setBottomRange(-1.01, 1.01);
    m_portrait->setAxesThroughZero(true, true);
    addSeries(m_portrait, {{n.series, n.color}}, Chart::SeriesKind::Portrait);
    m_portrait->setZoomSteps(10);
    m_portrait->setZoomPen(QPen(Qt::black, 1, Qt::DotLine));
    m_portrait->setMinimumPlotMargins(QMargins(0, NameStrip, 0, NameStrip));

    m_companion = chart(this, n.companion, 1.01);
    m_companion->setBottomRange(0, 1);
    m_companion->setZoomEnabled(false);
    m_companion->setPanEnabled(false);
    addSeries(m_companion, {{n.redSeries, Red}, {n.blueSeries, Blue}});
    m_companion->hide();

    m_vertical = label(this, n.vertical, QString(), QRect(400, 4, 300, 24));
    m_horizontal = label(this, n.horizontal, QString(), QRect(8, 270, 300, 24));
    m_horizontal->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_red = label(this, n.red, QString(), QRect(520, 20, 300, 24));
    m_blue = label(this, n.blue, QString(), QRect(520, 48, 300, 24));
    setPixelFont(m_vertical, 19);
    setPixelFont(m_horizontal, 19);
    setPixelFont(m_red, 19, Red);
    setPixelFont(m_blue, 19, Blue);

    m_properties = group(this, n.properties, QStringLiteral("Properties"), QRect(510, 84, 170, 92));
    m_fat = check(m_properties, n.fat, QStringLiteral("Fat portait"), QRect(8, 20, 156, 20));
    m_fatRed = check(m_properties, n.fatRed, QStringLiteral("Fat red schedule"), QRect(8, 42, 156, 20));
    m_fatBlue = check(m_properties, n.fatBlue, QStringLiteral("Fat blue schedule"), QRect(8, 64, 156, 20));
    m_properties->hide();

    m_panel = panel(this, 135);
    m_timer = animationTimer(this, n.timer);

    // Zoomed, the chart shows the scale of the range on view; the axis names, which stand for the
    // axes through the middle of the whole portrait, give way to it.
    connect(m_portrait, &Chart::zoomed, this, [this] { showAxisNames(false); });
    connect(m_portrait, &Chart::zoomUndone, this, [this] { showAxisNames(true); });
    connect(m_timer, &QTimer::timeout, this, &PortraitPage::tick);
    connect(m_fatRed, &QCheckBox::toggled, this, [this] { fatCompanion(0); });
    connect(m_fatBlue, &QCheckBox::toggled, this, [this] { fatCompanion(1); });
    bindSettings(settings, which);
}

// What the stored options do to the page: its legend, its companion schedules with their
// properties group (after which the page is laid out again), and the line type, which the
// "Fat portait" box shows and, ticked or not, sets.
void PortraitPage::bindSettings(WorkbenchSettings &settings, const Settings &which)
{
    using LineType = WorkbenchSettings::LineType;
    bindLegend(settings, which.legendChanged, m_portrait);
    connect(&settings, which.companionsChanged, this, [this](bool shown) {
        m_companion->setVisible(shown);
        m_properties->setVisible(shown);
        emit layoutWanted();
    });
    // None leaves the series width as it is. QCheckBox::toggled fires only when the state really
    // changes, so a type that agrees with the box is not written back to the settings, and the
    // round from setting to box to setting comes to rest.
    connect(&settings, which.lineTypeChanged, m_portrait, [this](LineType type) {
        if (type != LineType::None) {
            m_portrait->setSeriesWidth(0, WorkbenchSettings::penWidth(type));
            m_portrait->queueReplot();
        }
        m_fat->setChecked(type == LineType::Fat);
    });
    // The member pointer is copied into the lambda because `which` is a constructor argument that
    // need not outlive construction. With the settings object as context, the connection goes when
    // that object does.
    connect(m_fat, &QCheckBox::toggled, &settings, [&settings, set = which.setLineType](bool fat) {
        (settings.*set)(fat ? LineType::Fat : LineType::Thin);
    });
}

void PortraitPage::bindControls(const Controls &c)
{
    m_controls = c;
    connect(c.stop, &QPushButton::clicked, this, &PortraitPage::togglePause);
    connect(c.abort, &QPushButton::clicked, this, &PortraitPage::abort);
    connect(c.animate, &QCheckBox::toggled, this, &PortraitPage::showAnimation);
    connect(c.lsm, &QRadioButton::toggled, this, [this](bool on) { if (on) chooseLsm(); });
    connect(c.spline, &QRadioButton::toggled, this, [this](bool on) { if (on) chooseSpline(); });
}

void PortraitPage::setDrawingBusy(bool busy) { m_controls.construct->setEnabled(!busy); }

void PortraitPage::tableOpened() { m_controls.construct->setEnabled(true); }

// The portrait beside the panel, or, with the companion schedules shown, a portrait of two thirds of
// the height above them with the red and blue texts, which name those schedules, and the properties
// beside it. The axis names stand in the strips above and below the plot, the vertical one by the
// top of the vertical axis, the horizontal one at the right end of its axis, so that no text covers
// the curve.
void PortraitPage::layOut(QSize size)
{
    const int W = size.width(), H = size.height();
    const int side = std::max(139, fitToCaptions(m_panel) + 4);
    fitToCaptions(m_properties);
    const bool companions = !m_companion->isHidden();
    m_red->setVisible(companions);
    m_blue->setVisible(companions);
    // Beside a portrait over its companions stand the red and blue texts (as long as their labels
    // at most) and the properties.
    const auto textWidth = [](const QLabel *l) {
        return std::min(l->width(), l->fontMetrics().horizontalAdvance(l->text()) + 1);
    };
    const int beside = std::max(m_properties->width() + 10, 20 + std::max(textWidth(m_red), textWidth(m_blue)));
    if (companions) {
        const int h = (H / 3) * 2;
        // As wide as designed where there is room, narrower where the texts beside it need it.
        const int width = std::max(LeastChartWidth, std::min(h + 100, W - side - beside));
        m_portrait->setGeometry(m_portrait->x(), m_portrait->y(), width, h);
        const int h9 = h / 2;
        m_companion->setGeometry(0, H - h9, W, h9);
        m_red->move(m_portrait->x() + m_portrait->width() + 20, m_red->y());
        m_blue->move(m_red->x(), m_blue->y());
        m_properties->move(m_portrait->x() + m_portrait->width() + 10, m_properties->y());
    } else {
        m_portrait->setGeometry(m_portrait->x(), m_portrait->y(), W - side, H);
    }
    m_panel->move(W - side + 2, m_panel->y());
    // The panel at its tallest (Animate ticked); the texts beside a portrait over its companions.
    const Controls &c = m_controls;
    const int tallest = std::max(lowestBottom(m_panel), c.animation->y() + c.animationHeight);
    const int besideTallest = m_properties->y() + m_properties->height();
    keepWholeAt(companions ? QSize(LeastChartWidth + beside + side, std::max(tallest, besideTallest * 3 / 2) + 4)
                           : QSize(LeastChartWidth + side, tallest + 4));
    const QRect portrait = m_portrait->geometry();
    m_vertical->move(portrait.x() + portrait.width() / 2 + 20, portrait.y() + (NameStrip - m_vertical->height()) / 2);
    m_horizontal->move(portrait.x() + portrait.width() - 8 - m_horizontal->width(),
                       portrait.bottom() + 1 - NameStrip + (NameStrip - m_horizontal->height()) / 2);
}

void PortraitPage::companionTextsChanged()
{
    if (!m_companion->isHidden())
        emit layoutWanted();
}

void PortraitPage::clearPortrait()
{
    m_portrait->clearSeries(0);
    m_portrait->setSeriesTitle(0, QStringLiteral(" "));
    m_portrait->queueReplot();
}

Analysis::Smoothing PortraitPage::smoothing() const
{
    // The panel offers two choices, so anything but a ticked LSM button counts as the spline.
    return m_controls.lsm->isChecked() ? Analysis::Smoothing::lsm(m_controls.degree->position())
                                       : Analysis::Smoothing::spline();
}

void PortraitPage::chooseSmoothing(std::optional<Analysis::Smoothing::Kind> kind, int degree)
{
    if (kind == Analysis::Smoothing::Kind::Lsm) {
        m_controls.lsm->setChecked(true);
        m_controls.degree->setPosition(degree);
    } else if (kind == Analysis::Smoothing::Kind::Spline) {
        m_controls.spline->setChecked(true);
    }
}

void PortraitPage::startDrawing(int points, bool spline)
{
    const Controls &c = m_controls;
    m_points = points;
    m_spline = spline;
    if (c.animate->isChecked()) {
        // The list type is spelled out since the pointers differ in class and have only QWidget as
        // their common element type. animationEnded enables these controls again.
        for (QWidget *w : std::initializer_list<QWidget *>{c.lsm, c.spline, c.degree, c.animate})
            w->setEnabled(false);
        c.stop->setEnabled(true);
        c.abort->setEnabled(true);
        m_next = 0;
        m_steps = 0;
        m_timer->setInterval(c.speed->value());
        m_clock.start(c.speed->value());
        m_timer->start();
    } else {
        // The whole curve is drawn before this call returns, so whatever drawPoint reads has to be
        // ready when startDrawing is called.
        for (int i = 0; i < m_points; ++i)
            drawPoint(i);
        m_next = m_points;
        animationEnded();
    }
    m_portrait->queueReplot();
    m_companion->queueReplot();
}

void PortraitPage::tick()
{
    // The slider is read afresh on each tick, which is how a speed changed during the animation
    // takes effect.
    m_timer->setInterval(m_controls.speed->value());
    m_clock.setInterval(m_controls.speed->value());
    const int perStep = m_spline ? 50 : 1;
    // One tick may owe several steps or none. A spline of 120 points takes three steps of 50, 50
    // and 20 points, the bound on m_next cutting the last one short.
    for (int steps = m_clock.due(); steps > 0; --steps) {
        for (int j = 0; j < perStep && m_next < m_points; ++j)
            drawPoint(m_next++);
        m_controls.progress->setValue(progressAfter(m_next, ++m_steps));
        if (m_next >= m_points) {
            // The timer stops before the controls are released, and the break drops steps still
            // owed, so animationEnded runs once per curve. The replot below still shows the last
            // points.
            m_timer->stop();
            animationEnded();
            break;
        }
    }
    m_portrait->queueReplot();
    m_companion->queueReplot();
}

// Does not stop the timer itself: tick and abort do that first, and a curve drawn at once never
// started it. The degree comes back only if LSM is the choice, matching chooseLsm and
// chooseSpline.
void PortraitPage::animationEnded()
{
    const Controls &c = m_controls;
    m_drawing.end(*this);
    c.stop->setEnabled(false);
    c.abort->setEnabled(false);
    c.degree->setEnabled(c.lsm->isChecked());
    c.progress->setValue(0);
    for (QWidget *w : std::initializer_list<QWidget *>{c.animate, c.lsm, c.spline})
        w->setEnabled(true);
}

void PortraitPage::togglePause()
{
    m_controls.stop->setText(m_pause.toggle(*m_timer, m_clock, m_controls.stop->text()));
}

void PortraitPage::abort()
{
    // Stopping first keeps a further tick from adding points to the series cleared below.
    m_timer->stop();
    clearPortrait();
    m_companion->clearSeries(0);
    m_companion->clearSeries(1);
    m_companion->queueReplot();
    for (QLabel *l : {m_vertical, m_horizontal, m_red, m_blue})
        l->clear();
    // The drawing may have been paused when it was aborted, so the button's caption and the pause
    // state go back to their start for the next one.
    m_controls.stop->setText(m_pause.reset(m_controls.stop->text()));
    animationEnded();
}

void PortraitPage::showSpeed()
{
    // Only the text changes here; the timer picks up the new speed at its next tick.
    m_controls.speedText->setText(QStringLiteral("%1 ms/p").arg(m_controls.speed->value()));
}

void PortraitPage::chooseLsm()
{
    m_controls.degree->setEnabled(true);
    setFontColor(m_controls.degreeText, Qt::black);
    setFontColor(m_controls.degreeCaption, Qt::black);
}

void PortraitPage::chooseSpline()
{
    m_controls.degree->setEnabled(false);
    setFontColor(m_controls.degreeText, DisabledCaption);
    setFontColor(m_controls.degreeCaption, DisabledCaption);
}

void PortraitPage::fatCompanion(int series)
{
    m_companion->setSeriesWidth(series, (series == 0 ? m_fatRed : m_fatBlue)->isChecked() ? 2 : 1);
    m_companion->queueReplot();
}

void PortraitPage::showAnimation()
{
    QGroupBox *g = m_controls.animation;
    // The taller height uncovers the controls at the bottom of the group. On PseudoPage 93 cuts
    // off the slider at y = 96 and the progress bar at 122, while 138 shows both.
    g->resize(g->width(), m_controls.animate->isChecked() ? m_controls.animationHeight : m_controls.height);
}

void PortraitPage::showAxisNames(bool shown)
{
    m_vertical->setVisible(shown);
    m_horizontal->setVisible(shown);
}
