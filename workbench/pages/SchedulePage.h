// Page "Schedule": a column drawn as a curve of value against sample number, up to six curves on one
// chart, at once or animated; Undo, Redo and Clear act on its curves.
#pragma once

#include "AnimationClock.h"
#include "ChartPage.h"
#include "Pause.h"
#include "project/ProjectCanvas.h"

#include <cstdint>
#include <vector>

class QAction;
class QMenu;

class SchedulePage final : public ChartPage {
    Q_OBJECT
public:
    // The main window's actions and chart menu that act on this page.
    struct Actions {
        QAction *clear, *abort, *pause, *undo, *redo;
        QMenu *chartMenu;
    };
    // `columnNames` feeds the column list of `table`'s columns; `captionWatcher` hears of captions
    // that change (see watchCaptions).
    SchedulePage(const TextTable &table, QAbstractItemModel *columnNames, DrawingCoordinator &drawing,
                 WorkbenchSettings &settings, const Actions &actions, QObject *captionWatcher);

    void abortDrawing() override { AbortActionExecute(); }
    void setDrawingBusy(bool busy) override;
    // Construct is usable while fewer than six curves stand on the chart.
    void tableOpened() override;
    void layOut(QSize size) override;
    Chart *pictureChart() const override { return Chart1; }

    // The curves standing on the chart (at most six).
    std::uint8_t curveCount() const { return m_curveCount; }
    // Clear: every curve standing on the chart leaves it, and the curves' info with them.
    void clearCurves();

    Chart *Chart1 = nullptr;
    QComboBox *ComboBox1 = nullptr;
    QGroupBox *GroupBox5 = nullptr, *GroupBox2 = nullptr, *GroupBox3 = nullptr;
    QRadioButton *RadioButton1 = nullptr, *RadioButton2 = nullptr, *RadioButton3 = nullptr;
    UpDown *UpDown2 = nullptr;
    QLabel *Label11 = nullptr, *Label12 = nullptr, *Label4 = nullptr, *Label5 = nullptr;
    QCheckBox *CheckBox5 = nullptr, *CheckBox1 = nullptr;
    QPushButton *consGraph = nullptr, *BClear = nullptr, *Button1 = nullptr, *BStartStop = nullptr;
    QSlider *TrackBar1 = nullptr;
    QProgressBar *ProgressBar1 = nullptr;
    QTimer *Timer1 = nullptr;
    QWidget *SchedulePanel = nullptr;

    void consGraphClick() { construct(); }
    // Construct as the button does; returns the message shown when no curve could be drawn (empty
    // when the curve stands on the chart or is being animated).
    QString construct();
    // A project's curve: the choice is set as a user would set it, and Construct pressed.
    DrawOutcome draw(const ScheduleChoice &choice);
    // Draws the chosen curve at once, or starts its animation when Animate is ticked.
    void drawCurve();
    void Timer1Timer();
    // The animation drew its last point or was ended: the page's controls are usable again.
    void endAnimation();
    void AbortActionExecute();
    void SSActionExecute();
    void TrackBar1Change();
    void CheckBox1Click();
    void RadioButton1Click();
    void RadioButton2Click();
    void RadioButton3Click();
    void UndoActionExecute();
    void RedoActionExecute();

signals:
    // A curve stands on the chart: its record for the project.
    void curveDrawn(const ScheduleChoice &record);
    // A Construct drew or began to draw a curve.
    void constructed();

private:
    // How much lower the info box stands while Animate is ticked (below the speed and the progress).
    static constexpr int InfoDropWhileAnimated = 48;
    void enableScheduleChoices();
    // Sets the controls to `choice` as a user would: the smoothing (one of an unknown kind leaves
    // the page's own), the LSM degree, the Derivative box and, when in the table, the column.
    void showChoice(const ScheduleChoice &choice);
    void drawSchedulePoint(int k);
    // The curve being drawn stands on the chart: it takes its series and its record goes out.
    void scheduleCurveDrawn();

    const TextTable &m_table;
    DrawingCoordinator &m_drawing;
    Actions m_actions;
    std::uint8_t m_curveCount = 0;
    AnimationClock m_clock;
    Pause m_pause;
    // The curve being drawn: the smoothed column, which of its arrays is drawn and at what scale,
    // its length and kind, the next point and its record.
    Analysis::Curve m_curve;
    const std::vector<double> *m_drawn = nullptr;
    double m_scale = 0;
    int m_points = 0;
    int m_point = 0;
    bool m_spline = false;
    std::optional<ScheduleChoice> m_record;
    // The choices of the last Construct that read its column, for Redo.
    std::optional<ScheduleChoice> m_lastChoice;
};
