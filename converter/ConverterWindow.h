// The converter's main window: opens a table from any format of the format table into the grid and
// writes the grid as a data base file (.qsdb), a workbook (.xlsx) or a CSV file (.csv). The window
// only fills an open or a conversion job from its controls and shows the outcome; the job runs on a
// worker thread (Formats::open, Formats::convert), with a progress bar and Cancel when it takes
// longer than half a second.
#pragma once

#include "BackgroundWork.h"
#include "Conversion.h"
#include "TextTable.h"

#include <QMainWindow>
#include <QString>
#include <memory>

class QAction;
class QComboBox;
class QFileDialog;
class QMenu;
class QMenuBar;
class QTableView;
class QToolBar;
class QToolButton;
class AboutWindow;
class TableModel;

class ConverterWindow : public QMainWindow {
    Q_OBJECT
public:
    explicit ConverterWindow(QWidget *parent = nullptr);
    ~ConverterWindow() override;

    // The table the grid shows.
    const TextTable &table() const;
    // The ComboBox1 item whose text the box shows, or -1 when text typed into it matches none.
    int selectedItem() const;
    // Whether an open or a conversion is running (its outcome has not been shown yet).
    bool isBusy() const { return m_work->isRunning(); }
    // How long an open or a conversion runs before its progress bar shows: half a second unless changed.
    void setProgressDelay(int milliseconds) { m_work->setProgressDelay(milliseconds); }

    // Components.
    QTableView *StringGrid1;
    QToolBar *ToolBar1;
    QToolButton *ToolButton1;
    QToolButton *ToolButton2;
    QToolButton *ToolButton6;
    QComboBox *ComboBox1;
    QMenuBar *MainMenu1;
    QMenu *File1;
    QMenu *Tools1;
    QMenu *Service1;
    QMenu *Help1;
    QAction *Open1;
    QAction *Browse1;
    QAction *Exit1;
    QAction *Conver1;
    QAction *Hidetoolbar1;
    QAction *About1;
    QAction *OpenAction;
    QAction *SaveAction;
    QAction *ConvertAction;
    QFileDialog *OpenDialog1;
    QFileDialog *SaveDialog1;
    AboutWindow *AboutBox;

    // Working state.
    bool TableLoaded = false;
    QString TargetName;
    // The used range of the last table read from a sheet (a workbook).
    int WorkbookRows = 0;
    int WorkbookCols = 0;

signals:
    // An open or a conversion has ended and its outcome has been shown.
    void workFinished();

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    QAction *makeAction(const char *name, const QString &text);
    QAction *menuItem(QMenu *menu, const char *name, QAction *action);
    QToolButton *toolButton(const char *name, QAction *action, const QString &hint);
    // Runs one user action, turning any exception into a message box.
    template <class F> void guarded(F &&body);
    // Shows an open or save dialog; true when a file was chosen.
    bool runDialog(QFileDialog *dialog);

    // The handlers of the actions.
    void openTable();
    void chooseTarget();
    void convertToSelected();
    void startConversion(const Formats::FileFormat &format);
    void showTable(Formats::OpenedTable opened);
    void showOutcome(const Formats::ConversionOutcome &outcome);
    void toggleToolBar();
    void showAbout();

    TableModel *m_model;
    // One action per writer, in the list's order; Convert runs the selected item's.
    std::vector<QAction *> m_convertActions;
    // The open or conversion running on a worker thread (made once the actions it locks exist).
    std::unique_ptr<BackgroundWork> m_work;
};
