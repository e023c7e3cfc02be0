// Page "Pseudo-phase portait": one smoothed column against another, point by point, with the two
// curves as companion schedules below.
#pragma once

#include "AnimationClock.h"
#include "ChartPage.h"
#include "Pause.h"
#include "project/ProjectCanvas.h"


class DrawingCoordinator;
class QAbstractItemModel;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QSlider;
class QTimer;
class UpDown;
class WorkbenchSettings;

class PseudoPage final : public ChartPage {
    Q_OBJECT
public:
    // `columnNames` feeds the two column lists of `table`'s columns; `captionWatcher` hears of
    // captions that change (see watchCaptions).
    PseudoPage(const TextTable &table, QAbstractItemModel *columnNames, DrawingCoordinator &drawing,
               WorkbenchSettings &settings, QObject *captionWatcher);

    void abortDrawing() override { Button7Click(); }
    void setDrawingBusy(bool busy) override;
    void layOut(QSize size) override;
    Chart *pictureChart() const override { return Chart3; }
    QString pictureSuffix() const override { return QStringLiteral("-Pseudo-phase portait"); }

    // Empties the portrait and its title (the axis names stay).
    void clearPortrait();

    Chart *Chart3 = nullptr, *Chart10 = nullptr;
    QLabel *Label9 = nullptr, *Label10 = nullptr, *Label8 = nullptr, *Label15 = nullptr, *Label16 = nullptr,
           *Label22 = nullptr, *Label23 = nullptr, *Label34 = nullptr, *Label35 = nullptr;
    QComboBox *ComboBox3 = nullptr, *ComboBox4 = nullptr;
    QGroupBox *GroupBox7 = nullptr, *GroupBox4 = nullptr, *GroupBox11 = nullptr;
    QRadioButton *RadioButton6 = nullptr, *RadioButton7 = nullptr;
    QPushButton *Button6 = nullptr, *Button7 = nullptr, *Button8 = nullptr;
    UpDown *UpDown1 = nullptr;
    QCheckBox *CheckBox3 = nullptr, *CheckBox8 = nullptr, *CheckBox9 = nullptr, *CheckBox10 = nullptr;
    QSlider *TrackBar3 = nullptr;
    QProgressBar *ProgressBar3 = nullptr;
    QTimer *Timer3 = nullptr;
    QWidget *PseudoPanel = nullptr;

    void Button6Click() { construct(); }
    // Construct as the button does; returns the message shown when no portrait could be drawn.
    QString construct();
    // A project's portrait: the choice is set as a user would set it, and Construct pressed.
    DrawOutcome draw(const PseudoChoice &choice);
    // A project without a portrait: both lists show their first column of values.
    void showFirstColumns();
    void Timer3Timer();
    void timerend2();
    void Button8Click();
    void Button7Click();
    void TrackBar3Change();
    void UpDown1MouseDown();
    void CheckBox3Click();
    void RadioButton6Click();
    void RadioButton7Click();
    void CheckBox9Click();
    void CheckBox10Click();
    void Chart3Zoom();
    void Chart3UndoZoom();

signals:
    // A portrait stands on the chart (or is being animated): the choices it was drawn from.
    void portraitDrawn(const PseudoChoice &choice);

private:
    void drawPseudoPoint(int k);

    const TextTable &m_table;
    DrawingCoordinator &m_drawing;
    AnimationClock m_clock;
    Pause m_pause;
    // The two curves and their ranges on the companion schedules.
    Analysis::Curve m_xCurve, m_yCurve;
    double m_xMax = 0, m_xMin = 0, m_yMax = 0, m_yMin = 0;
    // Points of the portrait (the common length of the two curves) and the next one to draw.
    int m_points = 0;
    int m_point = 0;
    bool m_spline = false;
};
