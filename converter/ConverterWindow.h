// The converter's main window: opens a workbook, a data base file, a text file or a CSV file into the
// grid and writes the grid as a data base file (.qsdb), a workbook (.xlsx) or a CSV file (.csv).
#pragma once

#include "TextTable.h"

#include <QMainWindow>
#include <QString>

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
    // The file that "Convert" writes for the selected ComboBox1 item (0 "qsdb", 1 "xls, xlsx",
    // 2 "csv"): TargetName with ".qsdb", ".xlsx" or ".csv" added where that extension is missing (a
    // name ending in ".xls" becomes ".xlsx", since the workbook written is always of that format).
    QString targetFileName(int item) const;
    // The ComboBox1 item whose text the box shows, or -1 when text typed into it matches none.
    int selectedItem() const;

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
    QAction *ConvQSDBAction;
    QAction *ConvXLSAction;
    QAction *ConvCSVAction;
    QFileDialog *OpenDialog1;
    QFileDialog *SaveDialog1;
    AboutWindow *AboutBox;

    // Working state.
    bool TableLoaded = false;
    QString TargetName;
    int WorkbookRows = 0;
    int WorkbookCols = 0;
    // The filter (from 1) chosen in the last "Save as...".
    int SaveFilterIndex = 1;

public slots:
    void FormCreate();
    void OpenActionExecute();
    void SaveActionExecute();
    void ConvertActionExecute();
    void ConvQSDBActionExecute();
    void ConvXLSActionExecute();
    void ConvCSVActionExecute();
    void Hidetoolbar1Click();
    void Exit1Click();
    void About1Click();

private:
    QAction *makeAction(const char *name, const QString &text);
    QAction *menuItem(QMenu *menu, const char *name, QAction *action);
    QToolButton *toolButton(const char *name, QAction *action, const QString &hint);
    // Runs one user action, turning any exception into a message box.
    template <class F> void guarded(F &&body);
    // Writes the table as target 0 (qsdb), 1 (xls, xlsx) or 2 (csv) with `write` and says how it went.
    void convertTo(int target, bool (*write)(const QString &path, const TextTable &table, QString *error));
    // Shows an open or save dialog; true when a file was chosen.
    bool runDialog(QFileDialog *dialog);
    bool loadFile(const QString &path, int filter, QString *error);

    TableModel *m_model;
};

// The one main window of the program, for the other windows.
extern ConverterWindow *Form1;
