#include "PageBindings.h"

#include "Chart.h"
#include "Language.h"
#include "Main.h"
#include "Options.h"
#include "WorkbenchSettings.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QToolBar>

#include <array>

namespace {

using LineType = WorkbenchSettings::LineType;

void showLegend(Chart *chart, bool shown)
{
    chart->setLegendVisible(shown);
    chart->queueReplot();
}

// A portrait page's settings: legend, companion schedules with their properties group, and the line
// type, which its "Fat portait" box shows and sets.
struct Portrait {
    Chart *chart, *companion;
    QGroupBox *properties;
    QCheckBox *fat;
    void (WorkbenchSettings::*legendChanged)(bool);
    void (WorkbenchSettings::*companionsChanged)(bool);
    void (WorkbenchSettings::*lineTypeChanged)(LineType);
};

void bindPortrait(TForm1 &form, WorkbenchSettings &settings, const Portrait &p)
{
    QObject::connect(&settings, p.legendChanged, p.chart,
                     [chart = p.chart](bool shown) { showLegend(chart, shown); });
    QObject::connect(&settings, p.companionsChanged, &form, [&form, p](bool shown) {
        p.companion->setVisible(shown);
        p.properties->setVisible(shown);
        form.FormResize();
    });
    QObject::connect(&settings, p.lineTypeChanged, p.chart, [p](LineType type) {
        if (type != LineType::None) {
            p.chart->setSeriesWidth(0, WorkbenchSettings::penWidth(type));
            p.chart->queueReplot();
        }
        p.fat->setChecked(type == LineType::Fat);
    });
}

} // namespace

void bindShell(TForm1 &form, WorkbenchSettings &settings)
{
    QObject::connect(&settings, &WorkbenchSettings::toolBarHiddenChanged, &form, [&form](bool hidden) {
        form.ToolBar1->setHidden(hidden);
        form.FormResize();
    });
    QObject::connect(form.Form4, &TForm4::languageLoaded, &form, [&form](const QStringList &lines) {
        Language::apply(lines, form, *form.Form4, form.Form5, form.AboutBox);
    });
}

void bindSchedulePage(TForm1 &form, WorkbenchSettings &settings)
{
    Chart *chart = form.Chart1;
    QObject::connect(&settings, &WorkbenchSettings::scheduleLegendChanged, chart,
                     [chart](bool shown) { showLegend(chart, shown); });
    QObject::connect(&settings, &WorkbenchSettings::schedule3DChanged, chart, [chart](bool on) {
        chart->setView3D(on);
        chart->queueReplot();
    });
    QObject::connect(&settings, &WorkbenchSettings::scheduleLineTypeChanged, chart, [chart](LineType type) {
        if (type == LineType::None)
            return;
        for (int i = 0; i < chart->seriesCount() && i < 6; ++i)
            chart->setSeriesWidth(i, WorkbenchSettings::penWidth(type));
        chart->queueReplot();
    });
}

void bindPhasePage(TForm1 &form, WorkbenchSettings &settings)
{
    bindPortrait(form, settings,
                 {form.Chart2, form.Chart9, form.GroupBox10, form.CheckBox4,
                  &WorkbenchSettings::phaseLegendChanged, &WorkbenchSettings::phaseCompanionsChanged,
                  &WorkbenchSettings::phaseLineTypeChanged});
}

void bindPseudoPage(TForm1 &form, WorkbenchSettings &settings)
{
    bindPortrait(form, settings,
                 {form.Chart3, form.Chart10, form.GroupBox11, form.CheckBox8,
                  &WorkbenchSettings::pseudoLegendChanged, &WorkbenchSettings::pseudoCompanionsChanged,
                  &WorkbenchSettings::pseudoLineTypeChanged});
}

void bindFivePage(TForm1 &form, WorkbenchSettings &settings)
{
    const std::array<Chart *, 5> charts{form.Chart4, form.Chart5, form.Chart6, form.Chart7, form.Chart8};
    QObject::connect(&settings, &WorkbenchSettings::fivePropertiesChanged, &form,
                     [&form, charts](bool shown) {
                         // The properties panel beside the charts takes 65 pixels of their width.
                         const int left = shown ? 204 : 139;
                         for (Chart *c : charts)
                             c->move(left, c->y());
                         form.FiveChartsLeft = std::uint16_t(left);
                         form.FormResize();
                     });
    QObject::connect(&settings, &WorkbenchSettings::fiveTimeChanged, form.Label20, &QLabel::setVisible);
    QObject::connect(&settings, &WorkbenchSettings::fiveLineTypeChanged, &form, [charts](LineType type) {
        if (type == LineType::None)
            return;
        // Chart n draws series n.
        for (int n = 0; n < 5; ++n) {
            charts[std::size_t(n)]->setSeriesWidth(n, WorkbenchSettings::penWidth(type));
            charts[std::size_t(n)]->queueReplot();
        }
    });
}

void bindSettings(TForm1 &form, WorkbenchSettings &settings)
{
    bindShell(form, settings);
    bindSchedulePage(form, settings);
    bindPhasePage(form, settings);
    bindPseudoPage(form, settings);
    bindFivePage(form, settings);
}
