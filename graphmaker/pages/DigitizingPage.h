// Tab "Digitizing": a picture is opened, the user clicks the curve to pick its colour, chooses the
// output file and digitizes: every pixel column gives at most one value, the height of the topmost
// pixel of exactly that colour.
#pragma once

#include <QImage>
#include <QStringList>
#include <QWidget>

class ColorSwatch;
class PictureView;
class QFileDialog;
class QMouseEvent;
class QScrollArea;
class QToolBar;
class QToolButton;
class SeriesFiles;

class DigitizingPage : public QWidget {
    Q_OBJECT
public:
    // `openDialog` and `saveDialog` are the window's "Open picture" and "Save as..." dialogs.
    DigitizingPage(SeriesFiles &files, QFileDialog *openDialog, QFileDialog *saveDialog, QWidget *parent = nullptr);

    QToolBar *ToolBar1;
    QToolButton *ToolButton1, *ToolButton3, *ToolButton4, *ToolButton9;
    ColorSwatch *Panel1;
    QScrollArea *ScrollBox1;
    PictureView *Image1;
    QImage DigitizeBitmap; // the copy of the opened picture that digitizing scans
    // The colour sought: red in the low byte, then green, then blue; InvalidColor matches no pixel.
    quint32 GraphColor = 0;
    static constexpr quint32 InvalidColor = 0xFFFFFFFF;
    QString DigitizeFileName;
    QStringList DigitizeList; // the lines of the file being written

    // "Open picture".
    void ToolButton1Click();
    // A press on the picture picks the colour under the mouse.
    void Image1MouseDown(QMouseEvent *event);
    // "Save as...": the output file is chosen.
    void ToolButton3Click();
    // "Digitize": the series written, "Ready" shown, the tab cleared.
    void ToolButton4Click();
    // "Clear": the picture hidden, the output file forgotten, the swatch white.
    void ToolButton9Click();

private:
    SeriesFiles &m_files;
    QFileDialog *m_openDialog, *m_saveDialog;
};
