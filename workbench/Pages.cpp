// The four chart pages of the main window: their charts and controls in their design state.
#include "Main.h"

#include "Chart.h"
#include "Controls.h"
#include "pages/PageParts.h"
#include "pages/ShellPage.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QTabWidget>

using namespace PageParts;

namespace {

// addTab makes the tab widget the owner of the new page, so callers use the returned pointer but
// must not delete it.
ShellPage *page(QTabWidget *tabs, const char *name, const QString &caption)
{
    auto *w = new ShellPage(QString::fromLatin1(name));
    tabs->addTab(w, caption);
    return w;
}

} // namespace

// Works from the outside in: the sheet first, because the chart and the side panel are created on
// TabSheet2, then the groups on the panel, then the controls in each group. Rectangles are
// relative to the parent, so the three groups stack at y 38, 146 and 254 of the panel.
void TForm1::createSchedulePage()
{
    ShellPage *sheet = page(PageControl1, "TabSheet2", QStringLiteral("Schedule"));
    TabSheet2 = sheet;
    sheet->onAbort = [this] { AbortActionExecute(); };
    // Being idle is not enough to construct again: once ScheduleSeriesIndex reaches 6, the button
    // stays disabled after the run too.
    sheet->onBusy = [this](bool busy) { consGraph->setEnabled(!busy && ScheduleSeriesIndex < 6); };
    sheet->onLayOut = [this](QSize size) { layOutSchedulePage(size); };

    Chart1 = chart(TabSheet2, "Chart1", 1.01);
    Chart1->setGeometry(0, 0, 794, 600);
    Chart1->setBottomRange(0, 1);
    Chart1->setLeftGridDashed(true);
    Chart1->setAxesThroughMiddle(true, false);
    Chart1->setLegendVisible(true);
    // Six series, matching the index values 0 to 5 for which onBusy lets the button return; a
    // change in their number must be matched there.
    addSeries(Chart1, {{"Series1", Red}, {"Series7", Orange}, {"Series2", Green}, {"Series3", Black},
                       {"Series4", Blue}, {"Series5", Fuchsia}});
    Chart1->setZoomSteps(100);
    sheet->chart = Chart1;
    // With this policy Qt emits customContextMenuRequested. The signal carries a point in the
    // chart's coordinates while QMenu::popup expects screen coordinates, hence mapToGlobal.
    Chart1->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(Chart1, &QWidget::customContextMenuRequested, this,
            [this](QPoint at) { PopupMenu1->popup(Chart1->mapToGlobal(at)); });

    SchedulePanel = panel(TabSheet2, 136);
    QWidget *p = SchedulePanel;
    ComboBox1 = columnList(p, "ComboBox1", m_columnNames, QRect(0, 8, 136, 24));

    GroupBox5 = group(p, "GroupBox5", QStringLiteral("Smoothing"), QRect(0, 38, 136, 104));
    RadioButton3 = radio(GroupBox5, "RadioButton3", QStringLiteral("No"), QRect(8, 20, 60, 20));
    RadioButton1 = radio(GroupBox5, "RadioButton1", QStringLiteral("LSM"), QRect(8, 42, 60, 20), true);
    UpDown2 = upDown(GroupBox5, "UpDown2", QPoint(72, 41));
    Label11 = label(GroupBox5, "Label11", QStringLiteral("7"), QRect(94, 42, 30, 20));
    RadioButton2 = radio(GroupBox5, "RadioButton2", QStringLiteral("Spline"), QRect(8, 64, 80, 20));
    CheckBox5 = check(GroupBox5, "CheckBox5", QStringLiteral("Derivative"), QRect(8, 84, 120, 18));

    GroupBox2 = group(p, "GroupBox2", QString(), QRect(0, 146, 136, 102));
    consGraph = button(GroupBox2, "consGraph", QStringLiteral("Construct"), QRect(2, 10, 66, 26), false);
    BClear = button(GroupBox2, "BClear", QString(), QRect(68, 10, 66, 26), false);
    Button1 = button(GroupBox2, "Button1", QString(), QRect(2, 38, 66, 26), false);
    BStartStop = button(GroupBox2, "BStartStop", QString(), QRect(68, 38, 66, 26), false);
    bindButton(BClear, ClearAction);
    bindButton(Button1, AbortAction);
    bindButton(BStartStop, SSAction);
    CheckBox1 = check(GroupBox2, "CheckBox1", QStringLiteral("Animate:"), QRect(6, 72, 120, 20));
    // The group is 102 high here, and Qt clips children to their parent. The slider, its label and
    // the progress bar start at y 100, 101 and 128, so they come into view only when the group is
    // made taller.
    TrackBar1 = trackBar(GroupBox2, "TrackBar1", QRect(4, 100, 70, 22));
    Label12 = label(GroupBox2, "Label12", QStringLiteral("50 ms/p"), QRect(76, 101, 58, 20));
    ProgressBar1 = progressBar(GroupBox2, "ProgressBar1", QRect(6, 128, 124, 12));

    GroupBox3 = group(p, "GroupBox3", QStringLiteral("Schedule info"), QRect(0, 254, 136, 100));
    Label4 = label(GroupBox3, "Label4", QString(), QRect(6, 20, 126, 48));
    Label4->setWordWrap(true);
    Label4->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    Label5 = label(GroupBox3, "Label5", QString(), QRect(6, 70, 126, 22));
    watchCaptions(SchedulePanel, this);
}

