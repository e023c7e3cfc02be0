// The main window of Plotwright: three tabs that each make a series of values and save it as a text
// series file (a title line, then one value per line): "Drawing" from a freehand stroke, "Digitizing"
// from the curve of one colour in a picture, "Creation" from a formula over an interval.
// Controls and handlers carry the names the tests use to find them.
#pragma once

#include <QImage>
#include <QMainWindow>
#include <QStringList>
#include <functional>
#include <vector>

class Chart;
class DialogFolder;
class QAction;
class QCPGraph;
class QFileDialog;
class QGroupBox;
class QLineEdit;
class QMouseEvent;
class QProgressBar;
class QPushButton;
class QScrollArea;
class QTabWidget;
class QToolBar;
class QToolButton;
class AboutWindow;
class TColorPanel;
class TImageView;
class TPaintBox;

class PlotwrightWindow : public QMainWindow {
    Q_OBJECT
public:
    explicit PlotwrightWindow(QWidget *parent = nullptr);
    ~PlotwrightWindow() override;

    // Every file dialog of the window is run through this; it returns the chosen path or an empty text
    // when cancelled. Tests replace it to answer the dialogs; nullptr restores the real dialogs.
    using FileChooser = std::function<QString(QFileDialog *dialog)>;
    static void setFileChooser(FileChooser chooser);

    // A construction of more points than this is refused before anything is computed.
    static constexpr long MaxPoints = 1000000;

    // ---- window ----
    QTabWidget *PageControl1;
    QWidget *TabSheet1, *TabSheet2, *TabSheet3;
    QAction *Close1, *Clear1, *About1;
    AboutWindow *AboutBox;
    QFileDialog *SaveDialog1, *SaveDialog2, *OpenDialog1;

    // ---- "Creation" ----
    QGroupBox *GroupBox1;
    QLineEdit *Edit2, *Edit3, *Edit4, *Edit5;
    QProgressBar *Gauge1;
    QPushButton *Button1, *Button2, *Button3;
    Chart *Chart1;
    QCPGraph *Series1;
    long double Xnach = 0, Xkon = 0, Shag = 0;
    std::vector<long double> Xmas, Ymas;

    // ---- "Drawing" ----
    QToolBar *ToolBar2;
    QToolButton *save1, *ToolButton8;
    TPaintBox *PaintBox1;
    bool PenDown = false;
    QStringList DrawList;

    // ---- "Digitizing" ----
    QToolBar *ToolBar1;
    QToolButton *ToolButton1, *ToolButton3, *ToolButton4, *ToolButton9;
    TColorPanel *Panel1;
    QScrollArea *ScrollBox1;
    TImageView *Image1;
    QImage DigitizeBitmap; // the copy of the opened picture that digitizing scans
    // The colour sought: red in the low byte, then green, then blue; InvalidColor matches no pixel.
    quint32 GraphColor = 0;
    static constexpr quint32 InvalidColor = 0xFFFFFFFF;
    QString DigitizeFileName;
    QStringList DigitizeList;

public slots:
    void FormResize();
    void Close1Click();
    void Clear1Click();
    void About1Click();

    void Button1Click();
    void Button2Click();
    void Button3Click();

    void PaintBox1MouseDown(QMouseEvent *event);
    void PaintBox1MouseMove(QMouseEvent *event);
    void PaintBox1MouseUp(QMouseEvent *event);
    void save1Click();
    void ToolButton8Click();

    void ToolButton1Click();
    void Image1MouseDown(QMouseEvent *event);
    void ToolButton3Click();
    void ToolButton4Click();
    void ToolButton9Click();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    bool m_constructing = false;      // a construction is running
    bool m_stopConstruction = false;  // set by Clear or closing the window while it runs
    DialogFolder *m_folders = nullptr; // where the dialogs start

    void createCreationTab();
    void createDrawingTab();
    void createDigitizingTab();
    void construct();
    QString chooseFile(QFileDialog *dialog);
    // Writes a series file; on failure shows the message naming the file and the reason.
    bool writeSeries(const QString &path, const QStringList &lines);
};
