// What the two portrait pages ("Phase portrait", "Pseudo-phase portait") share: the portrait with its
// axis names, the companion schedules below it with the red and blue texts and their "Properties"
// group, the panel beside them, the animation (timer, clock, pause, speed and progress) and the
// smoothing choice. A page builds its panel's controls, hands them over as `Controls`, reads and
// smooths its columns in its Construct and says how to draw one point.
#pragma once

#include "AnimationClock.h"
#include "ChartPage.h"
#include "Pause.h"
#include "settings/WorkbenchSettings.h"

#include <QColor>
#include <optional>

class PortraitPage : public ChartPage {
    Q_OBJECT
public:
    void abortDrawing() override { abort(); }
    void setDrawingBusy(bool busy) override;
    void tableOpened() override;
    void layOut(QSize size) override;
    Chart *pictureChart() const override { return m_portrait; }

    // Empties the portrait and its title.
    virtual void clearPortrait();

protected:
    // The object names of the parts every portrait page has, and the settings that bind them.
    struct Names {
        const char *page, *chart, *series;
        QColor color;
        const char *companion, *redSeries, *blueSeries, *vertical, *horizontal, *red, *blue, *properties, *fat,
            *fatRed, *fatBlue, *timer;
    };
    struct Settings {
        void (WorkbenchSettings::*legendChanged)(bool);
        void (WorkbenchSettings::*companionsChanged)(bool);
        void (WorkbenchSettings::*lineTypeChanged)(WorkbenchSettings::LineType);
        void (WorkbenchSettings::*setLineType)(WorkbenchSettings::LineType);
    };
    // The controls of the page's panel that the animation and the smoothing choice use; the group
    // holding the speed and progress is `animationHeight` high while Animate is ticked, else `height`.
    struct Controls {
        QPushButton *construct, *stop, *abort;
        QCheckBox *animate;
        QGroupBox *animation;
        int height, animationHeight;
        QSlider *speed;
        QLabel *speedText;
        QProgressBar *progress;
        QRadioButton *lsm, *spline;
        UpDown *degree;
        QLabel *degreeText, *degreeCaption;
    };

    // Builds the portrait, its companion schedules, the empty panel and the timer.
    PortraitPage(const Names &names, const Settings &settings, const TextTable &table, DrawingCoordinator &drawing,
                 WorkbenchSettings &workbenchSettings);
    // Connects the panel's controls, once the page has built them.
    void bindControls(const Controls &controls);

    // The smoothing the panel chooses.
    Analysis::Smoothing smoothing() const;
    // Sets the panel to a recorded smoothing (`degree` for LSM); none leaves the panel's own.
    void chooseSmoothing(std::optional<Analysis::Smoothing::Kind> kind, int degree);
    // Draws `points` points: at once, or animated when Animate is ticked (`spline`: 50 a step).
    void startDrawing(int points, bool spline);
    // Draws point `i` of the portrait and, shown, of the companion schedules.
    virtual void drawPoint(int i) = 0;
    // What the progress bar shows after a step of the animation: `next` points drawn in `steps` steps.
    virtual int progressAfter(int next, int steps) const = 0;

    // The handlers the pages name as their own.
    void tick();
    void togglePause();
    void abort();
    void showSpeed();
    void chooseLsm();
    void chooseSpline();
    // The red (0) or blue (1) companion schedule as thick as its box says.
    void fatCompanion(int series);
    void showAnimation();
    void showAxisNames(bool shown);
    // The red and blue texts changed: beside a portrait over its companions they need room.
    void companionTextsChanged();
    // The animation drew its last point (or drew at once): the page's controls are usable again.
    void animationEnded();

    const TextTable &m_table;
    DrawingCoordinator &m_drawing;
    Chart *m_portrait = nullptr, *m_companion = nullptr;
    QLabel *m_vertical = nullptr, *m_horizontal = nullptr, *m_red = nullptr, *m_blue = nullptr;
    QGroupBox *m_properties = nullptr;
    QCheckBox *m_fat = nullptr, *m_fatRed = nullptr, *m_fatBlue = nullptr;
    QWidget *m_panel = nullptr;
    QTimer *m_timer = nullptr;
    Controls m_controls{};

private:
    void bindSettings(WorkbenchSettings &settings, const Settings &which);

    AnimationClock m_clock;
    Pause m_pause;
    // Points of the portrait, the next one to draw, the steps the animation took and whether it draws
    // 50 points a step.
    int m_points = 0;
    int m_next = 0;
    int m_steps = 0;
    bool m_spline = false;
};
