#include "ConverterWindow.h"

#include "About.h"
#include "CsvFile.h"
#include "DataBaseFile.h"
#include "DialogFolder.h"
#include "TableModel.h"
#include "Messages.h"
#include "TextFile.h"
#include "Resources.h"
#include "WindowPlacement.h"
#include "Workbook.h"

#include <QAction>
#include <QComboBox>
#include <QFileInfo>
#include <QFileDialog>
#include <QGuiApplication>
#include <QHeaderView>
#include <QMenu>
#include <QMenuBar>
#include <QSettings>
#include <QTableView>
#include <QToolBar>
#include <QToolButton>
#include <exception>
#include <new>

ConverterWindow *Form1 = nullptr;

namespace {

// The converter counts rows and columns in 32 bits, but the grid lays its rows and columns out in
// pixels counted in 32 bits too: 30 million columns of 64 pixels still fit, more would overflow the
// view. A file declaring a larger table is refused with a message.
constexpr int ConverterLimit = 30'000'000;

const QStringList openFilters{QStringLiteral("Excel files (*.xls *.xlsx)"),
                              QStringLiteral("QUARLEN system data base (*.qsdb)"),
                              QStringLiteral("Txt files (*.txt)"), QStringLiteral("CSV files (*.csv *.tsv)")};
const QStringList saveFilters{QStringLiteral("QUARLEN system data base (*.qsdb)"),
                              QStringLiteral("Excel files (*.xls *.xlsx)"), QStringLiteral("CSV files (*.csv)")};

// The converter's own settings file, beside the workbench's ("SoftWare" / "Quarlen System").
QString converterSettingsFile()
{
    return QSettings(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("SoftWare"),
                     QStringLiteral("Quarlen Converter"))
        .fileName();
}

// A menu item or tool button stands for its action: it shows the action's state and runs it.
void follow(QAction *item, QAction *action)
{
    auto sync = [item, action] { item->setEnabled(action->isEnabled()); };
    QObject::connect(action, &QAction::changed, item, sync);
    QObject::connect(item, &QAction::triggered, action, [action] { action->trigger(); });
    sync();
}

} // namespace

ConverterWindow::ConverterWindow(QWidget *parent) : QMainWindow(parent), m_model(new TableModel(this))
{
    initConverterResources();
    Form1 = this;
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(QStringLiteral("\"QUARLEN\" Converter"));
    setWindowIcon(QIcon(QStringLiteral(":/converter/convert.png")));
    setContextMenuPolicy(Qt::PreventContextMenu); // the tool bar is shown or hidden from the menu only

    // Actions.
    OpenAction = makeAction("OpenAction", QStringLiteral("Open data base"));
    OpenAction->setIcon(QIcon(QStringLiteral(":/converter/open.png")));
    SaveAction = makeAction("SaveAction", QStringLiteral("Save as..."));
    SaveAction->setIcon(QIcon(QStringLiteral(":/converter/save.png")));
    SaveAction->setEnabled(false);
    ConvertAction = makeAction("ConvertAction", QStringLiteral("Convert"));
    ConvertAction->setIcon(QIcon(QStringLiteral(":/converter/convert.png")));
    ConvertAction->setToolTip(QStringLiteral("Conver"));
    ConvertAction->setShortcut(QKeySequence(QStringLiteral("Ctrl+Alt+C")));
    ConvertAction->setEnabled(false);
    ConvQSDBAction = makeAction("ConvQSDBAction", QStringLiteral("Convert To *.qsdb"));
    ConvXLSAction = makeAction("ConvXLSAction", QStringLiteral("Convert To *.xls"));
    ConvCSVAction = makeAction("ConvCSVAction", QStringLiteral("Convert To *.csv"));
    connect(OpenAction, &QAction::triggered, this, &ConverterWindow::OpenActionExecute);
    connect(SaveAction, &QAction::triggered, this, &ConverterWindow::SaveActionExecute);
    connect(ConvertAction, &QAction::triggered, this, &ConverterWindow::ConvertActionExecute);
    connect(ConvQSDBAction, &QAction::triggered, this, &ConverterWindow::ConvQSDBActionExecute);
    connect(ConvXLSAction, &QAction::triggered, this, &ConverterWindow::ConvXLSActionExecute);
    connect(ConvCSVAction, &QAction::triggered, this, &ConverterWindow::ConvCSVActionExecute);

    // Main menu.
    MainMenu1 = new QMenuBar(this);
    MainMenu1->setObjectName(QStringLiteral("MainMenu1"));
    setMenuBar(MainMenu1);
    File1 = MainMenu1->addMenu(QStringLiteral("&File"));
    File1->setObjectName(QStringLiteral("File1"));
    Open1 = menuItem(File1, "Open1", OpenAction);
    Browse1 = menuItem(File1, "Browse1", SaveAction);
    File1->addSeparator();
    Exit1 = File1->addAction(QStringLiteral("Exit"));
    Exit1->setObjectName(QStringLiteral("Exit1"));
    Exit1->setShortcut(QKeySequence(QStringLiteral("Alt+F4")));
    connect(Exit1, &QAction::triggered, this, &ConverterWindow::Exit1Click);
    Tools1 = MainMenu1->addMenu(QStringLiteral("&Tools"));
    Tools1->setObjectName(QStringLiteral("Tools1"));
    Conver1 = menuItem(Tools1, "Conver1", ConvertAction);
    Service1 = MainMenu1->addMenu(QStringLiteral("&Service"));
    Service1->setObjectName(QStringLiteral("Service1"));
    Hidetoolbar1 = Service1->addAction(QStringLiteral("Hide toolbar"));
    Hidetoolbar1->setObjectName(QStringLiteral("Hidetoolbar1"));
    Hidetoolbar1->setCheckable(true);
    connect(Hidetoolbar1, &QAction::triggered, this, &ConverterWindow::Hidetoolbar1Click);
    Help1 = MainMenu1->addMenu(QStringLiteral("&Help"));
    Help1->setObjectName(QStringLiteral("Help1"));
    About1 = Help1->addAction(QStringLiteral("About"));
    About1->setObjectName(QStringLiteral("About1"));
    connect(About1, &QAction::triggered, this, &ConverterWindow::About1Click);

    // Tool bar: open, save as, the target format, convert.
    ToolBar1 = new QToolBar(QStringLiteral("ToolBar1"), this);
    ToolBar1->setObjectName(QStringLiteral("ToolBar1"));
    ToolBar1->setMovable(false);
    ToolBar1->setFloatable(false);
    ToolBar1->setIconSize(QSize(24, 24));
    ToolBar1->setStyleSheet(QStringLiteral("QToolBar#ToolBar1 { background: white; border: none; spacing: 3px; }"));
    addToolBar(Qt::TopToolBarArea, ToolBar1);
    ToolButton1 = toolButton("ToolButton1", OpenAction, QStringLiteral("Open data base"));
    ToolButton2 = toolButton("ToolButton2", SaveAction, QStringLiteral("Save as..."));
    ToolBar1->addSeparator();
    ComboBox1 = new QComboBox(ToolBar1);
    ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
    ComboBox1->setEditable(true);
    ComboBox1->setInsertPolicy(QComboBox::NoInsert);
    ComboBox1->addItems({QStringLiteral("qsdb"), QStringLiteral("xls, xlsx"), QStringLiteral("csv")});
    ComboBox1->setCurrentIndex(0);
    ComboBox1->setMinimumContentsLength(9);
    ComboBox1->setToolTip(QStringLiteral("The format that Convert writes"));
    ToolBar1->addWidget(ComboBox1);
    ToolButton6 = toolButton("ToolButton6", ConvertAction, QStringLiteral("Convert"));

    // The grid.
    StringGrid1 = new QTableView(this);
    StringGrid1->setObjectName(QStringLiteral("StringGrid1"));
    StringGrid1->setModel(m_model);
    StringGrid1->horizontalHeader()->hide();
    StringGrid1->verticalHeader()->hide();
    StringGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    StringGrid1->horizontalHeader()->setDefaultSectionSize(64);
    StringGrid1->verticalHeader()->setDefaultSectionSize(24);
    StringGrid1->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    StringGrid1->setWordWrap(false);
    setCentralWidget(StringGrid1);

    // Dialogs.
    OpenDialog1 = new QFileDialog(this, QStringLiteral("Open data base"));
    OpenDialog1->setObjectName(QStringLiteral("OpenDialog1"));
    OpenDialog1->setAcceptMode(QFileDialog::AcceptOpen);
    OpenDialog1->setFileMode(QFileDialog::ExistingFile);
    OpenDialog1->setNameFilters(openFilters);
    SaveDialog1 = new QFileDialog(this, QStringLiteral("Save as..."));
    SaveDialog1->setObjectName(QStringLiteral("SaveDialog1"));
    SaveDialog1->setAcceptMode(QFileDialog::AcceptSave);
    SaveDialog1->setFileMode(QFileDialog::AnyFile);
    SaveDialog1->setNameFilters(saveFilters);
    SaveDialog1->setOption(QFileDialog::DontConfirmOverwrite); // Convert replaces the target
    new DialogFolder(this, converterSettingsFile, {OpenDialog1, SaveDialog1});

    AboutBox = new AboutWindow(this);

    // Client area 489 x 295 below the menu, centred on the desktop.
    resize(489, 295 + MainMenu1->sizeHint().height());
    centreOnScreen(this);
    FormCreate();
}

ConverterWindow::~ConverterWindow()
{
    if (Form1 == this)
        Form1 = nullptr;
}

QAction *ConverterWindow::makeAction(const char *name, const QString &text)
{
    auto *action = new QAction(text, this);
    action->setObjectName(QLatin1StringView(name));
    addAction(action); // shortcuts work while the tool bar is hidden
    return action;
}

QAction *ConverterWindow::menuItem(QMenu *menu, const char *name, QAction *action)
{
    // The shortcut belongs to the action; the item shows it after a tab.
    const QString shortcut = action->shortcut().toString(QKeySequence::NativeText);
    QAction *item = menu->addAction(action->icon(), shortcut.isEmpty() ? action->text() : action->text() + u'\t' + shortcut);
    item->setObjectName(QLatin1StringView(name));
    follow(item, action);
    return item;
}

QToolButton *ConverterWindow::toolButton(const char *name, QAction *action, const QString &hint)
{
    auto *button = new QToolButton(ToolBar1);
    button->setObjectName(QLatin1StringView(name));
    button->setIcon(action->icon());
    button->setToolTip(hint);
    button->setAutoRaise(true);
    button->setFocusPolicy(Qt::TabFocus);
    auto sync = [button, action] { button->setEnabled(action->isEnabled()); };
    connect(action, &QAction::changed, button, sync);
    connect(button, &QToolButton::clicked, action, [action] { action->trigger(); });
    sync();
    ToolBar1->addWidget(button);
    return button;
}

template <class F> void ConverterWindow::guarded(F &&body)
{
    try {
        body();
    } catch (const std::bad_alloc &) {
        Messages::error(this, QStringLiteral("There is not enough memory for this table."));
    } catch (const std::exception &e) {
        Messages::error(this, QString::fromLocal8Bit(e.what()));
    }
}

const TextTable &ConverterWindow::table() const { return m_model->table(); }

int ConverterWindow::selectedItem() const { return ComboBox1->findText(ComboBox1->currentText(), Qt::MatchFixedString | Qt::MatchCaseSensitive); }

QString ConverterWindow::targetFileName(int item) const
{
    if (item == 0)
        return TargetName.endsWith(QStringLiteral(".qsdb"), Qt::CaseInsensitive) ? TargetName
                                                                                 : TargetName + QStringLiteral(".qsdb");
    if (item == 2)
        return TargetName.endsWith(QStringLiteral(".csv"), Qt::CaseInsensitive) ? TargetName
                                                                                : TargetName + QStringLiteral(".csv");
    if (TargetName.endsWith(QStringLiteral(".xlsx"), Qt::CaseInsensitive))
        return TargetName;
    if (TargetName.endsWith(QStringLiteral(".xls"), Qt::CaseInsensitive))
        return TargetName + u'x';
    return TargetName + QStringLiteral(".xlsx");
}

void ConverterWindow::FormCreate()
{
    TableLoaded = false;
}

bool ConverterWindow::runDialog(QFileDialog *dialog)
{
    // The dialog starts where the user last took a file from or saved one to (the DialogFolder set up
    // with the dialogs follows it).
    return dialog->exec() == QDialog::Accepted && !dialog->selectedFiles().isEmpty();
}

bool ConverterWindow::loadFile(const QString &path, int filter, QString *error)
{
    TextTable loaded;
    int rows = WorkbookRows, cols = WorkbookCols;
    switch (filter) {
    case 1: { // Excel files
        std::optional<TextTable> grid = XlsToGrid(path, ConverterLimit, error);
        if (!grid)
            return false;
        cols = grid->columnCount();
        rows = grid->rowCount() - 2;
        loaded = std::move(*grid);
        break;
    }
    case 2: { // QUARLEN system data base
        std::optional<TextTable> grid = DataBaseFile::read(path, ConverterLimit, error);
        if (!grid)
            return false;
        loaded = std::move(*grid);
        break;
    }
    case 4: { // CSV files
        std::optional<TextTable> grid = CsvFile::read(path, ConverterLimit, error);
        if (!grid)
            return false;
        loaded = std::move(*grid);
        break;
    }
    default: { // Txt files: one line a row, in the first column
        std::optional<TextTable> column = TextFile::readColumn(path, ConverterLimit, error);
        if (!column)
            return false;
        if (column->rowCount() > ConverterLimit) {
            *error = QStringLiteral("\"%1\" has more lines than the grid can hold.").arg(QFileInfo(path).fileName());
            return false;
        }
        loaded = std::move(*column);
        break;
    }
    }
    // Only now that the file is read does anything change.
    if (TableLoaded)
        ConvertAction->setEnabled(false);
    WorkbookRows = rows;
    WorkbookCols = cols;
    m_model->setTable(std::move(loaded));
    return true;
}

void ConverterWindow::OpenActionExecute()
{
    guarded([&] {
        if (!runDialog(OpenDialog1))
            return;
        const QString path = OpenDialog1->selectedFiles().constFirst();
        const int filter = int(openFilters.indexOf(OpenDialog1->selectedNameFilter())) + 1;
        QString error;
        if (!loadFile(path, filter > 0 ? filter : 1, &error)) {
            Messages::error(this, error);
            return;
        }
        TableLoaded = true;
        SaveAction->setEnabled(true);
    });
}

void ConverterWindow::SaveActionExecute()
{
    guarded([&] {
        // The dialog opens on the filter of the target the list shows.
        if (const int item = selectedItem(); item >= 0)
            SaveDialog1->selectNameFilter(saveFilters.at(item));
        if (!runDialog(SaveDialog1))
            return;
        TargetName = SaveDialog1->selectedFiles().constFirst();
        SaveFilterIndex = std::max(1, int(saveFilters.indexOf(SaveDialog1->selectedNameFilter())) + 1);
        ComboBox1->setCurrentIndex(SaveFilterIndex - 1);
        ConvertAction->setEnabled(true);
    });
}

void ConverterWindow::ConvertActionExecute()
{
    guarded([&] {
        switch (selectedItem()) {
        case 0:
            ConvQSDBAction->trigger();
            break;
        case 1:
            ConvXLSAction->trigger();
            break;
        case 2:
            ConvCSVAction->trigger();
            break;
        default:
            Messages::error(this, QStringLiteral("\"%1\" is not a format that can be written. Choose \"qsdb\", "
                                                 "\"xls, xlsx\" or \"csv\" in the list on the tool bar (Service › Hide toolbar "
                                                 "shows it again), then Convert.")
                                      .arg(ComboBox1->currentText()));
        }
    });
}

void ConverterWindow::convertTo(int target, bool (*write)(const QString &, const TextTable &, QString *))
{
    guarded([&] {
        if (TargetName.isEmpty())
            return;
        QString error;
        if (!write(targetFileName(target), table(), &error)) {
            Messages::error(this, error);
            return;
        }
        Messages::info(this, QStringLiteral("Converting completed"));
    });
}

void ConverterWindow::ConvQSDBActionExecute() { convertTo(0, DataBaseFile::write); }

void ConverterWindow::ConvXLSActionExecute()
{
    convertTo(1, [](const QString &path, const TextTable &grid, QString *error) { return GridToXls(grid, path, error); });
}

void ConverterWindow::ConvCSVActionExecute() { convertTo(2, CsvFile::write); }

void ConverterWindow::Hidetoolbar1Click() { ToolBar1->setVisible(ToolBar1->isHidden()); }

void ConverterWindow::Exit1Click() { close(); }

void ConverterWindow::About1Click() { AboutBox->exec(); }
