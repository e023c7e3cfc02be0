#include "ConverterWindow.h"

#include "About.h"
#include "DialogFolder.h"
#include "FileFormats.h"
#include "TableModel.h"
#include "Messages.h"
#include "Resources.h"
#include "WindowPlacement.h"

#include <QAction>
#include <QCloseEvent>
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

namespace {

// The converter counts rows and columns in 32 bits, but the grid lays its rows and columns out in
// pixels counted in 32 bits too: 30 million columns of 64 pixels still fit, more would overflow the
// view. A file declaring a larger table is refused with a message.
constexpr int ConverterLimit = 30'000'000;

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

// The formats Convert writes, in the order of ComboBox1's items and of the save dialog's filters.
const std::vector<const Formats::FileFormat *> &targets()
{
    static const std::vector<const Formats::FileFormat *> formats = Formats::writable();
    return formats;
}

QStringList saveFilters()
{
    QStringList filters;
    for (const Formats::FileFormat *f : targets())
        filters << f->saveFilter();
    return filters;
}

} // namespace

ConverterWindow::ConverterWindow(QWidget *parent) : QMainWindow(parent), m_model(new TableModel(this))
{
    initConverterResources();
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
    // One action for each format written, on no menu or button: Convert runs the selected one.
    for (const Formats::FileFormat *format : targets()) {
        QAction *action = makeAction(format->writer->actionName, QLatin1StringView(format->writer->actionCaption));
        connect(action, &QAction::triggered, this, [this, format] { startConversion(*format); });
        m_convertActions.push_back(action);
    }
    connect(OpenAction, &QAction::triggered, this, &ConverterWindow::openTable);
    connect(SaveAction, &QAction::triggered, this, &ConverterWindow::chooseTarget);
    connect(ConvertAction, &QAction::triggered, this, &ConverterWindow::convertToSelected);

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
    connect(Exit1, &QAction::triggered, this, &ConverterWindow::close);
    Tools1 = MainMenu1->addMenu(QStringLiteral("&Tools"));
    Tools1->setObjectName(QStringLiteral("Tools1"));
    Conver1 = menuItem(Tools1, "Conver1", ConvertAction);
    Service1 = MainMenu1->addMenu(QStringLiteral("&Service"));
    Service1->setObjectName(QStringLiteral("Service1"));
    Hidetoolbar1 = Service1->addAction(QStringLiteral("Hide toolbar"));
    Hidetoolbar1->setObjectName(QStringLiteral("Hidetoolbar1"));
    Hidetoolbar1->setCheckable(true);
    connect(Hidetoolbar1, &QAction::triggered, this, &ConverterWindow::toggleToolBar);
    Help1 = MainMenu1->addMenu(QStringLiteral("&Help"));
    Help1->setObjectName(QStringLiteral("Help1"));
    About1 = Help1->addAction(QStringLiteral("About"));
    About1->setObjectName(QStringLiteral("About1"));
    connect(About1, &QAction::triggered, this, &ConverterWindow::showAbout);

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
    for (const Formats::FileFormat *format : targets())
        ComboBox1->addItem(QLatin1StringView(format->writer->listItem));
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
    OpenDialog1->setNameFilters(Formats::openFilters(Formats::Program::Converter));
    SaveDialog1 = new QFileDialog(this, QStringLiteral("Save as..."));
    SaveDialog1->setObjectName(QStringLiteral("SaveDialog1"));
    SaveDialog1->setAcceptMode(QFileDialog::AcceptSave);
    SaveDialog1->setFileMode(QFileDialog::AnyFile);
    SaveDialog1->setNameFilters(saveFilters());
    SaveDialog1->setOption(QFileDialog::DontConfirmOverwrite); // Convert replaces the target
    new DialogFolder(this, converterSettingsFile, {OpenDialog1, SaveDialog1});

    AboutBox = new AboutWindow(this);

    // Client area 489 x 295 below the menu, centred on the desktop.
    resize(489, 295 + MainMenu1->sizeHint().height());
    centreOnScreen(this);

    // Nothing that changes the table or the target runs while a table is read or written.
    m_work = std::make_unique<BackgroundWork>(this, std::vector<QAction *>{OpenAction, SaveAction, ConvertAction});
    connect(m_work.get(), &BackgroundWork::finished, this, &ConverterWindow::workFinished);
}

ConverterWindow::~ConverterWindow() = default;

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

bool ConverterWindow::runDialog(QFileDialog *dialog)
{
    // The dialog starts where the user last took a file from or saved one to (the DialogFolder set up
    // with the dialogs follows it).
    return dialog->exec() == QDialog::Accepted && !dialog->selectedFiles().isEmpty();
}

void ConverterWindow::openTable()
{
    guarded([&] {
        if (!runDialog(OpenDialog1))
            return;
        const QString path = OpenDialog1->selectedFiles().constFirst();
        // The file's extension and contents choose the reader; the filter shown only breaks a tie.
        const Formats::FileFormat *shown =
            Formats::formatOfOpenFilter(OpenDialog1->nameFilters().indexOf(OpenDialog1->selectedNameFilter()));
        auto opened = std::make_shared<std::optional<Formats::OpenedTable>>();
        auto error = std::make_shared<QString>();
        m_work->start(
            QStringLiteral("Opening \"%1\"…").arg(QFileInfo(path).fileName()),
            [path, shown, opened, error] {
                try {
                    *opened = Formats::open(path, shown, ConverterLimit, error.get());
                } catch (const std::bad_alloc &) {
                    *error = QStringLiteral("There is not enough memory for this table.");
                } catch (const std::exception &e) {
                    *error = QString::fromLocal8Bit(e.what());
                }
            },
            [this, opened, error](bool cancelled) {
                // A cancelled open leaves the table that was open.
                if (cancelled)
                    return;
                guarded([&] {
                    if (!*opened)
                        Messages::error(this, *error);
                    else
                        showTable(std::move(**opened));
                });
            });
    });
}

void ConverterWindow::showTable(Formats::OpenedTable opened)
{
    if (TableLoaded)
        ConvertAction->setEnabled(false);
    if (opened.format->paddingRows > 0) {
        WorkbookRows = opened.usedRows;
        WorkbookCols = opened.usedColumns;
    }
    m_model->setTable(std::move(opened.grid));
    TableLoaded = true;
    SaveAction->setEnabled(true);
}

void ConverterWindow::chooseTarget()
{
    guarded([&] {
        // The dialog opens on the filter of the target the list shows.
        if (const int item = selectedItem(); item >= 0)
            SaveDialog1->selectNameFilter(SaveDialog1->nameFilters().at(item));
        if (!runDialog(SaveDialog1))
            return;
        TargetName = SaveDialog1->selectedFiles().constFirst();
        ComboBox1->setCurrentIndex(std::max(0, int(SaveDialog1->nameFilters().indexOf(SaveDialog1->selectedNameFilter()))));
        ConvertAction->setEnabled(true);
    });
}

void ConverterWindow::convertToSelected()
{
    guarded([&] {
        const int item = selectedItem();
        if (item >= 0) {
            m_convertActions.at(std::size_t(item))->trigger();
            return;
        }
        QStringList names;
        for (const Formats::FileFormat *f : targets())
            names << u'"' + QLatin1StringView(f->writer->listItem) + u'"';
        const QString choices = names.mid(0, names.size() - 1).join(QStringLiteral(", ")) + QStringLiteral(" or ") + names.last();
        Messages::error(this, QStringLiteral("\"%1\" is not a format that can be written. Choose %2 in the list on the tool "
                                             "bar (Service › Hide toolbar shows it again), then Convert.")
                                  .arg(ComboBox1->currentText(), choices));
    });
}

void ConverterWindow::startConversion(const Formats::FileFormat &format)
{
    if (TargetName.isEmpty())
        return;
    Formats::Conversion job;
    job.source = &m_model->table(); // unchanged meanwhile: opening is locked
    job.writer = *format.writer;
    job.chosenPath = TargetName;
    job.cancelled = &m_work->cancelled();
    auto outcome = std::make_shared<Formats::ConversionOutcome>();
    m_work->start(
        QStringLiteral("Converting to \"%1\"…").arg(QFileInfo(Formats::targetPath(job.chosenPath, job.writer)).fileName()),
        [job, outcome] { *outcome = Formats::convert(job); },
        // The outcome says whether the file was written, also when Cancel came too late to stop it.
        [this, outcome](bool) { showOutcome(*outcome); });
}

void ConverterWindow::showOutcome(const Formats::ConversionOutcome &outcome)
{
    switch (outcome.result) {
    case Formats::ConversionOutcome::Result::Written:
        Messages::info(this, QStringLiteral("Converting completed"));
        break;
    case Formats::ConversionOutcome::Result::Failed:
        Messages::error(this, outcome.message);
        break;
    case Formats::ConversionOutcome::Result::Cancelled: // the user asked for it; every file is as it was
        break;
    }
}

void ConverterWindow::closeEvent(QCloseEvent *event)
{
    // Closing cancels a running open or conversion; the window goes once it has ended.
    m_work->cancelAndWait();
    QMainWindow::closeEvent(event);
}

void ConverterWindow::toggleToolBar() { ToolBar1->setVisible(ToolBar1->isHidden()); }

void ConverterWindow::showAbout() { AboutBox->exec(); }
