// The main window of the workbench, the shell around its five pages: the data table of "Data Base"
// and the four chart pages (workbench/pages), with the menus, tool bar, chart pop-up menu and actions
// they share, the file dialogs and the owned windows. The chart pages' controls and handlers are kept
// here under the names the suite's tests use, as forwarding members (see docs/ARCHITECTURE.md).
#pragma once

#include "FileFormats.h"
#include "TextTable.h"
#include "pages/DrawingCoordinator.h"
#include "pages/FivePage.h"
#include "pages/PhasePage.h"
#include "pages/PseudoPage.h"
#include "pages/SchedulePage.h"
#include "project/ProjectController.h"
#include "project/RecordViews.h"
#include "settings/WorkbenchSettings.h"

#include <QMainWindow>
#include <QStringList>
#include <array>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <vector>

class Chart;
class QAction;
class QCheckBox;
class QComboBox;
class QFileDialog;
class QGroupBox;
class QLabel;
class QMenu;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QSlider;
class QTabWidget;
class QTableView;
class QTimer;
class QToolBar;
class ChartPage;
class ColumnNamesModel;
class TableModel;
class AboutWindow;
class OptionsWindow;
class ManagementWindow;
class UpDown;
struct ProjectFile;

using TArray = std::vector<double>;
using TMatr = std::vector<TArray>;

// The curve count of page "Schedule" under its old name ScheduleSeriesIndex.
class PageCount {
public:
    explicit PageCount(SchedulePage *const &page) : m_page(page) {}
    PageCount(const PageCount &) = delete;
    PageCount &operator=(const PageCount &) = delete;
    operator std::uint8_t() const { return m_page->curveCount(); }

private:
    SchedulePage *const &m_page;
};

class MainWindow : public QMainWindow {
    Q_OBJECT
    // The records of the curves drawn, for the project file (first: the record views below read it).
    ProjectController m_project;
    SchedulePage *m_schedule = nullptr; // first: ScheduleSeriesIndex reads it

public:
    // Takes the file to open from the application's command line.
    explicit MainWindow(QWidget *parent = nullptr);
    // Takes it from `arguments` (arguments[0] is the program, arguments[1] the optional file).
    explicit MainWindow(const QStringList &arguments, QWidget *parent = nullptr);
    ~MainWindow() override;

    // The table shown on page "Data Base".
    const TextTable &table() const;

    // ---- working state of the data-table side ----
    bool DataOpened = false;
    std::uint16_t TableColumns = 0;
    std::uint16_t TableRows = 0;
    QString ProjectFileName;
    // The project's records under their old names, for the tests (the workbench uses m_project).
    ScheduleRecordLines ScheduleRecordList{m_project.records()};
    RecordField<bool> PhasePortraitBuilt{m_project.records(), [](const ProjectRecords &r) { return r.phase.has_value(); }};
    RecordField<std::uint8_t> PhaseSmoothing{m_project.records(), [](const ProjectRecords &r) {
        return std::uint8_t(r.phase ? r.phase->smoothing == SmoothingKind::Lsm ? 1 : 2 : 0);
    }};
    RecordField<bool> PseudoPortraitBuilt{m_project.records(), [](const ProjectRecords &r) { return r.pseudo.has_value(); }};

    // The stored options, handed to the Options window and bound to the pages (settings/PageBindings.h).
    WorkbenchSettings &settings() { return m_settings; }

private:
    WorkbenchSettings m_settings; // before the members that forward to it

public:
    // The settings' language, for the tests.
    const QString &InterfaceLanguage = m_settings.language();
    std::uint16_t FiveChartsLeft = 204;
    // The number of curves standing on page "Schedule", for the tests.
    PageCount ScheduleSeriesIndex{m_schedule};

    // ---- analysis state that the adapters CM, mnk and spline fill (the pages keep their own curves) ----
    TArray DataValues;
    std::uint16_t DataCount = 0;
    double DataMax = 0;
    bool ColumnHasNoNumber = false;
    TArray LsmValues, LsmDerivative;
    double LsmMax = 0, LsmDerivativeMax = 0;
    TArray SplineA, SplineB, SplineC, SplineD;
    TArray SplineValues, SplineDerivative;
    std::uint16_t SplineCount = 0;
    double SplineMax = 0, SplineDerivativeMax = 0;

    // ---- kernels ----
    // Reads grid column `Combo` from row 1 down to the first empty cell into DataValues. A column
    // without a number shows "There is no number in column!" and sets ColumnHasNoNumber; a cell that
    // is not a number throws ConstructError naming it, leaving the analysis state as it was.
    void CM(int Combo);
    // Least-squares polynomial of degree m and its derivative; throws ConstructError for a column
    // the fit cannot serve.
    void mnk(std::uint8_t m);
    // Natural cubic spline sampled 50 times per interval; throws ConstructError likewise.
    void spline();
    void SetSystem3D();
    void System_3D(const TArray &a, TArray &b, const TArray &c, TArray &d);
    double F3(std::uint16_t i, double u) const;
    double F3p(std::uint16_t i, double u) const;

    // ---- windows owned by the main window ----
    OptionsWindow *Form4 = nullptr;
    AboutWindow *AboutBox = nullptr;
    ManagementWindow *Form5 = nullptr;

    // ---- shell ----
    QToolBar *ToolBar1 = nullptr;
    QTabWidget *PageControl1 = nullptr;
    QWidget *TabSheet1 = nullptr, *TabSheet2 = nullptr, *TabSheet3 = nullptr, *TabSheet4 = nullptr,
            *TabSheet5 = nullptr;
    QTableView *StringGrid1 = nullptr;
    QMenu *PopupMenu1 = nullptr;
    QFileDialog *OpenDialog1 = nullptr, *OpenDialog2 = nullptr, *SaveDialog1 = nullptr, *SaveDialog2 = nullptr;
    // The animation timers of the pages (forwarding).
    QTimer *Timer1 = nullptr, *Timer2 = nullptr, *Timer3 = nullptr, *Timer4 = nullptr, *Timer5 = nullptr;

    QAction *OpenAction = nullptr, *OpenProjectAction = nullptr, *SaveProjectAction = nullptr,
            *SaveProjectasAction = nullptr, *SaveToBitmapAction = nullptr, *PrintAction = nullptr,
            *ExitAction = nullptr, *UndoAction = nullptr, *RedoAction = nullptr, *ClearAction = nullptr,
            *AbortAction = nullptr, *SSAction = nullptr, *OptionsAction = nullptr, *mwaction = nullptr,
            *HelpAction = nullptr, *AboutAction = nullptr;

    // ---- page "Schedule" (forwarding, as for page "5 Schedules" below) ----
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

    // ---- page "Phase portrait" (forwarding, as for page "5 Schedules") ----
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

    // ---- page "Pseudo-phase portait" (forwarding, as for page "5 Schedules") ----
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

    // ---- page "5 Schedules" (forwarding: the page's own controls under their old names, for the tests) ----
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

    // ---- handlers ----
    // First showing: the management window, the stored settings and language (Startup.cpp).
    void FormShow();
    // Closing: the settings are written and the owned windows destroyed (Startup.cpp).
    void FormClose();
    void FormResize();
    void OpenActionExecute();
    void ZapolnenieComboboxov();
    void ClearActionExecute();
    void ClearC2C3();
    void AboutActionExecute();
    void OptionsActionExecute();
    void mwactionExecute();
    void HelpActionExecute();

    // page "Schedule"
    void consGraphClick() { m_schedule->consGraphClick(); }
    void Timer1Timer() { m_schedule->Timer1Timer(); }
    void SaveToBitmapActionExecute();
    void PrintActionExecute();

    // projects
    void SaveProjectActionExecute();
    void SaveProjectasActionExecute();
    void OpenProjectActionExecute();
    // Rebuilds the table and the curves of a checked project file.
    void OpenProjPostr(const ProjectFile &project);

    // page "Phase portrait"
    void Button5Click() { m_phase->Button5Click(); }
    void Timer2Timer() { m_phase->Timer2Timer(); }

    // page "Pseudo-phase portait"
    void Button6Click() { m_pseudo->Button6Click(); }
    void Timer3Timer() { m_pseudo->Timer3Timer(); }

    // page "5 Schedules"
    void Timer4Timer() { m_five->Timer4Timer(); }
    void Timer5Timer() { m_five->Timer5Timer(); }

    // The nine column lists, in order.
    std::array<QComboBox *, 9> columnLists() const;

    // The command line the window was started with.
    const QStringList &arguments() const { return m_arguments; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    // Writes the project to `path`; false after a message naming the reason.
    bool writeProject(const QString &path);
    // Reads and checks a project file; nullopt after a message naming the file and the line.
    std::optional<ProjectFile> readProject(const QString &path);
    // The four chart pages, in the order of their tabs.
    std::array<ChartPage *, 4> chartPages() const;
    // The chart page on view, or nullptr on page "Data Base".
    ChartPage *currentChartPage() const;

    void FormCreate(const QStringList &arguments);
    void createActions();
    void createMenus();
    void createToolBar();
    void createDataBasePage();
    void createSchedulePage();
    void forwardSchedulePage();
    void createPhasePage();
    void forwardPhasePage();
    void createPseudoPage();
    void forwardPseudoPage();
    void createFivePage();
    // The old names of the five schedules' controls.
    void forwardFivePage();
    void setTitleFor(const QString &path);

    // Reads a table without touching the window, with the reader the format table chooses for the
    // file (`named`: the format its name names; `shown`: the open dialog's filter); nullopt after a
    // message.
    std::optional<Formats::OpenedTable> loadTable(const QString &path, const Formats::FileFormat *named,
                                                  const Formats::FileFormat *shown);
    // Puts a table into the grid and sets TableColumns and TableRows to the size it uses.
    void showTable(Formats::OpenedTable table);

    QStringList m_arguments;
    bool m_shown = false;
    bool m_closed = false;
    // One drawing at a time, of whichever page.
    DrawingCoordinator m_drawing;
    PhasePage *m_phase = nullptr;
    PseudoPage *m_pseudo = nullptr;
    FivePage *m_five = nullptr;
    TableModel *m_tableModel = nullptr;
    ColumnNamesModel *m_columnNames = nullptr;     // lists 1 .. 4
    ColumnNamesModel *m_fiveColumnNames = nullptr; // lists 5 .. 9, with the empty first item
};

// A Construct that cannot go on; its message is shown to the user as it stands.
class ConstructError : public std::runtime_error {
public:
    explicit ConstructError(const QString &text) : std::runtime_error(text.toStdString()), m_text(text) {}
    const QString &text() const { return m_text; }

private:
    QString m_text;
};
