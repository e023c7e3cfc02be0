#include "PlotwrightWindow.h"

#include "About.h"
#include "Chart.h"
#include "DialogFolder.h"
#include "Messages.h"
#include "FormulaEvaluator.h"
#include "Scan.h"
#include "Surfaces.h"
#include "TextFile.h"
#include "Resources.h"
#include "WindowPlacement.h"

#include <QApplication>
#include <QCloseEvent>
#include <QElapsedTimer>
#include <QEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QGroupBox>
#include <QImageReader>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QMouseEvent>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QSettings>
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <cmath>

namespace {

PlotwrightWindow::FileChooser &fileChooser()
{
    static PlotwrightWindow::FileChooser chooser;
    return chooser;
}

const QString ReadyText = QStringLiteral("Ready");
const QString WrongStepText = QStringLiteral("Неверный шаг");
const QString ChooseColorText =
    QStringLiteral("Choose the color that will be adopted for the color chart(click the mouse on the color)");
const QString NotABitmapText = QStringLiteral("Bitmap image is not valid");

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

QToolButton *makeToolButton(QToolBar *bar, const QString &name, const QString &hint, const QString &icon)
{
    auto *b = new QToolButton(bar);
    b->setObjectName(name);
    b->setToolTip(hint);
    b->setIcon(QIcon(icon));
    b->setIconSize(QSize(32, 32));
    b->setFixedSize(39, 38);
    b->setAutoRaise(true);
    bar->addWidget(b);
    return b;
}

QToolBar *makeToolBar(QWidget *page, const QString &name)
{
    auto *bar = new QToolBar(page);
    bar->setObjectName(name);
    bar->setFixedHeight(38);
    bar->setIconSize(QSize(32, 32));
    bar->setMovable(false);
    bar->setFloatable(false);
    bar->setContentsMargins(0, 0, 0, 0);
    bar->layout()->setContentsMargins(0, 0, 0, 0);
    bar->layout()->setSpacing(0);
    return bar;
}

// The colour of a picture's pixel as a 32-bit colour value: red in the low byte, then green, then blue.
quint32 colorValue(QRgb rgb) { return quint32(qRed(rgb)) | quint32(qGreen(rgb)) << 8 | quint32(qBlue(rgb)) << 16; }

} // namespace

void PlotwrightWindow::setFileChooser(FileChooser chooser) { fileChooser() = std::move(chooser); }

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
    TabSheet1 = new QWidget;
    TabSheet1->setObjectName(QStringLiteral("TabSheet1"));
    TabSheet2 = new QWidget;
    TabSheet2->setObjectName(QStringLiteral("TabSheet2"));
    TabSheet3 = new QWidget;
    TabSheet3->setObjectName(QStringLiteral("TabSheet3"));
    PageControl1->addTab(TabSheet1, QStringLiteral("Drawing"));
    PageControl1->addTab(TabSheet2, QStringLiteral("Digitizing"));
    PageControl1->addTab(TabSheet3, QStringLiteral("Creation"));
    PageControl1->setCurrentIndex(0);

    SaveDialog1 = makeDialog(this, QStringLiteral("SaveDialog1"), QStringLiteral("Save"), QStringLiteral("TXT (*.txt)"),
                             QFileDialog::AcceptSave, QStringLiteral("txt"));
    SaveDialog2 = makeDialog(this, QStringLiteral("SaveDialog2"), QStringLiteral("Save as..."),
                             QStringLiteral("TXT (*.txt)"), QFileDialog::AcceptSave, QStringLiteral("txt"));
    OpenDialog1 = makeDialog(this, QStringLiteral("OpenDialog1"), QStringLiteral("Open picture"),
                             QStringLiteral("Bitmap file (*.bmp);;PNG picture (*.png);;JPEG picture (*.jpg *.jpeg);;"
                                            "GIF picture (*.gif)"),
                             QFileDialog::AcceptOpen, QString());
    m_folders = new DialogFolder(this, settingsFile);

    createDrawingTab();
    createDigitizingTab();
    createCreationTab();

    // The client area starts at 754 x 465; the window is never smaller than 500 x 300.
    setMinimumSize(500, 300);
    resize(754, 465 + menu->sizeHint().height());
    centreOnScreen(this);

    AboutBox = new AboutWindow(this);
}

PlotwrightWindow::~PlotwrightWindow() = default;

// ---------------------------------------------------------------------------------------------------
// Window

void PlotwrightWindow::createCreationTab()
{
    GroupBox1 = new QGroupBox(QStringLiteral("Graph"), TabSheet3);
    GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
    GroupBox1->setGeometry(3, 3, 143, 236);
    auto *box = new QVBoxLayout(GroupBox1);
    box->setContentsMargins(6, 4, 6, 6);
    box->setSpacing(2);
    auto field = [&](QLineEdit *&edit, const QString &name, const QString &label, const QString &text) {
        auto *l = new QLabel(label, GroupBox1);
        edit = new QLineEdit(text, GroupBox1);
        edit->setObjectName(name);
        l->setBuddy(edit);
        box->addWidget(l);
        box->addWidget(edit);
    };
    field(Edit2, QStringLiteral("Edit2"), QStringLiteral("Function"), QStringLiteral("x^2"));
    field(Edit3, QStringLiteral("Edit3"), QStringLiteral("Interval"), QStringLiteral("-10"));
    field(Edit4, QStringLiteral("Edit4"), QStringLiteral("to"), QStringLiteral("10"));
    field(Edit5, QStringLiteral("Edit5"), QStringLiteral("Step"), QStringLiteral("1"));
    Gauge1 = new QProgressBar(GroupBox1);
    Gauge1->setObjectName(QStringLiteral("Gauge1"));
    Gauge1->setRange(0, 100);
    Gauge1->setValue(0);
    Gauge1->setTextVisible(false);
    Gauge1->setFixedHeight(16);
    box->addSpacing(6);
    box->addWidget(Gauge1);
    box->addStretch(1);

    Button1 = new QPushButton(QStringLiteral("Construct"), TabSheet3);
    Button1->setObjectName(QStringLiteral("Button1"));
    Button1->setGeometry(3, 244, 70, 28);
    Button2 = new QPushButton(QStringLiteral("Clear"), TabSheet3);
    Button2->setObjectName(QStringLiteral("Button2"));
    Button2->setGeometry(76, 244, 70, 28);
    Button3 = new QPushButton(QStringLiteral("Save as..."), TabSheet3);
    Button3->setObjectName(QStringLiteral("Button3"));
    Button3->setGeometry(3, 276, 70, 28);
    Button3->setEnabled(false);
    connect(Button1, &QPushButton::clicked, this, &PlotwrightWindow::Button1Click);
    connect(Button2, &QPushButton::clicked, this, &PlotwrightWindow::Button2Click);
    connect(Button3, &QPushButton::clicked, this, &PlotwrightWindow::Button3Click);

    Chart1 = new Chart(QStringLiteral("Chart1"), TabSheet3);
    Chart1->setGeometry(152, 3, 600, 400);
    Chart1->setLegendVisible(false);
    Chart1->addSeries(Qt::red);
    Series1 = qobject_cast<QCPGraph *>(Chart1->series(0));
    Series1->setObjectName(QStringLiteral("Series1"));
    Series1->setScatterStyle(QCPScatterStyle::ssNone);
    Series1->setLineStyle(QCPGraph::lsLine);
    Chart1->xAxis->setTickLabels(true);
    Chart1->yAxis->setTickLabels(true);
    // Zoom with a dotted rubber band; the chart component brings its undo and middle-button panning.
    Chart1->setSelectionRectMode(QCP::srmZoom);
    Chart1->selectionRect()->setPen(QPen(Qt::black, 1, Qt::DotLine));
    Chart1->selectionRect()->setBrush(Qt::NoBrush);
    Chart1->setBottomRange(-10, 10);
    Chart1->setLeftRange(0, 100);
    TabSheet3->installEventFilter(this);
}

void PlotwrightWindow::createDrawingTab()
{
    auto *layout = new QVBoxLayout(TabSheet1);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    ToolBar2 = makeToolBar(TabSheet1, QStringLiteral("ToolBar2"));
    save1 = makeToolButton(ToolBar2, QStringLiteral("save1"), QStringLiteral("Save as..."),
                           QStringLiteral(":/graphmaker/save.png"));
    ToolBar2->addSeparator();
    ToolButton8 = makeToolButton(ToolBar2, QStringLiteral("ToolButton8"), QStringLiteral("Clear"),
                                 QStringLiteral(":/graphmaker/clear.png"));
    save1->setEnabled(false);
    ToolButton8->setEnabled(false);
    layout->addWidget(ToolBar2);

    PaintBox1 = new TPaintBox(QStringLiteral("PaintBox1"), TabSheet1);
    PaintBox1->setCursor(Qt::CrossCursor);
    // Width 1, pure red; the fill colour is white.
    PaintBox1->setPen(QPen(QColor(255, 0, 0), 1, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
    layout->addWidget(PaintBox1, 1);

    connect(save1, &QToolButton::clicked, this, &PlotwrightWindow::save1Click);
    connect(ToolButton8, &QToolButton::clicked, this, &PlotwrightWindow::ToolButton8Click);
    connect(PaintBox1, &TPaintBox::mousePressed, this, &PlotwrightWindow::PaintBox1MouseDown);
    connect(PaintBox1, &TPaintBox::mouseMoved, this, &PlotwrightWindow::PaintBox1MouseMove);
    connect(PaintBox1, &TPaintBox::mouseReleased, this, &PlotwrightWindow::PaintBox1MouseUp);
}

void PlotwrightWindow::createDigitizingTab()
{
    auto *layout = new QVBoxLayout(TabSheet2);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    ToolBar1 = makeToolBar(TabSheet2, QStringLiteral("ToolBar1"));
    ToolButton1 = makeToolButton(ToolBar1, QStringLiteral("ToolButton1"), QStringLiteral("Open picture"),
                                 QStringLiteral(":/graphmaker/open.png"));
    ToolButton3 = makeToolButton(ToolBar1, QStringLiteral("ToolButton3"), QStringLiteral("Save as..."),
                                 QStringLiteral(":/graphmaker/save.png"));
    ToolBar1->addSeparator();
    ToolButton4 = makeToolButton(ToolBar1, QStringLiteral("ToolButton4"), QStringLiteral("Digitize"),
                                 QStringLiteral(":/graphmaker/digitize.png"));
    ToolBar1->addSeparator();
    ToolButton9 = makeToolButton(ToolBar1, QStringLiteral("ToolButton9"), QStringLiteral("Clear"),
                                 QStringLiteral(":/graphmaker/clear.png"));
    Panel1 = new TColorPanel(QStringLiteral("Panel1"), ToolBar1);
    Panel1->setToolTip(QStringLiteral("Graph color"));
    Panel1->setFixedSize(38, 38);
    ToolBar1->addWidget(Panel1);
    ToolButton3->setEnabled(false);
    ToolButton4->setEnabled(false);
    ToolButton9->setEnabled(false);
    layout->addWidget(ToolBar1);

    // The picture is shown unscaled from the top left corner; a picture larger than the view scrolls.
    ScrollBox1 = new QScrollArea(TabSheet2);
    ScrollBox1->setObjectName(QStringLiteral("ScrollBox1"));
    ScrollBox1->setFrameShape(QFrame::NoFrame);
    ScrollBox1->setWidgetResizable(true);
    Image1 = new TImageView(QStringLiteral("Image1"));
    Image1->setCursor(Qt::CrossCursor);
    ScrollBox1->setWidget(Image1);
    Image1->hide();
    layout->addWidget(ScrollBox1, 1);

    connect(ToolButton1, &QToolButton::clicked, this, &PlotwrightWindow::ToolButton1Click);
    connect(ToolButton3, &QToolButton::clicked, this, &PlotwrightWindow::ToolButton3Click);
    connect(ToolButton4, &QToolButton::clicked, this, &PlotwrightWindow::ToolButton4Click);
    connect(ToolButton9, &QToolButton::clicked, this, &PlotwrightWindow::ToolButton9Click);
    connect(Image1, &TImageView::mousePressed, this, &PlotwrightWindow::Image1MouseDown);
}

bool PlotwrightWindow::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == TabSheet3 && event->type() == QEvent::Resize)
        FormResize();
    return QMainWindow::eventFilter(watched, event);
}

void PlotwrightWindow::FormResize()
{
    Chart1->setGeometry(152, 3, qMax(0, TabSheet3->width() - 152), qMax(0, TabSheet3->height() - 6));
}

void PlotwrightWindow::Close1Click() { close(); }

void PlotwrightWindow::Clear1Click()
{
    if (PageControl1->currentIndex() == 0)
        ToolButton8Click();
    else
        ToolButton9Click();
}

void PlotwrightWindow::About1Click() { AboutBox->exec(); }

QString PlotwrightWindow::chooseFile(QFileDialog *dialog)
{
    dialog->setDirectory(m_folders->current());
    QString path;
    if (fileChooser()) {
        path = fileChooser()(dialog);
    } else if (dialog->exec() == QDialog::Accepted && !dialog->selectedFiles().isEmpty()) {
        path = dialog->selectedFiles().constFirst();
    }
    // A name typed without an extension takes the dialog's default one.
    if (!path.isEmpty() && dialog->acceptMode() == QFileDialog::AcceptSave && !dialog->defaultSuffix().isEmpty() &&
        QFileInfo(path).suffix().isEmpty())
        path += u'.' + dialog->defaultSuffix();
    if (!path.isEmpty())
        m_folders->remember(QFileInfo(path).absolutePath());
    return path;
}

bool PlotwrightWindow::writeSeries(const QString &path, const QStringList &lines)
{
    QString reason;
    if (TextFile::writeLines(path, lines, &reason))
        return true;
    Messages::error(this, QStringLiteral("Cannot create file \"%1\". %2").arg(QDir::toNativeSeparators(path), reason));
    return false;
}

// ---------------------------------------------------------------------------------------------------
// "Creation"

void PlotwrightWindow::Button1Click()
{
    if (m_constructing)
        return; // a construction is running; its own loop lets the window handle this click
    Chart1->clearSeries(0);
    Button3->setEnabled(false);
    m_constructing = true;
    m_stopConstruction = false;
    Button1->setEnabled(false);
    try {
        construct();
    } catch (const FormulaError &e) {
        Messages::error(this, e.message());
    } catch (const std::exception &e) {
        Messages::error(this, QString::fromLocal8Bit(e.what()));
    }
    m_constructing = false;
    Button1->setEnabled(true);
    if (Chart1->pointCount(0) > 0)
        Chart1->rescaleAxes();
    Chart1->replot();
}

namespace {

// The number in a field, which takes the decimal comma and the decimal point alike (a point has no other
// meaning there); the conversion error names the field's text as the user wrote it.
long double fieldNumber(const QLineEdit *edit)
{
    try {
        return parseNumber(PointsToCommas(edit->text()));
    } catch (const FormulaError &) {
        throw FormulaError(MathError::notAValue(edit->text()));
    }
}

// The number of whole steps in an interval. A quotient that lies within the rounding of the division
// below a whole number counts as that number (1,8 / 0,3 is 5,9999999999999999996 in extended
// arithmetic, and the user asked for 6 steps); any other quotient is truncated, so an interval that is
// not a whole number of steps ends short of its end.
long double wholeSteps(long double span, long double step)
{
    const long double quotient = span / step;
    const long double up = std::ceil(quotient);
    if (up - quotient <= 1e-12L * up)
        return up;
    return std::trunc(quotient);
}

} // namespace

void PlotwrightWindow::construct()
{
    Xkon = fieldNumber(Edit4);
    Xnach = fieldNumber(Edit3);
    if (Xnach > Xkon) {
        const QString t = Edit3->text();
        Edit3->setText(Edit4->text());
        Edit4->setText(t);
        std::swap(Xnach, Xkon);
    }
    Shag = fieldNumber(Edit5);
    const long double span = std::fabs(Xkon - Xnach);
    if (std::isinf(span))
        throw FormulaError(MathError::Overflow);
    if (Shag > span || Shag < 0) {
        Messages::show(this, Messages::Kind::Warning, WrongStepText);
        return;
    }
    if (Shag == 0)
        throw FormulaError(span == 0 ? MathError::InvalidOperation : MathError::DivisionByZero);
    const long double steps = wholeSteps(span, Shag);
    if (steps + 1 > MaxPoints) {
        Messages::show(this, Messages::Kind::Warning,
                       QStringLiteral("The interval from %1 to %2 with step %3 gives %4 points; at most %5 points "
                                      "can be constructed. Choose a larger step or a shorter interval.")
                           .arg(formatNumber(Xnach), formatNumber(Xkon), formatNumber(Shag), formatNumber(steps + 1),
                                formatNumber(MaxPoints)));
        return;
    }
    const int n = int(steps);
    Xmas.assign(std::size_t(n) + 1, 0);
    Ymas.assign(std::size_t(n) + 1, 0);
    Gauge1->setMaximum(qMax(n, 1));
    Gauge1->setValue(0);

    // A long formula or many points take a while: every few hundredths of a second the progress is shown
    // and the window handles what has come in (a Clear or closing the window stops the construction).
    constexpr qint64 YieldEveryMs = 40;
    QElapsedTimer sinceYield;
    sinceYield.start();
    const QString prepared = Podgotovka(PointsToCommas(Edit2->text()));
    for (int i = 0; i <= n; ++i) {
        Xmas[std::size_t(i)] = static_cast<long double>(i) * Shag + Xnach;
        Ymas[std::size_t(i)] = Znachenie(prepared, Xmas[std::size_t(i)]);
        Chart1->addPoint(0, double(Xmas[std::size_t(i)]), double(Ymas[std::size_t(i)]));
        if (sinceYield.elapsed() >= YieldEveryMs && i < n) {
            Gauge1->setValue(i);
            QCoreApplication::processEvents();
            sinceYield.restart();
            if (m_stopConstruction)
                return;
        }
    }
    Gauge1->setValue(n);
    Button3->setEnabled(true);
}

void PlotwrightWindow::closeEvent(QCloseEvent *event)
{
    m_stopConstruction = true;
    QMainWindow::closeEvent(event);
}

void PlotwrightWindow::Button2Click()
{
    m_stopConstruction = true;
    Chart1->clearSeries(0);
    Chart1->replot();
    Button3->setEnabled(false);
}

void PlotwrightWindow::Button3Click()
{
    const QString path = chooseFile(SaveDialog2);
    if (path.isEmpty())
        return;
    QStringList lines;
    lines.reserve(qsizetype(Ymas.size()) + 1);
    lines << Edit2->text();
    for (long double y : Ymas)
        lines << formatNumber(y);
    if (writeSeries(path, lines))
        Messages::info(this, ReadyText);
}

// ---------------------------------------------------------------------------------------------------
// "Drawing"

void PlotwrightWindow::PaintBox1MouseDown(QMouseEvent *event)
{
    save1->setEnabled(false);
    PenDown = true;
    PaintBox1->moveTo(event->position().toPoint());
}

void PlotwrightWindow::PaintBox1MouseMove(QMouseEvent *event)
{
    if (PenDown)
        PaintBox1->lineTo(event->position().toPoint());
}

void PlotwrightWindow::PaintBox1MouseUp(QMouseEvent *)
{
    PenDown = false;
    save1->setEnabled(true);
    ToolButton8->setEnabled(true);
}

void PlotwrightWindow::save1Click()
{
    const QString path = chooseFile(SaveDialog1);
    if (path.isEmpty())
        return;
    DrawList << QFileInfo(path).fileName();
    appendTopmostHeights(PaintBox1->canvas(), qRgb(255, 0, 0), PaintBox1->width(), PaintBox1->height(), DrawList);
    const bool written = writeSeries(path, DrawList);
    // Written or not, the lines are not kept: the next save starts from the drawing alone.
    DrawList.clear();
    if (!written)
        return;
    save1->setEnabled(false);
    Messages::info(this, ReadyText);
    ToolButton8Click();
}

void PlotwrightWindow::ToolButton8Click()
{
    PaintBox1->fill(Qt::white);
    DrawList.clear();
    save1->setEnabled(false);
    ToolButton8->setEnabled(false);
}

// ---------------------------------------------------------------------------------------------------
// "Digitizing"

void PlotwrightWindow::ToolButton1Click()
{
    const QString path = chooseFile(OpenDialog1);
    if (path.isEmpty())
        return;
    QImageReader reader(path);
    reader.setAutoTransform(false);
    QImage picture = reader.read();
    if (picture.isNull()) {
        Messages::error(this, NotABitmapText);
        return;
    }
    picture = picture.convertToFormat(picture.hasAlphaChannel() ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    DigitizeBitmap = picture;
    Image1->setPicture(picture);
    ToolButton3->setEnabled(true);
    Image1->show();
    ToolButton9->setEnabled(true);
    Messages::info(this, ChooseColorText);
}

void PlotwrightWindow::Image1MouseDown(QMouseEvent *event)
{
    const QPoint p = event->position().toPoint();
    const QImage &picture = Image1->picture();
    if (picture.rect().contains(p)) {
        const QRgb rgb = picture.pixel(p);
        GraphColor = colorValue(rgb);
        Panel1->setColor(QColor(qRed(rgb), qGreen(rgb), qBlue(rgb)));
    } else {
        // Outside the picture's pixels: a colour that no pixel has; the swatch shows none.
        GraphColor = InvalidColor;
        Panel1->setColor(Qt::white);
    }
}

void PlotwrightWindow::ToolButton3Click()
{
    const QString path = chooseFile(SaveDialog2);
    if (path.isEmpty())
        return;
    DigitizeFileName = path;
    ToolButton4->setEnabled(true);
}

void PlotwrightWindow::ToolButton4Click()
{
    if (DigitizeFileName.isEmpty())
        return;
    DigitizeList << QFileInfo(DigitizeFileName).fileName();
    std::optional<QRgb> wanted;
    if (GraphColor != InvalidColor)
        wanted = qRgb(int(GraphColor & 0xFF), int(GraphColor >> 8 & 0xFF), int(GraphColor >> 16 & 0xFF));
    appendTopmostHeights(DigitizeBitmap, wanted, DigitizeBitmap.width(), DigitizeBitmap.height(), DigitizeList);
    const bool written = writeSeries(DigitizeFileName, DigitizeList);
    DigitizeList.clear();
    if (!written)
        return;
    DigitizeFileName.clear();
    Messages::info(this, ReadyText);
    ToolButton3->setEnabled(false);
    ToolButton4->setEnabled(false);
    ToolButton9Click();
    ToolButton9->setEnabled(false);
}

void PlotwrightWindow::ToolButton9Click()
{
    Image1->hide();
    ToolButton3->setEnabled(false);
    ToolButton4->setEnabled(false);
    DigitizeList.clear();
    DigitizeFileName.clear();
    Panel1->setColor(Qt::white);
}
