/*
 * Turns a picture of a curve into a series file in steps that the enabled buttons keep in order.
 * Opening a picture fills both the view and DigitizeBitmap, a press on the view sets GraphColor,
 * and choosing a file stores its name and enables Digitize. Digitizing gathers the title and the
 * heights in DigitizeList, writes them and returns the tab to its empty state. DigitizeList is
 * empty between runs, so a run starts with its own title line.
 */
#include "DigitizingPage.h"

#include "Messages.h"
#include "PageParts.h"
#include "Scan.h"
#include "SeriesFiles.h"
#include "Surfaces.h"

#include <QFileInfo>
#include <QImageReader>
#include <QMouseEvent>
#include <QScrollArea>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// The colour of a picture's pixel as a 32-bit colour value: red in the low byte, then green, then blue.
quint32 colorValue(QRgb rgb) { return quint32(qRed(rgb)) | quint32(qGreen(rgb)) << 8 | quint32(qBlue(rgb)) << 16; }

} // namespace

DigitizingPage::DigitizingPage(SeriesFiles &files, QFileDialog *openDialog, QFileDialog *saveDialog, QWidget *parent)
    : QWidget(parent), m_files(files), m_openDialog(openDialog), m_saveDialog(saveDialog)
{
    setObjectName(QStringLiteral("TabSheet2"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    ToolBar1 = makeToolBar(this, QStringLiteral("ToolBar1"));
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
    Panel1 = new ColorSwatch(QStringLiteral("Panel1"), ToolBar1);
    Panel1->setToolTip(QStringLiteral("Graph color"));
    Panel1->setFixedSize(38, 38);
    ToolBar1->addWidget(Panel1);
    ToolButton3->setEnabled(false);
    ToolButton4->setEnabled(false);
    ToolButton9->setEnabled(false);
    layout->addWidget(ToolBar1);

    // The picture is shown unscaled from the top left corner; a picture larger than the view scrolls.
    ScrollBox1 = new QScrollArea(this);
    ScrollBox1->setObjectName(QStringLiteral("ScrollBox1"));
    ScrollBox1->setFrameShape(QFrame::NoFrame);
    // The view is stretched to fill the scroll area, so it can be larger than the picture and a
    // press can land beyond the last pixel; Image1MouseDown tests for that.
    ScrollBox1->setWidgetResizable(true);
    Image1 = new PictureView(QStringLiteral("Image1"));
    Image1->setCursor(Qt::CrossCursor);
    ScrollBox1->setWidget(Image1);
    Image1->hide();
    layout->addWidget(ScrollBox1, 1);

    connect(ToolButton1, &QToolButton::clicked, this, &DigitizingPage::ToolButton1Click);
    connect(ToolButton3, &QToolButton::clicked, this, &DigitizingPage::ToolButton3Click);
    connect(ToolButton4, &QToolButton::clicked, this, &DigitizingPage::ToolButton4Click);
    connect(ToolButton9, &QToolButton::clicked, this, &DigitizingPage::ToolButton9Click);
    connect(Image1, &PictureView::mousePressed, this, &DigitizingPage::Image1MouseDown);
}

void DigitizingPage::ToolButton1Click()
{
    const QString path = m_files.choose(m_openDialog);
    if (path.isEmpty())
        return;
    QImageReader reader(path);
    reader.setAutoTransform(false);
    QImage picture = reader.read();
    // A failed read returns before any member changes, so a picture opened earlier stays usable.
    if (picture.isNull()) {
        Messages::error(this, QStringLiteral("Bitmap image is not valid"));
        return;
    }
    // One 32-bit colour per pixel, whatever the file held, so palette pictures are compared by
    // colour and not by index.
    picture = picture.convertToFormat(picture.hasAlphaChannel() ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    // View and scan use the same converted pixels, so a colour picked in the view is found exactly
    // by the scan.
    DigitizeBitmap = picture;
    Image1->setPicture(picture);
    ToolButton3->setEnabled(true);
    Image1->show();
    ToolButton9->setEnabled(true);
    Messages::info(this, QStringLiteral("Choose the color that will be adopted for the color chart(click the mouse on the color)"));
}

void DigitizingPage::Image1MouseDown(QMouseEvent *event)
{
    const QPoint p = event->position().toPoint();
    const QImage &picture = Image1->picture();
    if (picture.rect().contains(p)) {
        const QRgb rgb = picture.pixel(p);
        // Red 255, green 128, blue 0 gives 255 + 128 * 256 = 33023. The top byte stays 0, so no
        // pixel can produce InvalidColor.
        GraphColor = colorValue(rgb);
        Panel1->setColor(QColor(qRed(rgb), qGreen(rgb), qBlue(rgb)));
    } else {
        // Outside the picture's pixels: a colour that no pixel has; the swatch shows none.
        GraphColor = InvalidColor;
        Panel1->setColor(Qt::white);
    }
}

void DigitizingPage::ToolButton3Click()
{
    const QString path = m_files.choose(m_saveDialog);
    if (path.isEmpty())
        return;
    DigitizeFileName = path;
    ToolButton4->setEnabled(true);
}

void DigitizingPage::ToolButton4Click()
{
    if (DigitizeFileName.isEmpty())
        return;
    DigitizeList << QFileInfo(DigitizeFileName).fileName();
    std::optional<QRgb> wanted;
    // InvalidColor leaves `wanted` empty. Otherwise the bytes are unpacked in colorValue's order:
    // 33023 gives 255, 128, 0 again.
    if (GraphColor != InvalidColor)
        wanted = qRgb(int(GraphColor & 0xFF), int(GraphColor >> 8 & 0xFF), int(GraphColor >> 16 & 0xFF));
    appendTopmostHeights(DigitizeBitmap, wanted, DigitizeBitmap.width(), DigitizeBitmap.height(), DigitizeList);
    const bool written = m_files.write(DigitizeFileName, DigitizeList);
    // Emptied before the result is looked at, so a second try after a failed write does not repeat
    // the lines; the file name and the buttons stay for that try.
    DigitizeList.clear();
    if (!written)
        return;
    DigitizeFileName.clear();
    m_files.ready();
    ToolButton3->setEnabled(false);
    ToolButton4->setEnabled(false);
    ToolButton9Click();
    // ToolButton9Click leaves its own button enabled, so it is disabled here.
    ToolButton9->setEnabled(false);
}

// DigitizeBitmap keeps its pixels, but with both buttons disabled it is not scanned again until
// the next opened picture replaces it.
void DigitizingPage::ToolButton9Click()
{
    Image1->hide();
    ToolButton3->setEnabled(false);
    ToolButton4->setEnabled(false);
    DigitizeList.clear();
    DigitizeFileName.clear();
    Panel1->setColor(Qt::white);
}
