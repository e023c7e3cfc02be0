// The Options window: display preferences of the four chart pages, the tool bar, the management
// window at start and the interface language. Every control acts on the main window when it changes;
// the states are stored in the per-user settings file (see Settings below).
#pragma once

#include <QDialog>
#include <QString>

class QCheckBox;
class QGroupBox;
class QPushButton;
class QRadioButton;
class QSettings;

class TForm4 : public QDialog {
    Q_OBJECT
public:
    explicit TForm4(QWidget *parent = nullptr);

    // ---- "General" ----
    QGroupBox *GroupBox8 = nullptr;
    // "Language": disabled while a curve is being built.
    QGroupBox *GroupBox3 = nullptr;
    QRadioButton *RadioButton3 = nullptr, *RadioButton4 = nullptr;
    // "Menu"
    QGroupBox *GroupBox7 = nullptr;
    QCheckBox *CheckBox3 = nullptr, *CheckBox10 = nullptr;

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

    // ---- handlers: each runs when its control's state changes (a radio button when it becomes selected) ----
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

    // Reads the stored settings into the controls; each state that differs from the window's runs
    // its handler, so the main window follows. Sets the main window's InterfaceLanguage.
    void razm();
    // Writes the states of the check boxes and line-type buttons (at the main window's close).
    void writeSettings();

    // Loads the language file for "Rus" or "Eng" and applies it to every window; an empty code does
    // nothing. A missing or short file gives a message naming it and changes no text. Returns whether
    // the texts were applied (true also for the empty code).
    bool landvibor(const QString &lan);

protected:
    void showEvent(QShowEvent *event) override;

private:
    // Selects or unselects a radio button; unselecting one leaves its group with none selected.
    static void setRadio(QRadioButton *button, bool selected);
    // Switches to a language from a click on one of the language buttons.
    void switchLanguage(const QString &lan, QRadioButton *previous);
};

// The per-user settings store: an INI file through QSettings ("SoftWare" / "Quarlen System").
// Value names are matched without regard to letter case.
namespace Settings {

// The settings file's path.
QString fileName();
// Whether the settings file exists (the store is "present").
bool exists();
// Creates the file with the design defaults when it does not exist yet; false when it cannot be made.
bool ensureCreated();
// The stored value whose name matches `name` in any letter case; an invalid QVariant when none.
QVariant value(QSettings &store, const QString &name);
// A stored flag: an integer (0 false, anything else true); `fallback` when missing or not an integer.
bool flag(QSettings &store, const QString &name, bool fallback);
// Writes `value` under `name`, replacing every stored value whose name differs only in letter case.
void setValue(QSettings &store, const QString &name, const QVariant &value);

} // namespace Settings
