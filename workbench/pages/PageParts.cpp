/*
 * Builds the controls and charts of the pages in their starting state, and keeps two displays in
 * step with the object they follow. The factory functions create a widget under the given parent
 * and return a plain pointer; the Qt parent owns the widget and deletes it. The connections made
 * by showPosition() and bindLegend() have the updated widget as their context, so they end when
 * that widget is destroyed.
 */
#include "PageParts.h"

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

namespace {

// A control of text `text` placed at `geometry` in `parent`.
template <class W> W *placed(const char *name, const QString &text, QWidget *parent, QRect geometry)
{
    // Fits only widget classes whose constructor takes a text and then a parent. QComboBox,
    // QSlider and QProgressBar have no such constructor, so their factories below call named()
    // themselves.
    auto *w = named(new W(text, parent), name);
    w->setGeometry(geometry);
    return w;
}

} // namespace

QLabel *label(QWidget *parent, const char *name, const QString &text, QRect geometry)
{
    return placed<QLabel>(name, text, parent, geometry);
}

QPushButton *button(QWidget *parent, const char *name, const QString &text, QRect geometry, bool enabled)
{
    auto *b = placed<QPushButton>(name, text, parent, geometry);
    b->setEnabled(enabled);
    return b;
}

QCheckBox *check(QWidget *parent, const char *name, const QString &text, QRect geometry)
{
    return placed<QCheckBox>(name, text, parent, geometry);
}

QRadioButton *radio(QWidget *parent, const char *name, const QString &text, QRect geometry, bool checked)
{
    auto *r = placed<QRadioButton>(name, text, parent, geometry);
    // Radio buttons under one parent exclude each other by default, so checking this one clears a
    // sibling that was checked before.
    r->setChecked(checked);
    return r;
}

QGroupBox *group(QWidget *parent, const char *name, const QString &title, QRect geometry)
{
    return placed<QGroupBox>(name, title, parent, geometry);
}

QComboBox *columnList(QWidget *parent, const char *name, QAbstractItemModel *model, QRect geometry)
{
    auto *c = named(new QComboBox(parent), name);
    c->setGeometry(geometry);
    // Lists of many thousand columns: size by a fixed length instead of measuring every item.
    c->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    c->setMinimumContentsLength(8);
    c->setMaxVisibleItems(20);
    // A combo box does not take ownership of the model set on it. Several lists can therefore show
    // the same names while each keeps its own current index.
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
    t->setAccessibleName(QStringLiteral("Animation speed"));
    t->setAccessibleDescription(QStringLiteral("milliseconds per point"));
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

void showPosition(UpDown *upDown, QLabel *label)
{
    // The signal reports later changes only, so the starting position has to be written once here.
    label->setText(QString::number(upDown->position()));
    QObject::connect(upDown, &UpDown::positionChanged, label,
                     [label](int position) { label->setText(QString::number(position)); });
}

QTimer *animationTimer(QObject *parent, const char *name)
{
    auto *t = named(new QTimer(parent), name);
    // With an interval of 0 the timer fires each time the event loop has worked off its pending
    // events.
    t->setInterval(0);
    return t;
}

void setPixelFont(QLabel *l, int pixels, QColor color)
{
    QFont f = l->font();
    f.setPixelSize(pixels);
    l->setFont(f);
    // The default argument is an invalid colour: the font size changes and the palette stays as it
    // is.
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
        // The series is looked up by the index just returned, so naming also works on a chart that
        // already holds series.
        c->series(i)->setObjectName(QString::fromLatin1(name));
    }
}

void bindLegend(WorkbenchSettings &settings, void (WorkbenchSettings::*legendChanged)(bool), Chart *chart)
{
    // Only changes arrive here; until the first one the legend keeps the visibility it already
    // has.
    QObject::connect(&settings, legendChanged, chart, [chart](bool shown) {
        chart->setLegendVisible(shown);
        chart->queueReplot();
    });
}

} // namespace PageParts
