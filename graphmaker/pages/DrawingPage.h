// Tab "Drawing": the user sketches a curve with the mouse on a drawing surface and saves it as a
// series, one value per pixel column: the height above the bottom edge of the topmost pen pixel.
#pragma once

#include <QStringList>
#include <QWidget>

class DrawingSurface;
class QFileDialog;
class QMouseEvent;
class QToolBar;
class QToolButton;
class SeriesFiles;

class DrawingPage : public QWidget {
    Q_OBJECT
public:
    // `saveDialog` is the window's "Save" dialog.
    DrawingPage(SeriesFiles &files, QFileDialog *saveDialog, QWidget *parent = nullptr);

    QToolBar *ToolBar2;
    QToolButton *save1, *ToolButton8;
    DrawingSurface *PaintBox1;
    bool PenDown = false;
    QStringList DrawList; // the lines of the file being saved

    void PaintBox1MouseDown(QMouseEvent *event);
    void PaintBox1MouseMove(QMouseEvent *event);
    void PaintBox1MouseUp(QMouseEvent *event);
    // "Save as...": the series written, "Ready" shown, the drawing cleared.
    void save1Click();
    // "Clear": the surface white again, both buttons disabled.
    void ToolButton8Click();

private:
    SeriesFiles &m_files;
    QFileDialog *m_saveDialog;
};
