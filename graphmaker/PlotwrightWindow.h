// The main window of Plotwright: three tabs that each make a series of values and save it as a text
// series file (a title line, then one value per line): "Drawing" from a freehand stroke, "Digitizing"
// from the curve of one colour in a picture, "Creation" from a formula over an interval. The window
// holds the menus, the tabs and the three file dialogs that the tabs share; each tab is a class of its
// own in pages/.
#pragma once

#include "pages/SeriesFiles.h"

#include <QMainWindow>
#include <memory>

class AboutWindow;
class CreationPage;
class DialogFolder;
class DigitizingPage;
class DrawingPage;
class QAction;
class QFileDialog;
class QTabWidget;

class PlotwrightWindow : public QMainWindow {
    Q_OBJECT
public:
    explicit PlotwrightWindow(QWidget *parent = nullptr);
    ~PlotwrightWindow() override;

    // Every file dialog of the window is run through this (see SeriesFiles::setFileChooser).
    using FileChooser = SeriesFiles::FileChooser;
    static void setFileChooser(FileChooser chooser) { SeriesFiles::setFileChooser(std::move(chooser)); }

    QTabWidget *PageControl1;
    DrawingPage *drawing;       // "Drawing", TabSheet1
    DigitizingPage *digitizing; // "Digitizing", TabSheet2
    CreationPage *creation;     // "Creation", TabSheet3
    QAction *Close1, *Clear1, *About1;
    AboutWindow *AboutBox;
    QFileDialog *SaveDialog1, *SaveDialog2, *OpenDialog1;

    // File > Close.
    void Close1Click();
    // Edit > Clear: the Clear of "Drawing" when that tab shows, else the Clear of "Digitizing".
    void Clear1Click();
    // Help > About.
    void About1Click();

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    DialogFolder *m_folders; // where the dialogs start
    std::unique_ptr<SeriesFiles> m_files;
};
