#include "PlotwrightWindow.h"

#include "About.h"
#include "DialogFolder.h"
#include "Resources.h"
#include "WindowPlacement.h"
#include "pages/CreationPage.h"
#include "pages/DigitizingPage.h"
#include "pages/DrawingPage.h"

#include <QCloseEvent>
#include <QFileDialog>
#include <QMenuBar>
#include <QSettings>
#include <QTabWidget>

namespace {

// Plotwright's own settings file (an INI file through QSettings, as the suite keeps its settings), which
// holds the folder every dialog starts in.
QString settingsFile()
{
    return QSettings(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("SoftWare"), QStringLiteral("Plotwright"))
        .fileName();
}

QFileDialog *makeDialog(QWidget *parent, const QString &name, const QString &title, const QString &filter,
                        QFileDialog::AcceptMode mode, const QString &defaultSuffix)
{
    auto *d = new QFileDialog(parent, title, QString(), filter);
    d->setObjectName(name);
    d->setAcceptMode(mode);
    d->setFileMode(mode == QFileDialog::AcceptSave ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    d->setDefaultSuffix(defaultSuffix);
    return d;
}

} // namespace

PlotwrightWindow::PlotwrightWindow(QWidget *parent) : QMainWindow(parent)
{
    initGraphmakerResources();
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(QStringLiteral("Plotwright"));
    setWindowIcon(QIcon(QStringLiteral(":/graphmaker/plotwright.png")));
    QPalette white = palette();
    white.setColor(QPalette::Window, Qt::white);
    setPalette(white);
    setAutoFillBackground(true);

    // Menus.
    QMenuBar *menu = menuBar();
    menu->setObjectName(QStringLiteral("MainMenu1"));
    QMenu *file = menu->addMenu(QStringLiteral("File"));
    Close1 = file->addAction(QStringLiteral("Close"), this, &PlotwrightWindow::Close1Click);
    Close1->setObjectName(QStringLiteral("Close1"));
    QMenu *edit = menu->addMenu(QStringLiteral("Edit"));
    Clear1 = edit->addAction(QStringLiteral("Clear"), this, &PlotwrightWindow::Clear1Click);
    Clear1->setObjectName(QStringLiteral("Clear1"));
    QMenu *help = menu->addMenu(QStringLiteral("Help"));
    About1 = help->addAction(QStringLiteral("About"), this, &PlotwrightWindow::About1Click);
    About1->setObjectName(QStringLiteral("About1"));

    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    PageControl1->setDocumentMode(true);
    setCentralWidget(PageControl1);
    SaveDialog1 = makeDialog(this, QStringLiteral("SaveDialog1"), QStringLiteral("Save"), QStringLiteral("TXT (*.txt)"),
                             QFileDialog::AcceptSave, QStringLiteral("txt"));
    SaveDialog2 = makeDialog(this, QStringLiteral("SaveDialog2"), QStringLiteral("Save as..."),
                             QStringLiteral("TXT (*.txt)"), QFileDialog::AcceptSave, QStringLiteral("txt"));
    OpenDialog1 = makeDialog(this, QStringLiteral("OpenDialog1"), QStringLiteral("Open picture"),
                             QStringLiteral("Bitmap file (*.bmp);;PNG picture (*.png);;JPEG picture (*.jpg *.jpeg);;"
                                            "GIF picture (*.gif)"),
                             QFileDialog::AcceptOpen, QString());
    m_folders = new DialogFolder(this, settingsFile);
    m_files = std::make_unique<SeriesFiles>(this, *m_folders);

    drawing = new DrawingPage(*m_files, SaveDialog1);
    digitizing = new DigitizingPage(*m_files, OpenDialog1, SaveDialog2);
    creation = new CreationPage(*m_files, SaveDialog2);
    PageControl1->addTab(drawing, QStringLiteral("Drawing"));
    PageControl1->addTab(digitizing, QStringLiteral("Digitizing"));
    PageControl1->addTab(creation, QStringLiteral("Creation"));
    PageControl1->setCurrentIndex(0);

    // The client area starts at 754 x 465; the window is never smaller than 500 x 300.
    setMinimumSize(500, 300);
    resize(754, 465 + menu->sizeHint().height());
    centreOnScreen(this);

    AboutBox = new AboutWindow(this);
}

PlotwrightWindow::~PlotwrightWindow() = default;

void PlotwrightWindow::Close1Click() { close(); }

void PlotwrightWindow::Clear1Click()
{
    if (PageControl1->currentIndex() == 0)
        drawing->ToolButton8Click();
    else
        digitizing->ToolButton9Click();
}

void PlotwrightWindow::About1Click() { AboutBox->exec(); }

void PlotwrightWindow::closeEvent(QCloseEvent *event)
{
    creation->stopConstruction();
    QMainWindow::closeEvent(event);
}
