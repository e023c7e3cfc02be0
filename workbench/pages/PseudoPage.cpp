/*
 * Builds the controls of a page that plots one smoothed column against another, and turns the
 * chosen pair into a portrait. Construction claims the drawing coordinator, reads both columns
 * into curves held as members, resets the charts and texts, and then hands a point count to the
 * base class. The base class calls drawPoint for each index, either in one loop or from timer
 * ticks, so the curves and their ranges must stay unchanged until the last point. Refused columns
 * release the coordinator at once; otherwise the base class does so when drawing finishes or is
 * aborted.
 */
#include "PseudoPage.h"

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

using namespace PageParts;

PseudoPage::PseudoPage(const TextTable &table, QAbstractItemModel *columnNames, DrawingCoordinator &drawing,
                       WorkbenchSettings &settings, QObject *captionWatcher)
    : PortraitPage({"TabSheet4", "Chart3", "LineSeries1", QColor(64, 0, 0), "Chart10", "LineSeries33", "LineSeries34",
                    "Label22", "Label23", "Label34", "Label35", "GroupBox11", "CheckBox8", "CheckBox9", "CheckBox10",
                    "Timer3"},
                   {&WorkbenchSettings::pseudoLegendChanged, &WorkbenchSettings::pseudoCompanionsChanged,
                    &WorkbenchSettings::pseudoLineTypeChanged, &WorkbenchSettings::setPseudoLineType},
                   table, drawing, settings)
{
    QWidget *p = m_panel;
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
    showPosition(UpDown1, Label15);
    CheckBox3 = check(GroupBox4, "CheckBox3", QStringLiteral("Animate"), QRect(6, 74, 120, 18));
    // The slider starts at y 96, below the group's folded height of 93, so it stays clipped until
    // Animate makes the group 138 high; the progress bar then ends at 134.
    TrackBar3 = trackBar(GroupBox4, "TrackBar3", QRect(4, 96, 70, 22));
    Label16 = label(GroupBox4, "Label16", QStringLiteral("50 ms/p"), QRect(76, 97, 58, 20));
    ProgressBar3 = progressBar(GroupBox4, "ProgressBar3", QRect(6, 122, 123, 12));
    watchCaptions(m_panel, captionWatcher);
    watchCaptions(m_properties, captionWatcher);

    // The initializer fills Controls by position, so its order must follow the struct: stop comes
    // before abort, the folded height 93 before the animated 138, and the degree's number before
    // its caption.
    bindControls({Button6, Button8, Button7, CheckBox3, GroupBox4, 93, 138, TrackBar3, Label16, ProgressBar3,
                  RadioButton6, RadioButton7, UpDown1, Label15, Label8});
    // Only Construct and the speed slider are connected here; bindControls has already connected
    // stop, abort, Animate and the smoothing buttons, and a second connection would run their
    // handlers twice.
    connect(Button6, &QPushButton::clicked, this, &PseudoPage::Button6Click);
    connect(TrackBar3, &QSlider::valueChanged, this, &PseudoPage::TrackBar3Change);
}

DrawOutcome PseudoPage::draw(const PseudoChoice &c)
{
    // Both lists show the same model, so the count of one bounds both indices: with 3 entries, 0
    // to 2 pass while -1 and 3 are refused. The check precedes any change to the lists, so a
    // refused pair leaves the panel alone.
    auto exists = [this](int index) { return index >= 0 && index < ComboBox3->count(); };
    if (!exists(c.xColumn) || !exists(c.yColumn))
        return DrawOutcome::refused(
            QStringLiteral("columns %1 and %2 are not both in the table").arg(c.xColumn).arg(c.yColumn));
    ComboBox3->setCurrentIndex(c.xColumn);
    ComboBox4->setCurrentIndex(c.yColumn);
    chooseSmoothing(c.smoothing, c.degree);
    const QString why = construct();
    return why.isEmpty() ? DrawOutcome::done() : DrawOutcome::refused(why);
}

void PseudoPage::showFirstColumns()
{
    // Index 1 is the second entry, so entry 0 is passed over; a list with fewer than two entries
    // keeps its selection.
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
    const Analysis::Smoothing choice = smoothing();
    // Notes from both reads gather here and are told only once both columns are accepted; a
    // refusal returns its own text instead.
    QStringList notes;
    const Analysis::Outcome<Analysis::Column> x =
        readCurve(m_table, ComboBox3->currentIndex(), choice, m_xCurve, &notes);
    if (!x) {
        m_drawing.end(*this);
        return x.refusal().text;
    }
    const Analysis::Outcome<Analysis::Column> y =
        readCurve(m_table, ComboBox4->currentIndex(), choice, m_yCurve, &notes);
    if (!y) {
        m_drawing.end(*this);
        return y.refusal().text;
    }
    tellNotes(notes);

    // The title names Y first: X column A and Y column B give "B (A)".
    m_portrait->setSeriesTitle(0, yText + QStringLiteral(" (") + xText + u')');
    m_companion->clearSeries(0);
    m_companion->clearSeries(1);
    m_portrait->clearSeries(0);
    m_portrait->undoZoom();

    // The text quotes the maximum of the column readCurve returns, whereas m_xMax and m_xMin come
    // from the curve it fills and scale the companion schedule. They are members because ticks
    // still need them after construct has returned.
    m_red->setText(xText + QStringLiteral(" max= ") + NumberText::general(Maxm(x->values.data(), x->count())));
    m_xMax = Maxm(m_xCurve.values.data(), m_xCurve.count);
    m_xMin = Mina(m_xCurve.values.data(), m_xCurve.count);
    m_blue->setText(yText + QStringLiteral(" max= ") + NumberText::general(Maxm(y->values.data(), y->count())));
    m_yMax = Maxm(m_yCurve.values.data(), m_yCurve.count);
    m_yMin = Mina(m_yCurve.values.data(), m_yCurve.count);
    // Called after both texts are set, because the layout measures their widths to decide how much
    // room the portrait leaves them.
    companionTextsChanged();

    const QString suffix = lsm ? QStringLiteral("-LSM") : QStringLiteral("-Spline");
    m_horizontal->setText(xText + suffix);
    m_vertical->setText(yText + suffix);
    // The companion schedules and the progress are sized by the Y column.
    m_companion->setBottomMaximum(m_yCurve.count);
    ProgressBar3->setMaximum(y->count());
    ProgressBar3->setValue(0);
    // The curve has as many points as the shorter of the two columns gives.
    startDrawing(std::min(m_xCurve.count, m_yCurve.count), !lsm);
    // Without animation all points are on the chart by now; with it, the timer has only just
    // started. The degree is passed on for a spline too.
    emit portraitDrawn({ComboBox3->currentIndex(), ComboBox4->currentIndex(),
                        lsm ? SmoothingKind::Lsm : SmoothingKind::Spline, UpDown1->position()});
    return {};
}

// Takes the same index from both curves, which is why startDrawing gets the smaller count. The
// portrait scales each value by its curve's maximum, the schedules by minimum and maximum. A
// hidden companion chart is given no points.
void PseudoPage::drawPoint(int k)
{
    const auto i = std::uint16_t(k);
    const double *x = m_xCurve.values.data(), *y = m_yCurve.values.data();
    m_portrait->addPoint(0, Normir(x, i, m_xCurve.max), Normir(y, i, m_yCurve.max));
    if (!m_companion->isHidden()) {
        m_companion->appendValue(0, NormirMM(x, i, m_xMax, m_xMin));
        m_companion->appendValue(1, NormirMM(y, i, m_yMax, m_yMin));
    }
}

// Only the text changes here, since the base class reads the slider again on every tick.
void PseudoPage::TrackBar3Change() { showSpeed(); }
