#include "MainWindow.h"

#include "About.h"
#include "Artwork.h"
#include "Chart.h"
#include "ChartPicture.h"
#include "Controls.h"
#include "CsvFile.h"
#include "DataBaseFile.h"
#include "DialogFolder.h"
#include "Messages.h"
#include "OptionsWindow.h"
#include "pages/ChartPage.h"
#include "ProjectFile.h"
#include "ManagementWindow.h"
#include "Workbook.h"
#include "settings/PageBindings.h"
#include "SplashWindow.h"
#include "TableModel.h"
#include "TextFile.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QMenuBar>
#include <QProcess>
#include <QPushButton>
#include <QResizeEvent>
#include <QTabWidget>
#include <QTableView>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <memory>
#include <tuple>

namespace {

const QString DesignCaption = QStringLiteral("\"QUARLEN\" system");

// A menu or pop-up item that stands for an action: it mirrors the action's image, shortcut text and
// enabled state and executes it. It takes the action's caption whenever that caption changes, so a
// caption of its own (set at creation or by a language file) stays until then. Its shortcut is only
// shown; the action's own shortcut, registered on the main window, is the one that works.
QAction *itemFor(QObject *parent, const QString &name, QAction *target, const QString &ownCaption = QString())
{
    auto *item = new QAction(ownCaption.isEmpty() ? target->text() : ownCaption, parent);
    item->setObjectName(name);
    item->setShortcutContext(Qt::WidgetShortcut);
    auto captionCopied = std::make_shared<QString>(target->text());
    auto sync = [item, target, captionCopied] {
        if (target->text() != *captionCopied) {
            *captionCopied = target->text();
            item->setText(target->text());
        }
        item->setIcon(target->icon());
        item->setShortcut(target->shortcut());
        item->setEnabled(target->isEnabled());
    };
    sync();
    QObject::connect(target, &QAction::changed, item, sync);
    QObject::connect(item, &QAction::triggered, target, &QAction::trigger);
    return item;
}

// Swallows tool tips of the tool bar buttons that show none.
class NoToolTip : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject *, QEvent *event) override { return event->type() == QEvent::ToolTip; }
};

} // namespace

MainWindow::MainWindow(QWidget *parent)
    : MainWindow(Startup::withoutStartupOptions(QCoreApplication::arguments()), parent)
{
}

MainWindow::MainWindow(const QStringList &arguments, QWidget *parent) : QMainWindow(parent), m_arguments(arguments)
{
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(DesignCaption);
    setWindowIcon(Artwork::icon(QStringLiteral("app")));
    // No fixed minimum size: the window's least size follows its pages', each of which keeps its
    // controls whole.
    resize(934, 657);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::white);
    setPalette(pal);

    createActions();
    createMenus();
    createToolBar();

    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    setCentralWidget(PageControl1);
    createDataBasePage();
    createSchedulePage();
    createPhasePage();
    createPseudoPage();
    createFivePage();
    PageControl1->setCurrentWidget(TabSheet2);
    for (QWidget *page : {TabSheet1, TabSheet2, TabSheet3, TabSheet4, TabSheet5})
        page->installEventFilter(this);

    OpenDialog1 = new QFileDialog(this, QStringLiteral("Open"));
    OpenDialog1->setObjectName(QStringLiteral("OpenDialog1"));
    OpenDialog1->setFileMode(QFileDialog::ExistingFile);
    OpenDialog1->setAcceptMode(QFileDialog::AcceptOpen);
    OpenDialog1->setNameFilters({QStringLiteral("Excel files (*.xls *.xlsx)"),
                                 QStringLiteral("QUARLEN system data base (*.qsdb)"), QStringLiteral("TXT (*.txt)"),
                                 QStringLiteral("CSV files (*.csv *.tsv)")});
    SaveDialog1 = new QFileDialog(this, QStringLiteral("Save"));
    SaveDialog1->setObjectName(QStringLiteral("SaveDialog1"));
    SaveDialog1->setAcceptMode(QFileDialog::AcceptSave);
    SaveDialog1->setFileMode(QFileDialog::AnyFile);
    SaveDialog1->setNameFilters(ChartPicture::nameFilters());
    // The picture is written under the chosen name plus a suffix and extension, so asking about the
    // chosen file itself would mislead.
    SaveDialog1->setOption(QFileDialog::DontConfirmOverwrite);
    const QString projectFilter = QStringLiteral("QUARLEN system project(*.qsp)");
    SaveDialog2 = new QFileDialog(this, QStringLiteral("Save project as"));
    SaveDialog2->setObjectName(QStringLiteral("SaveDialog2"));
    SaveDialog2->setAcceptMode(QFileDialog::AcceptSave);
    SaveDialog2->setFileMode(QFileDialog::AnyFile);
    SaveDialog2->setNameFilter(projectFilter);
    SaveDialog2->setDefaultSuffix(QStringLiteral("qsp"));
    OpenDialog2 = new QFileDialog(this, QStringLiteral("Open project"));
    OpenDialog2->setObjectName(QStringLiteral("OpenDialog2"));
    OpenDialog2->setAcceptMode(QFileDialog::AcceptOpen);
    OpenDialog2->setFileMode(QFileDialog::ExistingFile);
    OpenDialog2->setNameFilter(projectFilter);
    // The folder is stored only where the settings store exists, as every stored value; a dialog does
    // not make the store.
    new DialogFolder(
        this, [] { return Settings::exists() ? Settings::fileName() : QString(); },
        {OpenDialog1, OpenDialog2, SaveDialog1, SaveDialog2});

    FormCreate(arguments);
}

MainWindow::~MainWindow()
{
    delete Form5;
    delete Form4;
    delete AboutBox;
}

void MainWindow::createActions()
{
    struct ActionDesign {
        QAction **action;
        const char *name, *caption, *hint, *shortcut, *icon;
        bool enabled;
    };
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
        {&SSAction, "SSAction", "Stop", "", "", "", false},
        {&OptionsAction, "OptionsAction", "Options", "Options", "Shift+F1", "options", true},
        {&mwaction, "mwaction", "Management window", "", "", "management", true},
        {&HelpAction, "HelpAction", "QUARLEN system help", "Help", "F1", "help", true},
        {&AboutAction, "AboutAction", "&About", "About", "Ctrl+A", "about", true},
    };
    for (const ActionDesign &s : designs) {
        auto *a = new QAction(QString::fromUtf8(s.caption), this);
        a->setObjectName(QString::fromLatin1(s.name));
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
    connect(OpenAction, &QAction::triggered, this, &MainWindow::OpenActionExecute);
    connect(ClearAction, &QAction::triggered, this, &MainWindow::ClearActionExecute);
    connect(ExitAction, &QAction::triggered, this, &QWidget::close);
    connect(AboutAction, &QAction::triggered, this, &MainWindow::AboutActionExecute);
    connect(OptionsAction, &QAction::triggered, this, &MainWindow::OptionsActionExecute);
    connect(OpenProjectAction, &QAction::triggered, this, &MainWindow::OpenProjectActionExecute);
    connect(mwaction, &QAction::triggered, this, &MainWindow::mwactionExecute);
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
        QProcess::startDetached(QCoreApplication::applicationDirPath() + QStringLiteral("/QUARLEN_converter"), {});
    });
    QAction *plotwright = tools->addAction(QStringLiteral("Plotwright"));
    plotwright->setObjectName(QStringLiteral("Plotwright1"));
    connect(plotwright, &QAction::triggered, this, [] {
        QProcess::startDetached(QCoreApplication::applicationDirPath() + QStringLiteral("/Plotwright"), {});
    });
    tools->addAction(itemFor(tools, QStringLiteral("Managementwindow1"), mwaction));

    QMenu *service = menu(QStringLiteral("Servise1"), QStringLiteral("Service"));
    service->addAction(itemFor(service, QStringLiteral("Options1"), OptionsAction));

    QMenu *help = menu(QStringLiteral("Help2"), QStringLiteral("Help"));
    help->addAction(itemFor(help, QStringLiteral("QUARLENsystemhelp1"), HelpAction));
    help->addAction(itemFor(help, QStringLiteral("Help1"), AboutAction));

    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    PopupMenu1->addAction(itemFor(PopupMenu1, QStringLiteral("Undo2"), UndoAction));
    PopupMenu1->addAction(itemFor(PopupMenu1, QStringLiteral("re2"), RedoAction));
    PopupMenu1->addAction(itemFor(PopupMenu1, QStringLiteral("Clear1"), ClearAction));
    PopupMenu1->addAction(itemFor(PopupMenu1, QStringLiteral("Abort1"), AbortAction));
    PopupMenu1->addAction(itemFor(PopupMenu1, QStringLiteral("Stop1"), SSAction));
}

void MainWindow::createToolBar()
{
    ToolBar1 = new QToolBar(QStringLiteral("Tool bar"), this);
    ToolBar1->setObjectName(QStringLiteral("ToolBar1"));
    ToolBar1->setMovable(false);
    ToolBar1->setFloatable(false);
    ToolBar1->setIconSize(QSize(32, 32));
    ToolBar1->setFixedHeight(38);
    ToolBar1->toggleViewAction()->setVisible(false);
    setContextMenuPolicy(Qt::NoContextMenu);
    addToolBar(Qt::TopToolBarArea, ToolBar1);
    auto *silent = new NoToolTip(ToolBar1);
    for (QAction *a : {OpenAction, OpenProjectAction, static_cast<QAction *>(nullptr), SaveProjectAction,
                       SaveToBitmapAction, PrintAction, static_cast<QAction *>(nullptr), OptionsAction, mwaction,
                       HelpAction}) {
        if (!a) {
            ToolBar1->addSeparator();
            continue;
        }
        ToolBar1->addAction(a);
        QWidget *button = ToolBar1->widgetForAction(a);
        button->setFixedSize(39, 38);
        if (a == SaveProjectAction || a == mwaction)
            button->installEventFilter(silent);
    }
}

void MainWindow::createDataBasePage()
{
    TabSheet1 = new QWidget;
    TabSheet1->setObjectName(QStringLiteral("TabSheet1"));
    PageControl1->addTab(TabSheet1, QStringLiteral("Data Base"));
    StringGrid1 = new QTableView(TabSheet1);
    StringGrid1->setObjectName(QStringLiteral("StringGrid1"));
    m_tableModel = new TableModel(this);
    StringGrid1->setVerticalHeader(new TableRowHeader(StringGrid1));
    StringGrid1->setModel(m_tableModel);
    StringGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    StringGrid1->setWordWrap(false); // a cell shows its text from the left, elided at its right end
    StringGrid1->setSelectionMode(QAbstractItemView::ContiguousSelection);
    StringGrid1->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    StringGrid1->verticalHeader()->setDefaultSectionSize(22);
    StringGrid1->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    StringGrid1->horizontalHeader()->setDefaultSectionSize(90);
    auto *layout = new QVBoxLayout(TabSheet1);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(StringGrid1);

    m_columnNames = new ColumnNamesModel(this);
    m_fiveColumnNames = new ColumnNamesModel(this);
}

void MainWindow::showEvent(QShowEvent *event)
{
    QMainWindow::showEvent(event);
    if (!m_shown) {
        m_shown = true;
        FormShow();
    }
}

void MainWindow::closeEvent(QCloseEvent *event)
{
    m_drawing.abort();
    FormClose();
    QMainWindow::closeEvent(event);
}

bool MainWindow::eventFilter(QObject *watched, QEvent *event)
{
    // The page on view is the one the page control resizes.
    if (event->type() == QEvent::Resize && watched == PageControl1->currentWidget())
        FormResize();
    // A caption that changed asks its container for room (a layout request), which needs a new layout
    // only when a control no longer has the width of its caption (a running animation's labels change
    // at every tick without that); a page shown again may hold captions changed while it was hidden.
    else if (watched->property(FitsCaptions).toBool() &&
             ((event->type() == QEvent::LayoutRequest && !captionsFit(static_cast<QWidget *>(watched))) ||
              event->type() == QEvent::Show))
        FormResize();
    return QMainWindow::eventFilter(watched, event);
}

const TextTable &MainWindow::table() const { return m_tableModel->table(); }

std::array<QComboBox *, 9> MainWindow::columnLists() const
{
    const std::array<QComboBox *, 5> five = m_five->columnLists();
    return {ComboBox1, m_phase->ComboBox2, m_pseudo->ComboBox3, m_pseudo->ComboBox4, five[0], five[1], five[2], five[3],
            five[4]};
}

void MainWindow::FormCreate(const QStringList &arguments)
{
    Form4 = new OptionsWindow(m_settings, this);
    AboutBox = new AboutWindow;
    // While a page draws, no other page's Construct and no change of language.
    connect(&m_drawing, &DrawingCoordinator::busyChanged, this, [this](bool busy) {
        Form4->GroupBox3->setEnabled(!busy);
        for (ChartPage *page : chartPages())
            page->setDrawingBusy(busy);
    });
    bindShell(*this, m_settings);
    for (ChartPage *page : chartPages())
        connect(page, &ChartPage::layoutWanted, this, &MainWindow::FormResize);

    const QString path = arguments.value(1);
    if (path.isEmpty() || !QFileInfo(path).isFile())
        return;

    const QString name = QFileInfo(path).fileName();
    const qsizetype point = name.lastIndexOf(u'.');
    const QString ext = point < 0 ? QString() : name.mid(point);
    auto is = [&ext](std::initializer_list<const char *> forms) {
        for (const char *f : forms)
            if (ext == QLatin1String(f))
                return true;
        return false;
    };

    std::optional<Loader> loader;
    if (is({".XLS", ".xls", ".xlsx", ".XLSx"}))
        loader = Loader::Workbook;
    else if (is({".qsdb", ".QSDB"}))
        loader = Loader::DataBase;
    else if (is({".txt", ".TXT"}))
        loader = Loader::Text;
    else if (is({".csv", ".CSV", ".tsv", ".TSV"}))
        loader = Loader::Csv;

    // A file is read and checked completely before anything changes; a failure leaves the empty window.
    if (is({".qsp", ".QSP"})) {
        const std::optional<ProjectFile> project = readProject(path);
        if (!project)
            return;
        DataOpened = true;
        m_project.clearSchedule();
        OpenProjPostr(*project);
        ProjectFileName = path;
        m_schedule->consGraph->setEnabled(m_schedule->curveCount() < 6);
    } else if (loader) {
        std::optional<TextTable> table = loadTable(*loader, path);
        if (!table)
            return;
        DataOpened = true;
        m_project.clearSchedule();
        showTable(std::move(*table), *loader);
        ZapolnenieComboboxov();
        m_schedule->consGraph->setEnabled(true);
    } else {
        DataOpened = true;
        m_project.clearSchedule();
    }
    m_five->Button9->setEnabled(true);
    m_phase->Button5->setEnabled(true);
    m_pseudo->Button6->setEnabled(true);
    setTitleFor(path);
    SaveProjectasAction->setEnabled(true);
    SaveProjectAction->setEnabled(false);
}

void MainWindow::setTitleFor(const QString &path)
{
    setWindowTitle(QStringLiteral("\"QUARLEN\" system - ") + QFileInfo(path).fileName());
}

std::optional<TextTable> MainWindow::loadTable(Loader loader, const QString &path)
{
    QString error;
    std::optional<TextTable> table;
    switch (loader) {
    case Loader::Workbook:
        table = XlsToGrid(path, DataBaseFile::WorkbenchLimit, &error);
        break;
    case Loader::DataBase:
        table = DataBaseFile::read(path, DataBaseFile::WorkbenchLimit, &error);
        break;
    case Loader::Csv:
        table = CsvFile::read(path, DataBaseFile::WorkbenchLimit, &error);
        break;
    case Loader::Text:
        table = TextFile::readColumn(path, DataBaseFile::WorkbenchLimit, &error);
        if (table && table->rowCount() > DataBaseFile::WorkbenchLimit) {
            error = QStringLiteral("\"%1\" has %2 lines; a table holds at most %3 rows.")
                        .arg(QFileInfo(path).fileName())
                        .arg(table->rowCount())
                        .arg(DataBaseFile::WorkbenchLimit);
            table.reset();
        }
        break;
    }
    if (!table)
        Messages::error(this, error);
    return table;
}

void MainWindow::showTable(TextTable table, std::optional<Loader> loader)
{
    TableColumns = std::uint16_t(table.columnCount());
    // A workbook's grid has two empty rows below the sheet's used rows; the table is the used rows.
    TableRows = std::uint16_t(std::max(table.rowCount() - (loader == Loader::Workbook ? 2 : 0), 0));
    // A grid keeps at least one column and one row.
    table.resize(std::max(table.columnCount(), 1), std::max(table.rowCount(), 1));
    m_tableModel->setTable(std::move(table));
}

void MainWindow::OpenActionExecute()
{
    if (OpenDialog1->exec() != QDialog::Accepted || OpenDialog1->selectedFiles().isEmpty())
        return;
    const QString path = OpenDialog1->selectedFiles().constFirst();
    const qsizetype filter = OpenDialog1->nameFilters().indexOf(OpenDialog1->selectedNameFilter());
    const Loader loader = filter == 0   ? Loader::Workbook
                          : filter == 2 ? Loader::Text
                          : filter == 3 ? Loader::Csv
                                        : Loader::DataBase;

    // Read and check the whole file first: on any error the user keeps what is shown.
    std::optional<TextTable> table = loadTable(loader, path);
    if (!table)
        return;

    m_drawing.abort();
    if (DataOpened) {
        ClearAction->trigger();
        m_columnNames->clear();
        m_fiveColumnNames->clear();
        RedoAction->setEnabled(false);
    }
    showTable(std::move(*table), loader);
    ZapolnenieComboboxov();
    for (QPushButton *b : {m_schedule->consGraph, m_phase->Button5, m_pseudo->Button6, m_five->Button9})
        b->setEnabled(true);
    DataOpened = true;
    setTitleFor(path);
    m_project.clearSchedule();
    ProjectFileName.clear();
    SaveProjectasAction->setEnabled(true);
    ClearC2C3();
}

void MainWindow::ZapolnenieComboboxov()
{
    QStringList names;
    names.reserve(table().columnCount());
    for (int c = 0; c < table().columnCount(); ++c)
        names.append(table().cell(c, 0));
    m_fiveColumnNames->append({QString()});
    m_columnNames->append(names);
    m_fiveColumnNames->append(names);
    for (QComboBox *list : columnLists())
        list->setCurrentIndex(0);
}

void MainWindow::ClearActionExecute()
{
    m_schedule->clearCurves();
    ClearAction->setEnabled(false);
    m_project.clearSchedule();
    SaveProjectAction->setEnabled(false);
    UndoAction->setEnabled(false);
    RedoAction->setEnabled(false);
}

void MainWindow::ClearC2C3()
{
    m_phase->clearPortrait();
    m_pseudo->clearPortrait();
}

void MainWindow::AboutActionExecute() { AboutBox->exec(); }

void MainWindow::SaveToBitmapActionExecute()
{
    if (SaveDialog1->exec() != QDialog::Accepted || SaveDialog1->selectedFiles().isEmpty())
        return;
    const QString name = SaveDialog1->selectedFiles().constFirst();
    const ChartPage *page = currentChartPage();
    Chart *chart = page ? page->pictureChart() : nullptr;
    if (!chart) {
        QStringList offering;
        for (const ChartPage *p : chartPages())
            if (p->pictureChart())
                offering << u'"' + PageControl1->tabText(PageControl1->indexOf(p)) + u'"';
        const QString last = offering.isEmpty() ? QString() : offering.takeLast();
        Messages::info(this, QStringLiteral("The page \"%1\" has no picture to save; the charts of %2 and %3 can be "
                                            "saved.")
                                 .arg(PageControl1->tabText(PageControl1->currentIndex()), offering.join(u", "), last));
        return;
    }
    const ChartPicture::Target target =
        ChartPicture::target(name, SaveDialog1->selectedNameFilter(), page->pictureSuffix());
    QString error;
    if (!ChartPicture::save(*chart, target.path, target.format, &error))
        Messages::error(this, error);
}

void MainWindow::PrintActionExecute()
{
    const ChartPage *page = currentChartPage();
    Chart *chart = page ? page->pictureChart() : nullptr;
    QString error;
    if (chart && !chart->printOnDefaultPrinter(&error))
        Messages::error(this, error);
}

void MainWindow::OptionsActionExecute() { Form4->exec(); }

void MainWindow::FormResize()
{
    // Every chart page is laid out for the size of the page on view (all pages share it).
    m_five->setChartsLeft(FiveChartsLeft);
    for (ChartPage *page : chartPages())
        page->layOut(PageControl1->currentWidget()->size());
}

std::array<ChartPage *, 4> MainWindow::chartPages() const
{
    return {m_schedule, m_phase, m_pseudo, m_five};
}

ChartPage *MainWindow::currentChartPage() const { return qobject_cast<ChartPage *>(PageControl1->currentWidget()); }


void MainWindow::createSchedulePage()
{
    m_schedule = new SchedulePage(table(), m_columnNames, m_drawing, m_settings,
                                  {ClearAction, AbortAction, SSAction, UndoAction, RedoAction, PopupMenu1},
                                  this);
    PageControl1->addTab(m_schedule, QStringLiteral("Schedule"));
    TabSheet2 = m_schedule;
    // A curve's record is kept for the project only while a table is open.
    connect(m_schedule, &SchedulePage::curveDrawn, this, [this](const ScheduleChoice &record) {
        if (DataOpened)
            m_project.scheduleDrawn(record);
    });
    connect(m_schedule, &SchedulePage::constructed, SaveProjectAction, [this] { SaveProjectAction->setEnabled(true); });
    forwardSchedulePage();
}

void MainWindow::forwardSchedulePage()
{
    const SchedulePage &p = *m_schedule;
    std::tie(Chart1, ComboBox1, GroupBox5, GroupBox2, GroupBox3) =
        std::tie(p.Chart1, p.ComboBox1, p.GroupBox5, p.GroupBox2, p.GroupBox3);
    std::tie(RadioButton1, RadioButton2, RadioButton3, UpDown2) =
        std::tie(p.RadioButton1, p.RadioButton2, p.RadioButton3, p.UpDown2);
    std::tie(Label11, Label12, Label4, Label5, CheckBox5, CheckBox1) =
        std::tie(p.Label11, p.Label12, p.Label4, p.Label5, p.CheckBox5, p.CheckBox1);
    std::tie(consGraph, BClear, Button1, BStartStop) = std::tie(p.consGraph, p.BClear, p.Button1, p.BStartStop);
    std::tie(TrackBar1, ProgressBar1, Timer1) = std::tie(p.TrackBar1, p.ProgressBar1, p.Timer1);
}

void MainWindow::createPhasePage()
{
    m_phase = new PhasePage(table(), m_columnNames, m_drawing, m_settings, this);
    PageControl1->addTab(m_phase, QStringLiteral("Phase portrait"));
    TabSheet3 = m_phase;
    connect(m_phase, &PhasePage::portraitDrawn, this, [this](const PhaseChoice &choice) {
        m_project.phaseBuilt(choice);
        SaveProjectAction->setEnabled(true);
    });
    forwardPhasePage();
}

void MainWindow::forwardPhasePage()
{
    const PhasePage &p = *m_phase;
    std::tie(Chart2, Chart9, ComboBox2) = std::tie(p.Chart2, p.Chart9, p.ComboBox2);
    std::tie(GroupBox6, GroupBox1, GroupBox10) = std::tie(p.GroupBox6, p.GroupBox1, p.GroupBox10);
    std::tie(RadioButton4, RadioButton5) = std::tie(p.RadioButton4, p.RadioButton5);
    std::tie(Label3, Label13, Label14, Label1, Label2, Label32, Label33) =
        std::tie(p.Label3, p.Label13, p.Label14, p.Label1, p.Label2, p.Label32, p.Label33);
    std::tie(Button5, Button3, Button4) = std::tie(p.Button5, p.Button3, p.Button4);
    std::tie(CheckBox2, CheckBox4, CheckBox6, CheckBox7) = std::tie(p.CheckBox2, p.CheckBox4, p.CheckBox6, p.CheckBox7);
    std::tie(UpDown3, TrackBar2, ProgressBar2, Timer2) = std::tie(p.UpDown3, p.TrackBar2, p.ProgressBar2, p.Timer2);
}

void MainWindow::createPseudoPage()
{
    m_pseudo = new PseudoPage(table(), m_columnNames, m_drawing, m_settings, this);
    PageControl1->addTab(m_pseudo, QStringLiteral("Pseudo-phase portait"));
    TabSheet4 = m_pseudo;
    connect(m_pseudo, &PseudoPage::portraitDrawn, this, [this](const PseudoChoice &choice) {
        m_project.pseudoBuilt(choice);
        SaveProjectAction->setEnabled(true);
    });
    forwardPseudoPage();
}

void MainWindow::forwardPseudoPage()
{
    const PseudoPage &p = *m_pseudo;
    std::tie(Chart3, Chart10) = std::tie(p.Chart3, p.Chart10);
    std::tie(Label9, Label10, Label8, Label15, Label16, Label22, Label23, Label34, Label35) =
        std::tie(p.Label9, p.Label10, p.Label8, p.Label15, p.Label16, p.Label22, p.Label23, p.Label34, p.Label35);
    std::tie(ComboBox3, ComboBox4) = std::tie(p.ComboBox3, p.ComboBox4);
    std::tie(GroupBox7, GroupBox4, GroupBox11) = std::tie(p.GroupBox7, p.GroupBox4, p.GroupBox11);
    std::tie(RadioButton6, RadioButton7) = std::tie(p.RadioButton6, p.RadioButton7);
    std::tie(Button6, Button7, Button8) = std::tie(p.Button6, p.Button7, p.Button8);
    std::tie(CheckBox3, CheckBox8, CheckBox9, CheckBox10) = std::tie(p.CheckBox3, p.CheckBox8, p.CheckBox9, p.CheckBox10);
    std::tie(UpDown1, TrackBar3, ProgressBar3, Timer3) = std::tie(p.UpDown1, p.TrackBar3, p.ProgressBar3, p.Timer3);
}

void MainWindow::createFivePage()
{
    m_five = new FivePage(table(), m_fiveColumnNames, m_drawing, m_settings, this);
    PageControl1->addTab(m_five, QStringLiteral("5 Schedules"));
    TabSheet5 = m_five;
    connect(m_five, &FivePage::chartsLeftChanged, this, [this](int left) { FiveChartsLeft = std::uint16_t(left); });
    forwardFivePage();
}

void MainWindow::forwardFivePage()
{
    const FivePage &p = *m_five;
    std::tie(Chart4, Chart5, Chart6, Chart7, Chart8) = std::tie(p.Chart4, p.Chart5, p.Chart6, p.Chart7, p.Chart8);
    std::tie(ComboBox5, ComboBox6, ComboBox7, ComboBox8, ComboBox9) =
        std::tie(p.ComboBox5, p.ComboBox6, p.ComboBox7, p.ComboBox8, p.ComboBox9);
    std::tie(GroupBox8, GroupBox9) = std::tie(p.GroupBox8, p.GroupBox9);
    std::tie(RadioButton8, RadioButton9, RadioButton10) = std::tie(p.RadioButton8, p.RadioButton9, p.RadioButton10);
    std::tie(Button9, Button10, Button11) = std::tie(p.Button9, p.Button10, p.Button11);
    std::tie(Label17, Label19, Label18, Label21, Label20) = std::tie(p.Label17, p.Label19, p.Label18, p.Label21, p.Label20);
    std::tie(UpDown4, TrackBar4, ProgressBar4) = std::tie(p.UpDown4, p.TrackBar4, p.ProgressBar4);
    std::tie(Label6, Label7, Label24, Label25, Label26, Label27, Label28, Label29, Label30, Label31) = std::tie(
        p.Label6, p.Label7, p.Label24, p.Label25, p.Label26, p.Label27, p.Label28, p.Label29, p.Label30, p.Label31);
    std::tie(Timer4, Timer5) = std::tie(p.Timer4, p.Timer5);
}
