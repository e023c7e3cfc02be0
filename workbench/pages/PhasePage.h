// Page "Phase portrait": a smoothed column against its own derivative, with the two curves as
// companion schedules below.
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

class PhasePage final : public ChartPage {
    Q_OBJECT
public:
    // `columnNames` feeds the column list of `table`'s columns; `captionWatcher` hears of captions
    // that change (see watchCaptions).
    PhasePage(const TextTable &table, QAbstractItemModel *columnNames, DrawingCoordinator &drawing,
              WorkbenchSettings &settings, QObject *captionWatcher);

    void abortDrawing() override { Button4Click(); }
    void setDrawingBusy(bool busy) override;
    void layOut(QSize size) override;
    Chart *pictureChart() const override { return Chart2; }
    QString pictureSuffix() const override { return QStringLiteral("-Phase portait"); }

    // Empties the portrait, its title and its axis names.
    void clearPortrait();

    Chart *Chart2 = nullptr, *Chart9 = nullptr;
    QComboBox *ComboBox2 = nullptr;
    QGroupBox *GroupBox6 = nullptr, *GroupBox1 = nullptr, *GroupBox10 = nullptr;
    QRadioButton *RadioButton4 = nullptr, *RadioButton5 = nullptr;
    QLabel *Label3 = nullptr, *Label13 = nullptr, *Label14 = nullptr, *Label1 = nullptr, *Label2 = nullptr,
           *Label32 = nullptr, *Label33 = nullptr;
    UpDown *UpDown3 = nullptr;
    QPushButton *Button5 = nullptr, *Button3 = nullptr, *Button4 = nullptr;
    QCheckBox *CheckBox2 = nullptr, *CheckBox4 = nullptr, *CheckBox6 = nullptr, *CheckBox7 = nullptr;
    QSlider *TrackBar2 = nullptr;
    QProgressBar *ProgressBar2 = nullptr;
    QTimer *Timer2 = nullptr;
    QWidget *PhasePanel = nullptr;

    void Button5Click() { construct(); }
    // Construct as the button does; returns the message shown when no portrait could be drawn.
    QString construct();
    // A project's portrait: the choice is set as a user would set it, and Construct pressed.
    DrawOutcome draw(const PhaseChoice &choice);
    // A project without a portrait: the list shows its first column of values.
    void showFirstColumn();
    void Timer2Timer();
    void Button3Click();
    void Button4Click();
    void TrackBar2Change();
    void UpDown3MouseDown();
    void CheckBox2Click();
    void CheckBox6Click();
    void CheckBox7Click();
    void RadioButton4Click();
    void RadioButton5Click();
    void Chart2Zoom();
    void Chart2UndoZoom();

signals:
    // A portrait stands on the chart (or is being animated): the choices it was drawn from.
    void portraitDrawn(const PhaseChoice &choice);

private:
    void drawPhaseSample(int i);
    // The animation drew its last sample: the page's controls are usable again.
    void animationEnded();

    const TextTable &m_table;
    DrawingCoordinator &m_drawing;
    AnimationClock m_clock;
    Pause m_pause;
    // The curve and its derivative, and their ranges on the companion schedules.
    Analysis::Curve m_curve;
    double m_valuesMax = 0, m_valuesMin = 0, m_derivativeMax = 0, m_derivativeMin = 0;
    int m_samples = 0;
    int m_sample = 0;
    bool m_spline = false;
};
