// Page "Phase portrait": a smoothed column against its own derivative, with the two curves as
// companion schedules below.
#pragma once

#include "PortraitPage.h"
#include "project/ProjectCanvas.h"

#include <algorithm>

class PhasePage final : public PortraitPage {
    Q_OBJECT
public:
    // `columnNames` feeds the column list of `table`'s columns; `captionWatcher` hears of captions
    // that change (see watchCaptions).
    PhasePage(const TextTable &table, QAbstractItemModel *columnNames, DrawingCoordinator &drawing,
              WorkbenchSettings &settings, QObject *captionWatcher);

    QString pictureSuffix() const override { return QStringLiteral("-Phase portait"); }
    // Empties the portrait, its title and its axis names.
    void clearPortrait() override;

    // The panel's own controls.
    QComboBox *ComboBox2 = nullptr;
    QGroupBox *GroupBox6 = nullptr, *GroupBox1 = nullptr;
    QRadioButton *RadioButton4 = nullptr, *RadioButton5 = nullptr;
    QLabel *Label3 = nullptr, *Label13 = nullptr, *Label14 = nullptr;
    UpDown *UpDown3 = nullptr;
    QPushButton *Button5 = nullptr, *Button3 = nullptr, *Button4 = nullptr;
    QCheckBox *CheckBox2 = nullptr;
    QSlider *TrackBar2 = nullptr;
    QProgressBar *ProgressBar2 = nullptr;

    void Button5Click() { construct(); }
    // Construct as the button does; returns the message shown when no portrait could be drawn.
    QString construct();
    // A project's portrait: the choice is set as a user would set it, and Construct pressed.
    DrawOutcome draw(const PhaseChoice &choice);
    // A project without a portrait: the list shows its first column of values.
    void showFirstColumn();
    void Timer2Timer() { tick(); }
    void Button3Click() { togglePause(); }
    void Button4Click() { abort(); }
    void TrackBar2Change();
    void CheckBox2Click() { showAnimation(); }
    void CheckBox6Click() { fatCompanion(0); }
    void CheckBox7Click() { fatCompanion(1); }
    void RadioButton4Click() { chooseLsm(); }
    void RadioButton5Click() { chooseSpline(); }
    void Chart2Zoom() { showAxisNames(false); }
    void Chart2UndoZoom() { showAxisNames(true); }

signals:
    // A portrait stands on the chart (or is being animated): the choices it was drawn from.
    void portraitDrawn(const PhaseChoice &choice);

private:
    void drawPoint(int i) override;
    // The progress shows the last point drawn.
    int progressAfter(int next, int) const override { return std::max(next - 1, 0); }

    // The curve and its derivative, and their ranges on the companion schedules.
    Analysis::Curve m_curve;
    double m_valuesMax = 0, m_valuesMin = 0, m_derivativeMax = 0, m_derivativeMin = 0;
};
