// The management window: a launcher with one button per page of the main window, the data base
// dialog, help and Exit. Always shown modally.
#pragma once

#include <QDialog>
#include <QString>

class QLabel;
class QPushButton;
class QWidget;
class WorkbenchSettings;

class ManagementWindow : public QDialog {
    Q_OBJECT
public:
    explicit ManagementWindow(QWidget *parent = nullptr);

    QLabel *Image1 = nullptr;
    // Upper row: the chart pages; lower row: open, data base page, help, exit.
    QPushButton *Button2 = nullptr, *Button4 = nullptr, *Button3 = nullptr, *Button8 = nullptr;
    QPushButton *Button1 = nullptr, *Button6 = nullptr, *Button7 = nullptr, *Button5 = nullptr;

    void Button1Click();
    void Button2Click();
    void Button3Click();
    void Button4Click();
    void Button5Click();
    void Button6Click();
    void Button7Click();
    void Button8Click();

    // Set by Exit: the program ends without writing the settings.
    bool ExitPressed = false;

    // The settings whose language the help button follows (English without any); they outlive the window.
    void setSettings(const WorkbenchSettings *settings) { m_settings = settings; }

signals:
    // A page button was pressed: the main window is to show page `index` (0 is "Data Base").
    void pageRequested(int index);
    // "Open" was pressed: the main window is to open a table above this window, which stays open.
    void openRequested();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void showPage(int index);
    const WorkbenchSettings *m_settings = nullptr;
};
