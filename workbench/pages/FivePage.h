// Page "5 Schedules": up to five columns animated together in five stacked charts, each with the
// column's name and maximum beside it.
#pragma once

#include "AnimationClock.h"
#include "ChartPage.h"
#include "Pause.h"

#include <array>
#include <cstdint>

class FivePage final : public ChartPage {
    Q_OBJECT
public:
    // `columnNames` feeds the five column lists of `table`'s columns (its first item is empty: no
    // column); `captionWatcher` hears of captions that change (see watchCaptions).
    FivePage(const TextTable &table, QAbstractItemModel *columnNames, DrawingCoordinator &drawing,
             WorkbenchSettings &settings, QObject *captionWatcher);

    void abortDrawing() override { Button11Click(); }
    void setDrawingBusy(bool busy) override;
    void tableOpened() override;
    void layOut(QSize size) override;

    // The left edge of the charts: 204 beside the name and maximum labels, 139 over them.
    int chartsLeft() const { return m_chartsLeft; }
    void setChartsLeft(int left) { m_chartsLeft = left; }

    std::array<QComboBox *, 5> columnLists() const { return {ComboBox5, ComboBox6, ComboBox7, ComboBox8, ComboBox9}; }

    Chart *Chart4 = nullptr, *Chart5 = nullptr, *Chart6 = nullptr, *Chart7 = nullptr, *Chart8 = nullptr;
    QComboBox *ComboBox5 = nullptr, *ComboBox6 = nullptr, *ComboBox7 = nullptr, *ComboBox8 = nullptr,
              *ComboBox9 = nullptr;
    QGroupBox *GroupBox8 = nullptr, *GroupBox9 = nullptr;
    QRadioButton *RadioButton8 = nullptr, *RadioButton9 = nullptr, *RadioButton10 = nullptr;
    QPushButton *Button9 = nullptr, *Button10 = nullptr, *Button11 = nullptr;
    QLabel *Label17 = nullptr, *Label19 = nullptr, *Label18 = nullptr, *Label21 = nullptr, *Label20 = nullptr;
    UpDown *UpDown4 = nullptr;
    QSlider *TrackBar4 = nullptr;
    QProgressBar *ProgressBar4 = nullptr;
    QLabel *Label6 = nullptr, *Label7 = nullptr, *Label24 = nullptr, *Label25 = nullptr, *Label26 = nullptr,
           *Label27 = nullptr, *Label28 = nullptr, *Label29 = nullptr, *Label30 = nullptr, *Label31 = nullptr;
    // Values at the rate of the table (Timer4) or of the splines, 50 points a tick (Timer5).
    QTimer *Timer4 = nullptr, *Timer5 = nullptr;
    // The panel of controls at the page's left.
    QWidget *FivePanel = nullptr;

    void Button9Click();
    void Timer4Timer();
    void Timer5Timer();
    // The animation of `timer` drew its last point or was ended: the choices are usable again.
    void endAnimation(QTimer *timer);
    // Empties the names and maxima of the five curves.
    void clearCurveLabels();
    void Button10Click();
    void Button11Click();
    void TrackBar4Change();
    void RadioButton8Click();
    void RadioButton9Click();
    void RadioButton10Click();
    void Label7Click();
    void Label25Click();
    void Label27Click();
    void Label29Click();
    void Label30Click();

private:
    void appendFivePoint(std::size_t k);
    void showFiveLabels(QLabel *name, QLabel *max);
    std::array<Chart *, 5> charts() const { return {Chart4, Chart5, Chart6, Chart7, Chart8}; }
    QTimer *runningTimer() const { return m_splineMode ? Timer5 : Timer4; }

    const TextTable &m_table;
    DrawingCoordinator &m_drawing;
    AnimationClock m_clock;
    int m_chartsLeft = 204;
    // The five curves, the range each is drawn in, and which charts draw.
    std::array<Analysis::Curve, 5> m_curves;
    std::array<double, 5> m_max{}, m_min{};
    std::array<bool, 5> m_inUse{};
    // Ticks of the animation (the longest curve's length), the next point, and whether it is paused.
    int m_length = 0;
    int m_point = 0;
    bool m_splineMode = false;
    Pause m_pause;
};
