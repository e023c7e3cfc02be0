/*
 * Turns mouse strokes into a series file. A press sets the pen's start and PenDown, moves draw
 * while PenDown holds, and the release ends the stroke and enables Save and Clear. Saving scans
 * the canvas for the pen's colour, writes the lines and, when that succeeds, clears the surface
 * for the next curve. DrawList is filled and emptied within one save.
 */
#include "DrawingPage.h"

#include "PageParts.h"
#include "Scan.h"
#include "SeriesFiles.h"
#include "Surfaces.h"

#include <QFileInfo>
#include <QMouseEvent>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

DrawingPage::DrawingPage(SeriesFiles &files, QFileDialog *saveDialog, QWidget *parent)
    : QWidget(parent), m_files(files), m_saveDialog(saveDialog)
{
    setObjectName(QStringLiteral("TabSheet1"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    ToolBar2 = makeToolBar(this, QStringLiteral("ToolBar2"));
    save1 = makeToolButton(ToolBar2, QStringLiteral("save1"), QStringLiteral("Save as..."),
                           QStringLiteral(":/graphmaker/save.png"));
    ToolBar2->addSeparator();
    ToolButton8 = makeToolButton(ToolBar2, QStringLiteral("ToolButton8"), QStringLiteral("Clear"),
                                 QStringLiteral(":/graphmaker/clear.png"));
    save1->setEnabled(false);
    ToolButton8->setEnabled(false);
    layout->addWidget(ToolBar2);

    PaintBox1 = new DrawingSurface(QStringLiteral("PaintBox1"), this);
    PaintBox1->setCursor(Qt::CrossCursor);
    // Width 1, pure red; the fill colour is white.
    PaintBox1->setPen(QPen(QColor(255, 0, 0), 1, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
    layout->addWidget(PaintBox1, 1);

    connect(save1, &QToolButton::clicked, this, &DrawingPage::save1Click);
    connect(ToolButton8, &QToolButton::clicked, this, &DrawingPage::ToolButton8Click);
    connect(PaintBox1, &DrawingSurface::mousePressed, this, &DrawingPage::PaintBox1MouseDown);
    connect(PaintBox1, &DrawingSurface::mouseMoved, this, &DrawingPage::PaintBox1MouseMove);
    connect(PaintBox1, &DrawingSurface::mouseReleased, this, &DrawingPage::PaintBox1MouseUp);
}

void DrawingPage::PaintBox1MouseDown(QMouseEvent *event)
{
    // Save stays off during a stroke, so a half-drawn curve cannot be saved.
    save1->setEnabled(false);
    PenDown = true;
    // The first line of this stroke starts here and is not joined to the end of the stroke before.
    PaintBox1->moveTo(event->position().toPoint());
}

void DrawingPage::PaintBox1MouseMove(QMouseEvent *event)
{
    if (PenDown)
        PaintBox1->lineTo(event->position().toPoint());
}

// Both buttons are enabled even when the press was not followed by a move.
void DrawingPage::PaintBox1MouseUp(QMouseEvent *)
{
    PenDown = false;
    save1->setEnabled(true);
    ToolButton8->setEnabled(true);
}

void DrawingPage::save1Click()
{
    const QString path = m_files.choose(m_saveDialog);
    if (path.isEmpty())
        return;
    DrawList << QFileInfo(path).fileName();
    // The colour must equal the pen's colour set in the constructor, since the scan looks for
    // exactly this red; change both together.
    appendTopmostHeights(PaintBox1->canvas(), qRgb(255, 0, 0), PaintBox1->width(), PaintBox1->height(), DrawList);
    const bool written = m_files.write(path, DrawList);
    // Written or not, the lines are not kept: the next save starts from the drawing alone.
    DrawList.clear();
    // After a failed write the drawing and the enabled Save button remain, so the user can try
    // another file.
    if (!written)
        return;
    save1->setEnabled(false);
    m_files.ready();
    ToolButton8Click();
}

void DrawingPage::ToolButton8Click()
{
    PaintBox1->fill(Qt::white);
    DrawList.clear();
    save1->setEnabled(false);
    ToolButton8->setEnabled(false);
}
