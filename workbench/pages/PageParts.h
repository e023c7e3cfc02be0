// The parts the chart pages are built from: named controls in their design state, charts with
// fixed axes, and the colours of their series.
#pragma once

#include "Chart.h"
#include "PageControls.h"
#include "settings/WorkbenchSettings.h"

#include <QColor>
#include <QRect>
#include <QSize>
#include <QString>
#include <initializer_list>
#include <utility>

class QWidget;

namespace PageParts {

inline const QColor Red(255, 0, 0), Orange(255, 128, 0), Green(0, 128, 0), Black(0, 0, 0), Blue(0, 0, 255),
    Fuchsia(255, 0, 255), Maroon(128, 0, 0);

template <class W> W *named(W *widget, const char *name)
{
    widget->setObjectName(QString::fromLatin1(name));
    return widget;
}

QLabel *label(QWidget *parent, const char *name, const QString &text, QRect geometry);
QPushButton *button(QWidget *parent, const char *name, const QString &text, QRect geometry, bool enabled);
QCheckBox *check(QWidget *parent, const char *name, const QString &text, QRect geometry);
QRadioButton *radio(QWidget *parent, const char *name, const QString &text, QRect geometry, bool checked = false);
QGroupBox *group(QWidget *parent, const char *name, const QString &title, QRect geometry);
// The lists of column names share one model of many thousand names: sized by a fixed length.
QComboBox *columnList(QWidget *parent, const char *name, QAbstractItemModel *model, QRect geometry);
// The speed of an animation, 1 .. 100 ms per point, 50 at start; assistive tools call it
// "Animation speed".
QSlider *trackBar(QWidget *parent, const char *name, QRect geometry);
QProgressBar *progressBar(QWidget *parent, const char *name, QRect geometry);
// The LSM degree, 1 .. 10, 7 at start.
UpDown *upDown(QWidget *parent, const char *name, QPoint at);
// `label` shows the position of `upDown` and follows it however it is set (the arrows, code, the
// `position` property, an assistive tool).
void showPosition(UpDown *upDown, QLabel *label);
// The timer of an animation: it ticks as often as it can; the page's clock says how far to draw.
QTimer *animationTimer(QObject *parent, const char *name);
void setPixelFont(QLabel *l, int pixels, QColor color = QColor());
// The unnamed panel of controls beside a page's charts.
QWidget *panel(QWidget *page, int width);
// A chart whose plotted values all lie within -bound .. bound: fixed axes, no axis labels.
Chart *chart(QWidget *parent, const char *name, double bound);
void addSeries(Chart *c, std::initializer_list<std::pair<const char *, QColor>> series,
               Chart::SeriesKind kind = Chart::SeriesKind::Line);

// The legend of `chart` follows a setting.
void bindLegend(WorkbenchSettings &settings, void (WorkbenchSettings::*legendChanged)(bool), Chart *chart);

} // namespace PageParts
