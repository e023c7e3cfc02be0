// The main window of the workbench, the shell around its five pages: the data table of "Data Base"
// and the four chart pages (workbench/pages), each of which owns its controls. The window holds the
// menus, tool bar, chart pop-up menu and the actions they share, the file dialogs, the settings, the
// project's records and the windows it owns. Tests reach every control by its objectName.
#pragma once

#include "FileFormats.h"
#include "TextTable.h"
#include "pages/DrawingCoordinator.h"
#include "project/ProjectController.h"
#include "settings/WorkbenchSettings.h"

#include "LazyFileDialog.h"

#include <QMainWindow>
#include <QStringList>
#include <array>
#include <cstdint>
#include <optional>

class AboutWindow;
class ChartPage;
class ColumnNamesModel;
class FivePage;
class ManagementWindow;
class OptionsWindow;
class PhasePage;
class PseudoPage;
class QAction;
class QComboBox;
class DialogFolder;
class QFileDialog;
class QMenu;
class QTabWidget;
class QTableView;
class QToolBar;
class SchedulePage;
class TableModel;
class TextTable;

class MainWindow : public QMainWindow {
    Q_OBJECT
public:
    // Takes the file to open from the application's command line.
    explicit MainWindow(QWidget *parent = nullptr);
    // Takes it from `arguments` (arguments[0] is the program, arguments[1] the optional file).
    explicit MainWindow(const QStringList &arguments, QWidget *parent = nullptr);
    ~MainWindow() override;

    // The table shown on page "Data Base", whether one was opened, and its size as opened (a
    // project's size as its file gives it).
    const TextTable &table() const;
    bool dataOpened() const { return DataOpened; }
    int tableColumns() const { return TableColumns; }
    int tableRows() const { return TableRows; }
    // The project file the work was last opened from or saved to (empty for none).
    const QString &projectFileName() const { return ProjectFileName; }
    // What the project remembers of the curves drawn.
    const ProjectRecords &projectRecords() const { return m_project.records(); }
    // The stored options, handed to the Options window and bound to the pages.
    WorkbenchSettings &settings() { return m_settings; }

    // The windows the main window owns; the management window exists from the first showing.
    OptionsWindow *optionsWindow() const { return m_optionsWindow; }
    ManagementWindow *managementWindow() const { return m_managementWindow; }
    AboutWindow *aboutWindow() const { return m_aboutWindow; }

    // Lays every chart page out for the size of the page on view (all pages share it).
    void layOutPages();

    // The file dialog of that objectName ("OpenDialog1" tables, "OpenDialog2" projects, "SaveDialog1"
    // pictures, "SaveDialog2" projects), made now if it was not yet; nullptr for another name.
    QFileDialog *fileDialog(QStringView objectName);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void createActions();
    void createMenus();
    void createToolBar();
    void createDataBasePage();
    void createPages();
    // Opens the file named on the command line.
    void openCommandLineFile(const QStringList &arguments);
    // What a setting or a language file does to the shell.
    void followSettings();
    // First showing: the management window, the stored settings and language (Startup.cpp).
    void firstShow();
    // Closing: the settings are written and the owned windows hidden (Startup.cpp).
    void storeSettingsAndHide();

    // Reads a table without touching the window, with the reader the format table chooses for the
    // file (`named`: the format its name names; `shown`: the open dialog's filter); nullopt after a
    // message.
    std::optional<Formats::OpenedTable> loadTable(const QString &path, const Formats::FileFormat *named,
                                                  const Formats::FileFormat *shown);
    // Puts a table into the grid and sets TableColumns and TableRows to the size it uses.
    void showTable(Formats::OpenedTable table);
    // Fills the column lists of the pages from the table's first row.
    void fillColumnLists();
    void setTitleFor(const QString &path);
    // The nine column lists, in order.
    std::array<QComboBox *, 9> columnLists() const;
    // The four chart pages, in the order of their tabs, and the one on view (nullptr on "Data Base").
    std::array<ChartPage *, 4> chartPages() const;
    ChartPage *currentChartPage() const;

    // Action handlers, each named after its action.
    void OpenActionExecute();
    void ClearActionExecute();
    void SaveToBitmapActionExecute();
    void PrintActionExecute();
    void SaveProjectActionExecute();
    void SaveProjectasActionExecute();
    void OpenProjectActionExecute();
    void HelpActionExecute();
    void AboutActionExecute();
    void OptionsActionExecute();
    void ManagementActionExecute();

    // Projects (Projects.cpp): written to `path` (false after a message naming the reason); read and
    // checked (nullopt after a message naming the file and the line); rebuilt on the pages.
    bool writeProject(const QString &path);
    std::optional<ProjectFile> readProject(const QString &path);
    void rebuildProject(const ProjectFile &project);
    // The two portraits and their companion schedules cleared.
    void clearPortraits();

    QStringList m_arguments;
    DialogFolder *m_dialogFolder; // where the file dialogs start: the folder last opened from or saved to
    // The file dialogs, made when first opened: "OpenDialog1", "OpenDialog2", "SaveDialog1", "SaveDialog2".
    LazyFileDialog m_openTableDialog, m_openProjectDialog, m_savePictureDialog, m_saveProjectDialog;
    bool m_shown = false;
    bool m_closed = false;
    // The working state of the data-table side.
    bool DataOpened = false;
    std::uint16_t TableColumns = 0;
    std::uint16_t TableRows = 0;
    QString ProjectFileName;

    WorkbenchSettings m_settings;
    ProjectController m_project;
    // One drawing at a time, of whichever page.
    DrawingCoordinator m_drawing;

    // The actions, each under its objectName.
    QAction *OpenAction = nullptr, *OpenProjectAction = nullptr, *SaveProjectAction = nullptr,
            *SaveProjectasAction = nullptr, *SaveToBitmapAction = nullptr, *PrintAction = nullptr,
            *ExitAction = nullptr, *UndoAction = nullptr, *RedoAction = nullptr, *ClearAction = nullptr,
            *AbortAction = nullptr, *PauseAction = nullptr, *OptionsAction = nullptr,
            *ManagementAction = nullptr, *HelpAction = nullptr, *AboutAction = nullptr;
    QToolBar *m_toolBar = nullptr;
    QMenu *m_chartMenu = nullptr;
    QTabWidget *m_tabs = nullptr;
    QWidget *m_dataBasePage = nullptr;
    QTableView *m_grid = nullptr;
    SchedulePage *m_schedule = nullptr;
    PhasePage *m_phase = nullptr;
    PseudoPage *m_pseudo = nullptr;
    FivePage *m_five = nullptr;
    TableModel *m_tableModel = nullptr;
    ColumnNamesModel *m_columnNames = nullptr;     // lists 1 .. 4
    ColumnNamesModel *m_fiveColumnNames = nullptr; // lists 5 .. 9, with the empty first item

    OptionsWindow *m_optionsWindow = nullptr;
    AboutWindow *m_aboutWindow = nullptr;
    ManagementWindow *m_managementWindow = nullptr;
};
