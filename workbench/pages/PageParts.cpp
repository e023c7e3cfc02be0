#include "PageParts.h"

#include "ChartPage.h"
#include "Controls.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QTimer>

namespace PageParts {

QLabel *label(QWidget *parent, const char *name, const QString &text, QRect geometry)
{
    auto *l = named(new QLabel(text, parent), name);
    l->setGeometry(geometry);
    return l;
}

QPushButton *button(QWidget *parent, const char *name, const QString &text, QRect geometry, bool enabled)
{
    auto *b = named(new QPushButton(text, parent), name);
    b->setGeometry(geometry);
    b->setEnabled(enabled);
    return b;
}

QCheckBox *check(QWidget *parent, const char *name, const QString &text, QRect geometry)
{
    auto *c = named(new QCheckBox(text, parent), name);
    c->setGeometry(geometry);
    return c;
}

QRadioButton *radio(QWidget *parent, const char *name, const QString &text, QRect geometry, bool checked)
{
    auto *r = named(new QRadioButton(text, parent), name);
    r->setGeometry(geometry);
    r->setChecked(checked);
    return r;
}

QGroupBox *group(QWidget *parent, const char *name, const QString &title, QRect geometry)
{
    auto *g = named(new QGroupBox(title, parent), name);
    g->setGeometry(geometry);
    return g;
}

QComboBox *columnList(QWidget *parent, const char *name, QAbstractItemModel *model, QRect geometry)
{
    auto *c = named(new QComboBox(parent), name);
    c->setGeometry(geometry);
    // Lists of many thousand columns: size by a fixed length instead of measuring every item.
    c->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    c->setMinimumContentsLength(8);
    c->setMaxVisibleItems(20);
    c->setModel(model);
    return c;
}

QSlider *trackBar(QWidget *parent, const char *name, QRect geometry)
{
    auto *t = named(new QSlider(Qt::Horizontal, parent), name);
    t->setRange(1, 100);
    t->setValue(50);
    t->setTickPosition(QSlider::NoTicks);
    t->setGeometry(geometry);
    return t;
}

QProgressBar *progressBar(QWidget *parent, const char *name, QRect geometry)
{
    auto *p = named(new QProgressBar(parent), name);
    p->setTextVisible(false);
    p->setRange(0, 100);
    p->setValue(0);
    p->setGeometry(geometry);
    return p;
}

UpDown *upDown(QWidget *parent, const char *name, QPoint at)
{
    auto *u = new UpDown(QString::fromLatin1(name), 1, 10, 7, parent);
    u->setAccessibleName(QStringLiteral("LSM degree"));
    u->move(at);
    return u;
}

QTimer *animationTimer(QObject *parent, const char *name)
{
    auto *t = named(new QTimer(parent), name);
    t->setInterval(0);
    return t;
}

void setPixelFont(QLabel *l, int pixels, QColor color)
{
    QFont f = l->font();
    f.setPixelSize(pixels);
    l->setFont(f);
    if (color.isValid()) {
        QPalette p = l->palette();
        p.setColor(QPalette::WindowText, color);
        l->setPalette(p);
    }
}

QWidget *panel(QWidget *page, int width)
{
    auto *p = new QWidget(page);
    p->setGeometry(0, 0, width, 700);
    return p;
}

Chart *chart(QWidget *parent, const char *name, double bound)
{
    auto *c = new Chart(QString::fromLatin1(name), parent);
    c->setLeftRange(-bound, bound);
    c->setAxisLabelsVisible(false);
    return c;
}

void addSeries(Chart *c, std::initializer_list<std::pair<const char *, QColor>> series, Chart::SeriesKind kind)
{
    for (const auto &[name, color] : series) {
        const int i = c->addSeries(color, kind);
        c->series(i)->setObjectName(QString::fromLatin1(name));
    }
}

void portraitCharts(QWidget *page, const PortraitNames &n, const PortraitControls &c)
{
    Chart *portrait = *c.chart = chart(page, n.chart, 1.01);
    portrait->setGeometry(0, 0, 795, 600);
    portrait->setBottomRange(-1.01, 1.01);
    portrait->setAxesThroughMiddle(true, true);
    addSeries(portrait, {{n.series, n.color}}, Chart::SeriesKind::Portrait);

    portrait->setZoomSteps(10);
    portrait->setZoomPen(QPen(Qt::black, 1, Qt::DotLine));

    Chart *companion = *c.companion = chart(page, n.companion, 1.01);
    companion->setBottomRange(0, 1);
    companion->setZoomEnabled(false);
    companion->setPanEnabled(false);
    addSeries(companion, {{n.redSeries, Red}, {n.blueSeries, Blue}});
    companion->hide();

    *c.vertical = label(page, n.vertical, QString(), QRect(400, 4, 300, 24));
    *c.horizontal = label(page, n.horizontal, QString(), QRect(8, 270, 300, 24));
    *c.red = label(page, n.red, QString(), QRect(520, 20, 300, 24));
    *c.blue = label(page, n.blue, QString(), QRect(520, 48, 300, 24));
    setPixelFont(*c.vertical, 19);
    setPixelFont(*c.horizontal, 19);
    setPixelFont(*c.red, 19, Red);
    setPixelFont(*c.blue, 19, Blue);

    QGroupBox *g = *c.properties = group(page, n.properties, QStringLiteral("Properties"), QRect(510, 84, 170, 92));
    *c.fat = check(g, n.fat, QStringLiteral("Fat portait"), QRect(8, 20, 156, 20));
    *c.fatRed = check(g, n.fatRed, QStringLiteral("Fat red schedule"), QRect(8, 42, 156, 20));
    *c.fatBlue = check(g, n.fatBlue, QStringLiteral("Fat blue schedule"), QRect(8, 64, 156, 20));
    g->hide();
}

void layOutPortrait(QSize size, Chart *chart, Chart *companion, QLabel *red, QLabel *blue, QGroupBox *properties,
                    QWidget *panel)
{
    const int W = size.width(), H = size.height();
    const int side = std::max(139, fitToCaptions(panel) + 4);
    fitToCaptions(properties);
    if (!companion->isHidden()) {
        const int h = (H / 3) * 2;
        chart->setGeometry(chart->x(), chart->y(), h + 100, h);
        const int h9 = h / 2;
        companion->setGeometry(0, H - h9, W, h9);
        red->move(chart->x() + chart->width() + 20, red->y());
        blue->move(red->x(), blue->y());
        properties->move(chart->x() + chart->width() + 10, properties->y());
    } else {
        chart->setGeometry(chart->x(), chart->y(), W - side, H);
    }
    panel->move(W - side + 2, panel->y());
}

void bindLegend(WorkbenchSettings &settings, void (WorkbenchSettings::*legendChanged)(bool), Chart *chart)
{
    QObject::connect(&settings, legendChanged, chart, [chart](bool shown) {
        chart->setLegendVisible(shown);
        chart->queueReplot();
    });
}

void bindPortrait(ChartPage &page, WorkbenchSettings &settings, const PortraitBinding &b)
{
    using LineType = WorkbenchSettings::LineType;
    bindLegend(settings, b.legendChanged, b.chart);
    QObject::connect(&settings, b.companionsChanged, &page, [&page, b](bool shown) {
        b.companion->setVisible(shown);
        b.properties->setVisible(shown);
        emit page.layoutWanted();
    });
    QObject::connect(&settings, b.lineTypeChanged, b.chart, [b](LineType type) {
        if (type != LineType::None) {
            b.chart->setSeriesWidth(0, WorkbenchSettings::penWidth(type));
            b.chart->queueReplot();
        }
        b.fat->setChecked(type == LineType::Fat);
    });
    QObject::connect(b.fat, &QCheckBox::toggled, &settings, [&settings, b](bool fat) {
        (settings.*b.setLineType)(fat ? LineType::Fat : LineType::Thin);
    });
}

} // namespace PageParts
