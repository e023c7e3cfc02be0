// The Options window: display preferences of the four chart pages, the tool bar, the management
// window at start and the interface language. It is a view of the workbench's settings: each control
// shows one setting, sets it when the user changes the control, and follows it when it changes
// elsewhere. What a setting does to the main window is bound by the pages and the main window.
#pragma once

#include "settings/WorkbenchSettings.h"

#include <QDialog>
#include <QPointer>
#include <QString>
#include <QStringList>

class QCheckBox;
class QGroupBox;
class QPushButton;
class QRadioButton;

class OptionsWindow : public QDialog {
    Q_OBJECT
public:
    // Shows `settings`, which outlive the window. The window is one of its own (no parent) and is
    // centred on `mainWindow`, when given, each time it is shown.
    explicit OptionsWindow(WorkbenchSettings &settings, QWidget *mainWindow = nullptr);

    // ---- "General" ----
    QGroupBox *GroupBox8 = nullptr;
    // "Language": disabled while a curve is being built.
    QGroupBox *GroupBox3 = nullptr;
    QRadioButton *RadioButton3 = nullptr, *RadioButton4 = nullptr;
    // "Menu"
    QGroupBox *GroupBox7 = nullptr;
    // (CheckBox11: the start-up picture; its caption is not among the language files' 55 lines.)
    QCheckBox *CheckBox3 = nullptr, *CheckBox10 = nullptr, *CheckBox11 = nullptr;

    // ---- "Schedule" ----
    QGroupBox *GroupBox4 = nullptr, *GroupBox1 = nullptr, *GroupBox2 = nullptr;
    QCheckBox *CheckBox2 = nullptr, *CheckBox1 = nullptr;
    QRadioButton *RadioButton1 = nullptr, *RadioButton2 = nullptr;

    // ---- "5 Schedules" ----
    QGroupBox *GroupBox13 = nullptr, *GroupBox14 = nullptr;
    QRadioButton *RadioButton9 = nullptr, *RadioButton10 = nullptr;
    QCheckBox *CheckBox6 = nullptr, *CheckBox7 = nullptr;

    // ---- "Phase portrait" ----
    QGroupBox *GroupBox5 = nullptr, *GroupBox9 = nullptr, *GroupBox6 = nullptr;
    QCheckBox *CheckBox4 = nullptr, *CheckBox8 = nullptr;
    QRadioButton *RadioButton5 = nullptr, *RadioButton6 = nullptr;

    // ---- "Pseudo-phase portait" ----
    QGroupBox *GroupBox10 = nullptr, *GroupBox12 = nullptr, *GroupBox11 = nullptr;
    QCheckBox *CheckBox5 = nullptr, *CheckBox9 = nullptr;
    QRadioButton *RadioButton7 = nullptr, *RadioButton8 = nullptr;

    QPushButton *Button1 = nullptr;

    // ---- handlers: each runs when its control's state changes (a radio button when it becomes selected)
    // and sets the control's setting ----
    void CheckBox1Click();
    void CheckBox2Click();
    void CheckBox3Click();
    void CheckBox4Click();
    void CheckBox5Click();
    void CheckBox6Click();
    void CheckBox7Click();
    void CheckBox8Click();
    void CheckBox9Click();
    void RadioButton1Click();
    void RadioButton2Click();
    void RadioButton3Click();
    void RadioButton4Click();
    void RadioButton5Click();
    void RadioButton6Click();
    void RadioButton7Click();
    void RadioButton8Click();
    void RadioButton9Click();
    void RadioButton10Click();
    void Button1Click();

    // Loads the stored settings; without a settings file the language buttons are disabled for good.
    void loadStoredSettings();

    // Reads the language file for "Rus" or "Eng" and hands its lines on (languageLoaded); an empty
    // code does nothing. A missing or short file gives a message naming it and changes no text.
    // Returns whether the texts were handed on (true also for the empty code).
    bool applyLanguage(const QString &lan);

signals:
    // The lines of a language file just read, to be applied to every window of the workbench.
    void languageLoaded(const QStringList &lines);

protected:
    void showEvent(QShowEvent *event) override;

private:
    // Shows the settings' values, then keeps the controls following them.
    void followSettings();
    // Shows the language setting on the two language buttons.
    void showLanguage();
    // Switches to a language from a click on one of the language buttons.
    void switchLanguage(const QString &lan);

    WorkbenchSettings &m_settings;
    QPointer<QWidget> m_mainWindow;
};
