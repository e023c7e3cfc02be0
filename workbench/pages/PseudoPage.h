// Page "Pseudo-phase portait": one smoothed column against another, point by point, with the two
// curves as companion schedules below.
#pragma once

#include "PortraitPage.h"
#include "project/ProjectCanvas.h"

class PseudoPage final : public PortraitPage {
    Q_OBJECT
public:
    // `columnNames` feeds the two column lists of `table`'s columns; `captionWatcher` hears of
    // captions that change (see watchCaptions).
    PseudoPage(const TextTable &table, QAbstractItemModel *columnNames, DrawingCoordinator &drawing,
               WorkbenchSettings &settings, QObject *captionWatcher);

    QString pictureSuffix() const override { return QStringLiteral("-Pseudo-phase portait"); }
    // clearPortrait() empties the portrait and its title; the axis names stay.

    // The panel's own controls.
    QLabel *Label9 = nullptr, *Label10 = nullptr, *Label8 = nullptr, *Label15 = nullptr, *Label16 = nullptr;
    QComboBox *ComboBox3 = nullptr, *ComboBox4 = nullptr;
    QGroupBox *GroupBox7 = nullptr, *GroupBox4 = nullptr;
    QRadioButton *RadioButton6 = nullptr, *RadioButton7 = nullptr;
    QPushButton *Button6 = nullptr, *Button7 = nullptr, *Button8 = nullptr;
    UpDown *UpDown1 = nullptr;
    QCheckBox *CheckBox3 = nullptr;
    QSlider *TrackBar3 = nullptr;
    QProgressBar *ProgressBar3 = nullptr;

    void Button6Click() { construct(); }
    // Construct as the button does; returns the message shown when no portrait could be drawn.
    QString construct();
    // A project's portrait: the choice is set as a user would set it, and Construct pressed.
    DrawOutcome draw(const PseudoChoice &choice);
    // A project without a portrait: both lists show their first column of values.
    void showFirstColumns();
    void Timer3Timer() { tick(); }
    void Button8Click() { togglePause(); }
    void Button7Click() { abort(); }
    void TrackBar3Change();
    void CheckBox3Click() { showAnimation(); }
    void RadioButton6Click() { chooseLsm(); }
    void RadioButton7Click() { chooseSpline(); }
    void CheckBox9Click() { fatCompanion(0); }
    void CheckBox10Click() { fatCompanion(1); }
    void Chart3Zoom() { showAxisNames(false); }
    void Chart3UndoZoom() { showAxisNames(true); }

signals:
    // A portrait stands on the chart (or is being animated): the choices it was drawn from.
    void portraitDrawn(const PseudoChoice &choice);

private:
    void drawPoint(int i) override;
    // The progress counts the steps of the animation.
    int progressAfter(int, int steps) const override { return steps; }

    // The two curves and their ranges on the companion schedules.
    Analysis::Curve m_xCurve, m_yCurve;
    double m_xMax = 0, m_xMin = 0, m_yMax = 0, m_yMin = 0;
};
