/*
 * Builds the workbench's main window and routes its commands between the table, the chart pages
 * and the project record. The actions are the centre: menus, the pop-up menu and the tool bar only
 * stand for them, and some are lent to the schedule page, which drives them itself. Opening a file
 * reads it completely, then replaces the table, refills the column lists and tells the pages.
 * Signals from the pages feed the project record and enable saving. The construction order
 * matters, since each step uses what earlier ones created.
 */
#include "MainWindow.h"

#include "About.h"
#include "Artwork.h"
#include "Chart.h"
#include "ChartPicture.h"
#include "Controls.h"
#include "DataBaseFile.h"
#include "DialogFolder.h"
#include "Language.h"
#include "Messages.h"
#include "OptionsWindow.h"
#include "settings/SettingsFile.h"
#include "pages/FivePage.h"
#include "pages/PhasePage.h"
#include "pages/PseudoPage.h"
#include "pages/SchedulePage.h"
#include "ManagementWindow.h"
#include "SplashWindow.h"
#include "TableModel.h"

#include <QAction>
#include <QComboBox>
#include <QCoreApplication>
#include <QEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QGroupBox>
#include <QHeaderView>
#include <QMenuBar>
#include <QProcess>
#include <QTabWidget>
#include <QTableView>
#include <QToolBar>
#include <QVBoxLayout>
#include <memory>

namespace {

// The title until a file is opened; setTitleFor() then adds the file's name to the same words.
const QString DesignCaption = QStringLiteral("\"QUARLEN\" system");

// A menu or pop-up item that stands for an action: it mirrors the action's image, shortcut text and
// enabled state and executes it. It takes the action's caption whenever that caption changes, so a
// caption of its own (set at creation or by a language file) stays until then. Its shortcut is only
// shown; the action's own shortcut, registered on the main window, is the one that works.
QAction *itemFor(QObject *parent, const QString &name, QAction *target, const QString &ownCaption = QString())
{
    // For example, the File menu's Save1 starts as "&Save as a picture" although its action is
    // called "&Save to file".
    auto *item = new QAction(ownCaption.isEmpty() ? target->text() : ownCaption, parent);
    item->setObjectName(name);
    // With a wider context the item and its action would both claim the same keys, and Qt treats
    // such a shortcut as ambiguous and triggers neither.
    item->setShortcutContext(Qt::WidgetShortcut);
    // Shared, because the lambda is copied into the connection: the direct call below and the
    // connected copy must remember the same last caption.
    auto captionCopied = std::make_shared<QString>(target->text());
    auto sync = [item, target, captionCopied] {
        // The changed signal also comes when an action is merely enabled or disabled. Without this
        // comparison the first such change would overwrite the item's own caption.
        if (target->text() != *captionCopied) {
            *captionCopied = target->text();
            item->setText(target->text());
        }
        item->setIcon(target->icon());
        item->setShortcut(target->shortcut());
        item->setEnabled(target->isEnabled());
    };
    // Takes over image, shortcut and enabled state at once; the caption stays, since it equals the
    // remembered one.
    sync();
    // The item is the context object, so the connection ends with it. Setting the item's
    // properties raises the item's own signal, not the target's, so sync does not call itself.
    QObject::connect(target, &QAction::changed, item, sync);
    QObject::connect(item, &QAction::triggered, target, &QAction::trigger);
    return item;
}

// Swallows tool tips of the tool bar buttons that show none.
class NoToolTip : public QObject {
public:
    using QObject::QObject;
    // Returning true ends the event's delivery; all other events pass.
    bool eventFilter(QObject *, QEvent *event) override { return event->type() == QEvent::ToolTip; }
};

} // namespace

// Strips the startup options first, because the other constructor expects the program's name at
// index 0 and the file to open at index 1.
MainWindow::MainWindow(QWidget *parent)
    : MainWindow(Startup::withoutStartupOptions(QCoreApplication::arguments()), parent)
{
}

namespace {
const QStringList ProjectFilters{QStringLiteral("QUARLEN system project(*.qsp)")};
} // namespace

// The dialogs receive the m_dialogFolder pointer while members are being initialised. Members are
// initialised in the order of their declaration, so m_dialogFolder has to be declared before them.
// Sharing one folder object lets the four dialogs start where the last file was chosen.
MainWindow::MainWindow(const QStringList &arguments, QWidget *parent)
    : QMainWindow(parent), m_arguments(arguments),
      // The folder is stored only where the settings store exists, as every stored value; a dialog
      // does not make the store.
      m_dialogFolder(new DialogFolder(this, [] { return Settings::exists() ? Settings::fileName() : QString(); })),
      m_openTableDialog(this,
                        {QStringLiteral("OpenDialog1"), QStringLiteral("Open"), QFileDialog::AcceptOpen,
                         Formats::openFilters(Formats::Program::Workbench)},
                        m_dialogFolder),
      m_openProjectDialog(this,
                          {QStringLiteral("OpenDialog2"), QStringLiteral("Open project"), QFileDialog::AcceptOpen,
                           ProjectFilters},
                          m_dialogFolder),
      // The picture is written under the chosen name plus a suffix and extension, so asking about the
      // chosen file itself would mislead.
      m_savePictureDialog(this,
                          {QStringLiteral("SaveDialog1"), QStringLiteral("Save"), QFileDialog::AcceptSave,
                           ChartPicture::nameFilters(), {}, QFileDialog::DontConfirmOverwrite},
                          m_dialogFolder),
      m_saveProjectDialog(this,
                          {QStringLiteral("SaveDialog2"), QStringLiteral("Save project as"), QFileDialog::AcceptSave,
                           ProjectFilters, QStringLiteral("qsp")},
                          m_dialogFolder)
{
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(DesignCaption);
    setWindowIcon(Artwork::icon(QStringLiteral("app")));
    // No fixed minimum size: the window's least size follows its pages', each of which keeps its
    // controls whole.
    resize(934, 657);
    // Child widgets without a palette of their own inherit the white background.
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::white);
    setPalette(pal);

    // The actions come first: the menus and the tool bar read the pointers that createActions()
    // fills in.
    createActions();
    createMenus();
    createToolBar();

    m_tabs = new QTabWidget(this);
    m_tabs->setObjectName(QStringLiteral("PageControl1"));
    setCentralWidget(m_tabs);
    // Before createPages(), which passes on the table and the column-name models made here. This
    // also puts the Data Base tab in front of the chart tabs.
    createDataBasePage();
    createPages();
    m_tabs->setCurrentWidget(m_schedule);
    // The filters let eventFilter() see a page's resizing, showing and layout requests; the Data
    // Base page is included because it may be the page on view.
    m_dataBasePage->installEventFilter(this);
    for (ChartPage *page : chartPages())
        page->installEventFilter(this);

    // Needed before followSettings(), which connects to this window's signals.
    m_optionsWindow = new OptionsWindow(m_settings, this);
    // Has no parent, so the destructor must delete it.
    m_aboutWindow = new AboutWindow;
    followSettings();
    // Last, because opening a file touches the pages, the actions, the title and the folder of the
    // dialogs.
    openCommandLineFile(arguments);
}

// Compares the names held by the wrappers, so only the matching one is asked for its dialog. Gives
// null when no name matches.
QFileDialog *MainWindow::fileDialog(QStringView objectName)
{
    for (LazyFileDialog *dialog : {&m_openTableDialog, &m_openProjectDialog, &m_savePictureDialog, &m_saveProjectDialog})
        if (dialog->objectName() == objectName)
            return dialog->get();
    return nullptr;
}

MainWindow::~MainWindow()
{
    // Deleted by hand while the members still exist: the Options window was built on m_settings,
    // and as a child it would otherwise go only after the members had been destroyed. Deleting a
    // child removes it from its parent, so it is not deleted twice. A management window that was
    // not created is null, which delete accepts.
    delete m_managementWindow;
    delete m_optionsWindow;
    delete m_aboutWindow;
}

void MainWindow::createActions()
{
    // One row for each action. The first field is the address of the member pointer that the loop
    // below fills; an empty shortcut or icon means there is none.
    struct ActionDesign {
        QAction **action;
        const char *name, *caption, *hint, *shortcut, *icon;
        bool enabled;
    };
    // The names are also the keys of the table in Language.cpp, so SSAction for PauseAction has to
    // stay as it is. Actions that start disabled wait for a table, a curve or a page to enable
    // them.
    const ActionDesign designs[] = {
        {&OpenAction, "OpenAction", "&Open data base", "Open data base", "Ctrl+O", "open", true},
        {&OpenProjectAction, "OpenProjectAction", "Open project", "Open project", "Ctrl+F11", "project", true},
        {&SaveProjectAction, "SaveProjectAction", "Save project", "Save project", "Ctrl+S", "save", false},
        {&SaveProjectasAction, "SaveProjectasAction", "Save project as", "Save project as", "Ctrl+Alt+S", "save",
         false},
        {&SaveToBitmapAction, "SaveToBitmapAction", "&Save to file", "Save as a picture", "Ctrl+Shift+S", "picture",
         true},
        {&PrintAction, "PrintAction", "&Print", "Print", "Ctrl+P", "print", true},
        {&ExitAction, "ExitAction", "E&xit", "Exit", "Alt+F4", "exit", true},
        {&UndoAction, "UndoAction", "Undo", "", "Ctrl+Z", "undo", false},
        {&RedoAction, "RedoAction", "Redo", "", "Ctrl+Shift+Z", "redo", false},
        {&ClearAction, "ClearAction", "Clear", "", "", "", false},
        {&AbortAction, "AbortAction", "Abort", "", "", "", false},
        {&PauseAction, "SSAction", "Stop", "", "", "", false},
        {&OptionsAction, "OptionsAction", "Options", "Options", "Shift+F1", "options", true},
        {&ManagementAction, "mwaction", "Management window", "", "", "management", true},
        {&HelpAction, "HelpAction", "QUARLEN system help", "Help", "F1", "help", true},
        {&AboutAction, "AboutAction", "&About", "About", "Ctrl+A", "about", true},
    };
    for (const ActionDesign &s : designs) {
        auto *a = new QAction(QString::fromUtf8(s.caption), this);
        a->setObjectName(QString::fromLatin1(s.name));
        // When the hint is empty, Qt shows the action's caption as the tool tip instead.
        a->setToolTip(QString::fromUtf8(s.hint));
        a->setStatusTip(QString::fromUtf8(s.hint));
        if (*s.shortcut)
            a->setShortcut(QKeySequence(QString::fromLatin1(s.shortcut)));
        if (*s.icon)
            a->setIcon(Artwork::icon(QString::fromLatin1(s.icon)));
        a->setEnabled(s.enabled);
        addAction(a);
        *s.action = a;
    }
    // Undo, redo, abort and pause have no handler here; createPages() hands them to the schedule
    // page.
    connect(OpenAction, &QAction::triggered, this, &MainWindow::OpenActionExecute);
    connect(ClearAction, &QAction::triggered, this, &MainWindow::ClearActionExecute);
    // Goes through close(), so closeEvent() stops a drawing and stores the settings just as with
    // the title bar's button.
    connect(ExitAction, &QAction::triggered, this, &QWidget::close);
    connect(AboutAction, &QAction::triggered, this, &MainWindow::AboutActionExecute);
    connect(OptionsAction, &QAction::triggered, this, &MainWindow::OptionsActionExecute);
    connect(OpenProjectAction, &QAction::triggered, this, &MainWindow::OpenProjectActionExecute);
    connect(ManagementAction, &QAction::triggered, this, &MainWindow::ManagementActionExecute);
    connect(HelpAction, &QAction::triggered, this, &MainWindow::HelpActionExecute);
    connect(SaveToBitmapAction, &QAction::triggered, this, &MainWindow::SaveToBitmapActionExecute);
    connect(PrintAction, &QAction::triggered, this, &MainWindow::PrintActionExecute);
    connect(SaveProjectAction, &QAction::triggered, this, &MainWindow::SaveProjectActionExecute);
    connect(SaveProjectasAction, &QAction::triggered, this, &MainWindow::SaveProjectasActionExecute);
}

void MainWindow::createMenus()
{
    QMenuBar *bar = menuBar();
    bar->setObjectName(QStringLiteral("MainMenu1"));
    // The names given here are looked up by the language table. Spellings such as ools1 and
    // Servise1 must stay, or the menus keep their English titles.
    auto menu = [bar](const QString &name, const QString &caption) {
        QMenu *m = bar->addMenu(caption);
        m->setObjectName(name);
        return m;
    };
    QMenu *file = menu(QStringLiteral("File1"), QStringLiteral("File"));
    file->addAction(itemFor(file, QStringLiteral("Open1"), OpenAction));
    file->addAction(itemFor(file, QStringLiteral("Openproject1"), OpenProjectAction));
    file->addAction(itemFor(file, QStringLiteral("Saveproject2"), SaveProjectAction));
    file->addAction(itemFor(file, QStringLiteral("Saveproject1"), SaveProjectasAction));
    file->addAction(itemFor(file, QStringLiteral("Save1"), SaveToBitmapAction, QStringLiteral("&Save as a picture")));
    file->addAction(itemFor(file, QStringLiteral("Print1"), PrintAction));
    file->addSeparator()->setObjectName(QStringLiteral("N1"));
    file->addAction(itemFor(file, QStringLiteral("Exit1"), ExitAction));

    QMenu *edit = menu(QStringLiteral("Edit7"), QStringLiteral("Edit"));
    edit->addAction(itemFor(edit, QStringLiteral("Undo1"), UndoAction));
    edit->addAction(itemFor(edit, QStringLiteral("re1"), RedoAction));

    QMenu *tools = menu(QStringLiteral("ools1"), QStringLiteral("Tools"));
    QAction *converter = tools->addAction(QStringLiteral("QUARLEN converter"));
    converter->setObjectName(QStringLiteral("Converter1"));
    connect(converter, &QAction::triggered, this, [] {
        // The program is looked for beside this one, whatever the current folder is. Being
        // detached, it keeps running after this window closes.
        QProcess::startDetached(QCoreApplication::applicationDirPath() + QStringLiteral("/QUARLEN_converter"), {});
    });
    QAction *plotwright = tools->addAction(QStringLiteral("Plotwright"));
    plotwright->setObjectName(QStringLiteral("Plotwright1"));
    connect(plotwright, &QAction::triggered, this, [] {
        QProcess::startDetached(QCoreApplication::applicationDirPath() + QStringLiteral("/Plotwright"), {});
    });
    tools->addAction(itemFor(tools, QStringLiteral("Managementwindow1"), ManagementAction));

    QMenu *service = menu(QStringLiteral("Servise1"), QStringLiteral("Service"));
    service->addAction(itemFor(service, QStringLiteral("Options1"), OptionsAction));

    QMenu *help = menu(QStringLiteral("Help2"), QStringLiteral("Help"));
    help->addAction(itemFor(help, QStringLiteral("QUARLENsystemhelp1"), HelpAction));
    help->addAction(itemFor(help, QStringLiteral("Help1"), AboutAction));

    // Not part of the menu bar; createPages() gives it to the schedule page, so it has to be
    // filled before that. Its items bear names different from those in the Edit menu, although
    // both stand for the same undo and redo actions.
    m_chartMenu = new QMenu(this);
    m_chartMenu->setObjectName(QStringLiteral("PopupMenu1"));
    m_chartMenu->addAction(itemFor(m_chartMenu, QStringLiteral("Undo2"), UndoAction));
    m_chartMenu->addAction(itemFor(m_chartMenu, QStringLiteral("re2"), RedoAction));
    m_chartMenu->addAction(itemFor(m_chartMenu, QStringLiteral("Clear1"), ClearAction));
    m_chartMenu->addAction(itemFor(m_chartMenu, QStringLiteral("Abort1"), AbortAction));
    m_chartMenu->addAction(itemFor(m_chartMenu, QStringLiteral("Stop1"), PauseAction));
}

void MainWindow::createToolBar()
{
    m_toolBar = new QToolBar(QStringLiteral("Tool bar"), this);
    m_toolBar->setObjectName(QStringLiteral("ToolBar1"));
    m_toolBar->setMovable(false);
    m_toolBar->setFloatable(false);
    m_toolBar->setIconSize(QSize(32, 32));
    m_toolBar->setFixedHeight(38);
    // Together with the context menu policy below, this removes Qt's built-in ways to hide the
    // bar, leaving that to the toolBarHidden setting.
    m_toolBar->toggleViewAction()->setVisible(false);
    setContextMenuPolicy(Qt::NoContextMenu);
    addToolBar(Qt::TopToolBarArea, m_toolBar);
    // One filter serves both silent buttons and is owned by the bar.
    auto *silent = new NoToolTip(m_toolBar);
    // A null entry stands for a separator. It needs the cast because the list's element type is
    // deduced, and a bare nullptr would have another type than the actions.
    for (QAction *a : {OpenAction, OpenProjectAction, static_cast<QAction *>(nullptr), SaveProjectAction,
                       SaveToBitmapAction, PrintAction, static_cast<QAction *>(nullptr), OptionsAction, ManagementAction,
                       HelpAction}) {
        if (!a) {
            m_toolBar->addSeparator();
            continue;
        }
        m_toolBar->addAction(a);
        // The bar creates the button in addAction(), so it can be asked for only afterwards.
        QWidget *button = m_toolBar->widgetForAction(a);
        button->setFixedSize(39, 38);
        // The management action has an empty hint, for which Qt would show the caption; the filter
        // keeps both of these buttons without a tip.
        if (a == SaveProjectAction || a == ManagementAction)
            button->installEventFilter(silent);
    }
}

void MainWindow::createDataBasePage()
{
    m_dataBasePage = new QWidget;
    m_dataBasePage->setObjectName(QStringLiteral("TabSheet1"));
    m_tabs->addTab(m_dataBasePage, QStringLiteral("Data Base"));
    m_grid = new QTableView(m_dataBasePage);
    m_grid->setObjectName(QStringLiteral("StringGrid1"));
    // Owned by the window rather than by the grid, since table() and through it the chart pages
    // read from this model too.
    m_tableModel = new TableModel(this);
    // Replaced before the row settings below, which go to whichever header is installed at the
    // time and would be lost with the old one.
    m_grid->setVerticalHeader(new TableRowHeader(m_grid));
    m_grid->setModel(m_tableModel);
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->setWordWrap(false); // a cell shows its text from the left, elided at its right end
    m_grid->setSelectionMode(QAbstractItemView::ContiguousSelection);
    m_grid->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    m_grid->verticalHeader()->setDefaultSectionSize(22);
    m_grid->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    m_grid->horizontalHeader()->setDefaultSectionSize(90);
    auto *layout = new QVBoxLayout(m_dataBasePage);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_grid);

    // Two models, because the lists of the 5 Schedules page begin with an empty entry and the
    // others do not; see fillColumnLists().
    m_columnNames = new ColumnNamesModel(this);
    m_fiveColumnNames = new ColumnNamesModel(this);
}

void MainWindow::showEvent(QShowEvent *event)
{
    QMainWindow::showEvent(event);
    // Show events come again whenever the window is hidden and shown; the work of the first show
    // must be done once.
    if (!m_shown) {
        // Set before the call, so a show event that arrives during firstShow() does not start it
        // again.
        m_shown = true;
        firstShow();
    }
}

// The drawing is stopped before the settings are stored and the window hides, so no drawing goes
// on in a closing window.
void MainWindow::closeEvent(QCloseEvent *event)
{
    m_drawing.abort();
    storeSettingsAndHide();
    QMainWindow::closeEvent(event);
}

// Watches the pages and asks for a new layout when one is needed. Only the page on view counts for
// resizing: all pages are laid out for its size, so reacting to the others would repeat the work.
// Showing a page and changed captions count only for pages that bear the FitsCaptions property.
bool MainWindow::eventFilter(QObject *watched, QEvent *event)
{
    // The page on view is the one the page control resizes.
    if (event->type() == QEvent::Resize && watched == m_tabs->currentWidget())
        layOutPages();
    // A caption that changed asks its container for room (a layout request), which needs a new layout
    // only when a control no longer has the width of its caption (a running animation's labels change
    // at every tick without that); a page shown again may hold captions changed while it was hidden.
    else if (watched->property(FitsCaptions).toBool() &&
             ((event->type() == QEvent::LayoutRequest && !captionsFit(static_cast<QWidget *>(watched))) ||
              event->type() == QEvent::Show))
        layOutPages();
    // The filter only observes: the event goes on to the page.
    return QMainWindow::eventFilter(watched, event);
}

// createPages() hands this reference to each chart page once. Opening a file later only calls
// tableOpened() without an argument, so the new contents must appear in the same table object.
const TextTable &MainWindow::table() const { return m_tableModel->table(); }

// The column choices of all chart pages: one of the schedule, one of the phase portrait, two of
// the pseudo-phase portrait and five of the 5 Schedules page, 1 + 1 + 2 + 5 = 9.
std::array<QComboBox *, 9> MainWindow::columnLists() const
{
    const std::array<QComboBox *, 5> five = m_five->columnLists();
    return {m_schedule->ComboBox1, m_phase->ComboBox2, m_pseudo->ComboBox3, m_pseudo->ComboBox4, five[0], five[1], five[2], five[3],
            five[4]};
}

// Connects the shared drawing state and the settings to the windows. It needs the pages, the tool
// bar and the Options window to exist.
void MainWindow::followSettings()
{
    // While a page draws, no other page's Construct and no change of language.
    connect(&m_drawing, &DrawingCoordinator::busyChanged, this, [this](bool busy) {
        // The pages all get the flag, the one that is drawing included; telling its own drawing
        // from another's is left to the page.
        m_optionsWindow->GroupBox3->setEnabled(!busy);
        for (ChartPage *page : chartPages())
            page->setDrawingBusy(busy);
    });
    // Hiding or showing the bar changes the height left for the pages, so they are laid out at
    // once.
    connect(&m_settings, &WorkbenchSettings::toolBarHiddenChanged, this, [this](bool hidden) {
        m_toolBar->setHidden(hidden);
        layOutPages();
    });
    // The window pointers are read when the signal arrives, not when it is connected. A management
    // window opened in the meantime is therefore included, and before that its pointer is null and
    // it is skipped.
    connect(m_optionsWindow, &OptionsWindow::languageLoaded, this, [this](const QStringList &lines) {
        Language::apply(lines, *this, *m_optionsWindow, m_managementWindow, m_aboutWindow);
    });
}

void MainWindow::openCommandLineFile(const QStringList &arguments)
{
    // value() gives an empty string when there is no such argument, where at() would fail.
    const QString path = arguments.value(1);
    if (path.isEmpty() || !QFileInfo(path).isFile())
        return;

    // The command line opens the forms of extension it has always opened; the file's contents may
    // still choose another reader (a workbook saved as ".txt").
    const Formats::FileFormat *format = Formats::formatOfCommandLine(path);
    const QString extension = QFileInfo(path).suffix();
    // Only these two spellings count as a project; a mixed one such as "Qsp" goes on to the table
    // formats.
    const bool isProject = extension == u"qsp" || extension == u"QSP";

    // A file is read and checked completely before anything changes; a failure leaves the empty window.
    if (isProject) {
        const std::optional<ProjectFile> project = readProject(path);
        if (!project)
            return;
        // Set before the rebuilding, because the handler of curveDrawn records a curve only while
        // this flag is set. The old records go first too, so that clearing them cannot take new
        // ones along.
        DataOpened = true;
        m_project.clearSchedule();
        rebuildProject(*project);
        ProjectFileName = path;
    } else if (format) {
        // No dialog was shown, so there is no chosen filter to break a tie between readers.
        std::optional<Formats::OpenedTable> table = loadTable(path, format, nullptr);
        if (!table)
            return;
        DataOpened = true;
        m_project.clearSchedule();
        showTable(std::move(*table));
        fillColumnLists();
    } else {
        DataOpened = true;
        m_project.clearSchedule();
    }
    if (isProject || format) {
        m_schedule->tableOpened();
        // The next dialog starts where this file came from, as after a file opened through one.
        m_dialogFolder->remember(QFileInfo(path).absolutePath());
    }
    for (ChartPage *page : std::initializer_list<ChartPage *>{m_phase, m_pseudo, m_five})
        page->tableOpened();
    setTitleFor(path);
    SaveProjectasAction->setEnabled(true);
    // Stands after the rebuilding, so a Save that page signals enabled on the way is switched off
    // again: what is shown still equals the file.
    SaveProjectAction->setEnabled(false);
}

// Drops the folder: for "/data/a.qsp" the title ends in "a.qsp".
void MainWindow::setTitleFor(const QString &path)
{
    setWindowTitle(QStringLiteral("\"QUARLEN\" system - ") + QFileInfo(path).fileName());
}

// Shows the reader's message itself, so a caller that gets nullopt only has to return.
std::optional<Formats::OpenedTable> MainWindow::loadTable(const QString &path, const Formats::FileFormat *named,
                                                      const Formats::FileFormat *shown)
{
    QString error;
    std::optional<Formats::OpenedTable> table = Formats::open(path, named, shown, DataBaseFile::WorkbenchLimit, &error);
    if (!table)
        Messages::error(this, error);
    return table;
}

void MainWindow::showTable(Formats::OpenedTable table)
{
    // The used counts are taken before the grid is widened. An empty table thus counts 0 columns
    // and 0 rows although the grid shows one of each. The counts must fit 16 bits, at most 65535.
    TableColumns = std::uint16_t(table.usedColumns);
    TableRows = std::uint16_t(table.usedRows);
    // A grid keeps at least one column and one row.
    table.grid.resize(std::max(table.grid.columnCount(), 1), std::max(table.grid.rowCount(), 1));
    m_tableModel->setTable(std::move(table.grid));
}

// Replaces the table with a file chosen by the user. Up to the test of the loaded table nothing
// has been changed, so cancelling or a bad file costs the user nothing.
void MainWindow::OpenActionExecute()
{
    QFileDialog *dialog = m_openTableDialog.get();
    if (dialog->exec() != QDialog::Accepted || dialog->selectedFiles().isEmpty())
        return;
    const QString path = dialog->selectedFiles().constFirst();
    // The file's extension and contents choose the reader; the filter shown only breaks a tie.
    const Formats::FileFormat *shown =
        Formats::formatOfOpenFilter(dialog->nameFilters().indexOf(dialog->selectedNameFilter()));

    // Read and check the whole file first: on any error the user keeps what is shown.
    std::optional<Formats::OpenedTable> table = loadTable(path, Formats::formatNamedBy(path), shown);
    if (!table)
        return;

    // Only now, with a readable table in hand, is a running drawing stopped; it must not go on
    // while its data is replaced.
    m_drawing.abort();
    if (DataOpened) {
        ClearAction->trigger();
        // fillColumnLists() appends, so without emptying both models the old names would stay in
        // front of the new ones.
        m_columnNames->clear();
        m_fiveColumnNames->clear();
        RedoAction->setEnabled(false);
    }
    // The order is fixed: the column names are read from the new table, and the pages are told
    // last, when both the table and their lists are ready.
    showTable(std::move(*table));
    fillColumnLists();
    for (ChartPage *page : chartPages())
        page->tableOpened();
    DataOpened = true;
    setTitleFor(path);
    m_project.clearSchedule();
    // The new table does not belong to the project opened before, so that project's file name must
    // go.
    ProjectFileName.clear();
    SaveProjectasAction->setEnabled(true);
    // The clear action covers only the curves of the schedule; the portraits of the old table are
    // removed separately.
    clearPortraits();
}

void MainWindow::fillColumnLists()
{
    QStringList names;
    names.reserve(table().columnCount());
    // Row 0 holds the column names; cell() takes the column first. showTable() keeps at least one
    // column and one row, so there is something to read even for an empty table.
    for (int c = 0; c < table().columnCount(); ++c)
        names.append(table().cell(c, 0));
    // The blank entry lets a list of the 5 Schedules page stand on no column. With the columns "t"
    // and "x" these lists hold "", "t", "x", so their index 1 is table column 0, while in the
    // other lists index 0 is.
    m_fiveColumnNames->append({QString()});
    m_columnNames->append(names);
    m_fiveColumnNames->append(names);
    // Selects the first column, or the blank entry on the 5 Schedules page. Filling comes first,
    // since an empty list has no index 0 to select.
    for (QComboBox *list : columnLists())
        list->setCurrentIndex(0);
}

// Clears the schedule's curves and their records together, so that the project does not keep
// curves that are no longer shown. The actions are disabled after clearCurves(), which overrides
// any state the page gave them during it.
void MainWindow::ClearActionExecute()
{
    m_schedule->clearCurves();
    ClearAction->setEnabled(false);
    m_project.clearSchedule();
    SaveProjectAction->setEnabled(false);
    UndoAction->setEnabled(false);
    RedoAction->setEnabled(false);
}

void MainWindow::clearPortraits()
{
    m_phase->clearPortrait();
    m_pseudo->clearPortrait();
}

void MainWindow::AboutActionExecute() { m_aboutWindow->exec(); }

void MainWindow::SaveToBitmapActionExecute()
{
    // A page without a chart to save says so before the user chooses a file name.
    const ChartPage *page = currentChartPage();
    // The Data Base page is no chart page and gives a null page here; a chart page may also have
    // no chart to offer. Both end in the message below.
    Chart *chart = page ? page->pictureChart() : nullptr;
    if (!chart) {
        QStringList offering;
        // The pages are named by their tab captions, so the message uses the names the user sees
        // in the current language.
        for (const ChartPage *p : chartPages())
            if (p->pictureChart())
                offering << u'"' + m_tabs->tabText(m_tabs->indexOf(p)) + u'"';
        // The last name is taken off for the place after "and": with pages A, B and C offering,
        // the text reads "A", "B" and "C".
        const QString last = offering.isEmpty() ? QString() : offering.takeLast();
        // One arg() call with three texts replaces all the marks in a single pass, so a caption
        // that itself contains "%2" is not taken for a mark.
        Messages::info(this, QStringLiteral("The page \"%1\" has no picture to save; the charts of %2 and %3 can be "
                                            "saved.")
                                 .arg(m_tabs->tabText(m_tabs->currentIndex()), offering.join(u", "), last));
        return;
    }
    QFileDialog *dialog = m_savePictureDialog.get();
    if (dialog->exec() != QDialog::Accepted || dialog->selectedFiles().isEmpty())
        return;
    const QString name = dialog->selectedFiles().constFirst();
    // The path written to comes from the name, the chosen filter and the page's suffix together,
    // and may differ from the name the user picked.
    const ChartPicture::Target target =
        ChartPicture::target(name, dialog->selectedNameFilter(), page->pictureSuffix());
    QString error;
    if (!ChartPicture::save(*chart, target.path, target.format, &error))
        Messages::error(this, error);
}

void MainWindow::PrintActionExecute()
{
    const ChartPage *page = currentChartPage();
    // A page without a chart prints nothing and gives no message.
    Chart *chart = page ? page->pictureChart() : nullptr;
    QString error;
    if (chart && !chart->printOnDefaultPrinter(&error))
        Messages::error(this, error);
}

void MainWindow::OptionsActionExecute() { m_optionsWindow->exec(); }

// A hidden page of a tab widget is not resized until it is shown, so its own size may be out of
// date; the size of the page on view holds for all of them.
void MainWindow::layOutPages()
{
    // Every chart page is laid out for the size of the page on view (all pages share it).
    for (ChartPage *page : chartPages())
        page->layOut(m_tabs->currentWidget()->size());
}

// The chart pages in the order of their tabs; the Data Base page is not among them. The loops over
// all pages rely on the pointers having been set by createPages().
std::array<ChartPage *, 4> MainWindow::chartPages() const
{
    return {m_schedule, m_phase, m_pseudo, m_five};
}

// Null while the Data Base page is on view; callers must test for it.
ChartPage *MainWindow::currentChartPage() const { return qobject_cast<ChartPage *>(m_tabs->currentWidget()); }


void MainWindow::createPages()
{
    // Takes the actions it drives and the pop-up menu in a fixed order, so createActions() and
    // createMenus() must have run.
    m_schedule = new SchedulePage(table(), m_columnNames, m_drawing, m_settings,
                                  {ClearAction, AbortAction, PauseAction, UndoAction, RedoAction, m_chartMenu}, this);
    m_tabs->addTab(m_schedule, QStringLiteral("Schedule"));
    // A curve's record is kept for the project only while a table is open.
    connect(m_schedule, &SchedulePage::curveDrawn, this, [this](const ScheduleChoice &record) {
        if (DataOpened)
            m_project.scheduleDrawn(record);
    });
    // Save becomes available through the signals of this page and the two portrait pages. The 5
    // Schedules page has no such connection here, so drawing on it leaves Save as it was.
    connect(m_schedule, &SchedulePage::constructed, SaveProjectAction, [this] { SaveProjectAction->setEnabled(true); });

    m_phase = new PhasePage(table(), m_columnNames, m_drawing, m_settings, this);
    m_tabs->addTab(m_phase, QStringLiteral("Phase portrait"));
    // The choice is recorded before Save is enabled, so the project already holds it when the user
    // can save.
    connect(m_phase, &PhasePage::portraitDrawn, this, [this](const PhaseChoice &choice) {
        m_project.phaseBuilt(choice);
        SaveProjectAction->setEnabled(true);
    });

    m_pseudo = new PseudoPage(table(), m_columnNames, m_drawing, m_settings, this);
    m_tabs->addTab(m_pseudo, QStringLiteral("Pseudo-phase portait"));
    connect(m_pseudo, &PseudoPage::portraitDrawn, this, [this](const PseudoChoice &choice) {
        m_project.pseudoBuilt(choice);
        SaveProjectAction->setEnabled(true);
    });

    // Gets the model with the blank first entry, unlike the three other pages.
    m_five = new FivePage(table(), m_fiveColumnNames, m_drawing, m_settings, this);
    m_tabs->addTab(m_five, QStringLiteral("5 Schedules"));

    // A request from one page lays out all four, since they share one size.
    for (ChartPage *page : chartPages())
        connect(page, &ChartPage::layoutWanted, this, &MainWindow::layOutPages);
}
