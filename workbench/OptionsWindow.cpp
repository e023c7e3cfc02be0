/*
 * Builds a dialog of grouped check boxes and radio buttons and keeps it in step with a
 * WorkbenchSettings object in both directions. A changed control calls a setter, and the settings'
 * change signals set the controls, so a setting changed elsewhere shows here too; the circle ends
 * because a button set to the state it already has emits nothing. The constructor makes the
 * controls, then fills them through followSettings(), and only then connects the handlers, so the
 * initial states are not written back. A language switch takes a longer path: the language file is
 * read first, and its lines go out through languageLoaded() only when that succeeds.
 */
#include "OptionsWindow.h"

#include "WindowPlacement.h"

#include "Language.h"
#include "Messages.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <optional>
#include <tuple>

namespace {

// Returns the widget with its own type, so a control can be created, named and assigned in one
// expression.
template <class W> W *named(W *widget, const char *name)
{
    widget->setObjectName(QString::fromLatin1(name));
    return widget;
}

// The group has no layout yet: the caller must install one before check() or radio() can add to
// it.
QGroupBox *group(QWidget *parent, const char *name, const QString &title)
{
    return named(new QGroupBox(title, parent), name);
}

// Needs a parent that already has a layout, such as a group from column(), because
// parent->layout() is used without a test for null.
QCheckBox *check(QGroupBox *parent, const char *name, const QString &text)
{
    auto *c = named(new QCheckBox(text, parent), name);
    parent->layout()->addWidget(c);
    return c;
}

// Radio buttons with the same parent exclude each other, so each pair of choices needs a group box
// of its own.
QRadioButton *radio(QGroupBox *parent, const char *name, const QString &text)
{
    auto *r = named(new QRadioButton(text, parent), name);
    parent->layout()->addWidget(r);
    return r;
}

QGroupBox *column(QWidget *parent, const char *name, const QString &title)
{
    QGroupBox *g = group(parent, name, title);
    // Constructing the layout with the group as its parent installs it there and hands over
    // ownership, so the pointer need not be kept.
    new QVBoxLayout(g);
    return g;
}

// Selects or unselects a radio button; unselecting one leaves its group with none selected.
void setRadio(QRadioButton *button, bool selected)
{
    // Selecting a button, or unselecting one that is not selected, needs no detour; in the second
    // case setChecked() changes nothing.
    if (selected || !button->isChecked()) {
        button->setChecked(selected);
        return;
    }
    // The selected button of a group cannot be unselected while the group is exclusive.
    button->setAutoExclusive(false);
    // This emits toggled(false), which the radio connections in the constructor ignore, so
    // clearing a button does not write a setting.
    button->setChecked(false);
    // Without this the button would stay outside its group, and Thin and Fat could both be
    // selected.
    button->setAutoExclusive(true);
}

} // namespace

// ---------------------------------------------------------------------------------------------------
// The window

OptionsWindow::OptionsWindow(WorkbenchSettings &settings, QWidget *mainWindow)
    : m_settings(settings)
    , m_mainWindow(mainWindow)
{
    // The main window is not passed to the base class as a parent, so Qt's parent ownership does
    // not delete this dialog; its creator has to. The settings are held by reference and must
    // outlive it.
    setObjectName(QStringLiteral("Form4"));
    setWindowTitle(QStringLiteral("Options"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);

    auto *grid = new QGridLayout(this);
    grid->setContentsMargins(6, 6, 6, 6);
    grid->setSpacing(6);

    // "General": language and menu side by side.
    GroupBox8 = group(this, "GroupBox8", QStringLiteral("General"));
    auto *general = new QHBoxLayout(GroupBox8);
    GroupBox3 = column(GroupBox8, "GroupBox3", QStringLiteral("Language"));
    RadioButton3 = radio(GroupBox3, "RadioButton3", QStringLiteral("English"));
    RadioButton4 = radio(GroupBox3, "RadioButton4", QStringLiteral("Russian"));
    GroupBox7 = column(GroupBox8, "GroupBox7", QStringLiteral("Menu"));
    CheckBox3 = check(GroupBox7, "CheckBox3", QStringLiteral("Hide Toolbar"));
    CheckBox10 = check(GroupBox7, "CheckBox10", QStringLiteral("Open managment window when program starts"));
    CheckBox11 = check(GroupBox7, "CheckBox11", QStringLiteral("Show the picture at start"));
    general->addWidget(GroupBox3);
    general->addWidget(GroupBox7, 1);
    // Spans the first two of three columns, with "Schedule" beside it in the third. The next row
    // holds the phase, pseudo-phase and five-schedule groups, and the last row the OK button.
    grid->addWidget(GroupBox8, 0, 0, 1, 2);

    // A chart page's group: "Visual" and "Line type".
    auto page = [this](const char *name, const QString &title, const char *visualName, const char *lineName,
                       QGroupBox **outer, QGroupBox **visual, QGroupBox **line) {
        *outer = group(this, name, title);
        auto *l = new QHBoxLayout(*outer);
        *visual = column(*outer, visualName, QStringLiteral("Visual"));
        *line = column(*outer, lineName, QStringLiteral("Line type"));
        // The stretch of 1 gives spare width to the "Visual" group, while "Line type" keeps the
        // width it needs.
        l->addWidget(*visual, 1);
        l->addWidget(*line);
    };

    page("GroupBox4", QStringLiteral("Schedule"), "GroupBox1", "GroupBox2", &GroupBox4, &GroupBox1, &GroupBox2);
    CheckBox2 = check(GroupBox1, "CheckBox2", QStringLiteral("Legend"));
    CheckBox1 = check(GroupBox1, "CheckBox1", QStringLiteral("3D"));
    RadioButton1 = radio(GroupBox2, "RadioButton1", QStringLiteral("Thin"));
    RadioButton2 = radio(GroupBox2, "RadioButton2", QStringLiteral("Fat"));
    grid->addWidget(GroupBox4, 0, 2);

    // Built by hand rather than with page(), because its check boxes stand directly in the outer
    // group, not in a "Visual" group of their own.
    GroupBox13 = group(this, "GroupBox13", QStringLiteral("5 Schedules"));
    auto *five = new QHBoxLayout(GroupBox13);
    GroupBox14 = column(GroupBox13, "GroupBox14", QStringLiteral("Line type"));
    RadioButton9 = radio(GroupBox14, "RadioButton9", QStringLiteral("Thin"));
    RadioButton10 = radio(GroupBox14, "RadioButton10", QStringLiteral("Fat"));
    auto *fiveChecks = new QVBoxLayout;
    CheckBox6 = named(new QCheckBox(QStringLiteral("Properties of schedules"), GroupBox13), "CheckBox6");
    CheckBox7 = named(new QCheckBox(QStringLiteral("Show time"), GroupBox13), "CheckBox7");
    fiveChecks->addWidget(CheckBox6);
    fiveChecks->addWidget(CheckBox7);
    // Takes up the spare height below, which keeps the two check boxes together at the top.
    fiveChecks->addStretch();
    five->addWidget(GroupBox14);
    five->addLayout(fiveChecks, 1);
    grid->addWidget(GroupBox13, 1, 2);

    page("GroupBox5", QStringLiteral("Phase portrait"), "GroupBox9", "GroupBox6", &GroupBox5, &GroupBox9,
         &GroupBox6);
    CheckBox4 = check(GroupBox9, "CheckBox4", QStringLiteral("Legend"));
    CheckBox8 = check(GroupBox9, "CheckBox8", QStringLiteral("Show 2 schedules"));
    RadioButton5 = radio(GroupBox6, "RadioButton5", QStringLiteral("Thin"));
    RadioButton6 = radio(GroupBox6, "RadioButton6", QStringLiteral("Fat"));
    grid->addWidget(GroupBox5, 1, 0);

    page("GroupBox10", QStringLiteral("Pseudo-phase portait"), "GroupBox12", "GroupBox11", &GroupBox10, &GroupBox12,
         &GroupBox11);
    CheckBox5 = check(GroupBox12, "CheckBox5", QStringLiteral("Legend"));
    CheckBox9 = check(GroupBox12, "CheckBox9", QStringLiteral("Show 2 schedules"));
    RadioButton7 = radio(GroupBox11, "RadioButton7", QStringLiteral("Thin"));
    RadioButton8 = radio(GroupBox11, "RadioButton8", QStringLiteral("Fat"));
    grid->addWidget(GroupBox10, 1, 1);

    Button1 = named(new QPushButton(QStringLiteral("OK"), this), "Button1");
    Button1->setDefault(true);
    grid->addWidget(Button1, 2, 2, Qt::AlignRight | Qt::AlignBottom);
    grid->setRowStretch(2, 1);

    // The states of the controls are the settings' (the design defaults until they are loaded).
    followSettings();

    // A check box's handler runs when its state flips, a radio button's when it becomes selected:
    // by the user's click and by code alike.
    const std::pair<QCheckBox *, void (OptionsWindow::*)()> checks[] = {
        {CheckBox1, &OptionsWindow::CheckBox1Click}, {CheckBox2, &OptionsWindow::CheckBox2Click},
        {CheckBox3, &OptionsWindow::CheckBox3Click}, {CheckBox4, &OptionsWindow::CheckBox4Click},
        {CheckBox5, &OptionsWindow::CheckBox5Click}, {CheckBox6, &OptionsWindow::CheckBox6Click},
        {CheckBox7, &OptionsWindow::CheckBox7Click}, {CheckBox8, &OptionsWindow::CheckBox8Click},
        {CheckBox9, &OptionsWindow::CheckBox9Click},
    };
    // Connected only after followSettings() has set the initial states; connected earlier, filling
    // in the controls would already call the setters.
    for (const auto &[box, handler] : checks)
        connect(box, &QCheckBox::toggled, this, handler);
    // These two boxes need no handler: the bool that toggled() carries goes straight to the
    // setter.
    connect(CheckBox10, &QCheckBox::toggled, &m_settings, &WorkbenchSettings::setManagementWindowAtStart);
    connect(CheckBox11, &QCheckBox::toggled, &m_settings, &WorkbenchSettings::setPictureAtStart);
    const std::pair<QRadioButton *, void (OptionsWindow::*)()> radios[] = {
        {RadioButton1, &OptionsWindow::RadioButton1Click}, {RadioButton2, &OptionsWindow::RadioButton2Click},
        {RadioButton3, &OptionsWindow::RadioButton3Click}, {RadioButton4, &OptionsWindow::RadioButton4Click},
        {RadioButton5, &OptionsWindow::RadioButton5Click}, {RadioButton6, &OptionsWindow::RadioButton6Click},
        {RadioButton7, &OptionsWindow::RadioButton7Click}, {RadioButton8, &OptionsWindow::RadioButton8Click},
        {RadioButton9, &OptionsWindow::RadioButton9Click}, {RadioButton10, &OptionsWindow::RadioButton10Click},
    };
    for (const auto &[button, handler] : radios)
        connect(button, &QRadioButton::toggled, this, [this, h = handler](bool on) {
            // Changing from Thin to Fat toggles both buttons, one off and one on; only the one
            // switched on runs its handler, so the line type is set once.
            if (on)
                (this->*h)();
        });
    connect(Button1, &QPushButton::clicked, this, &OptionsWindow::Button1Click);

    // At least the design size; longer texts (another language) widen the window instead of being cut.
    layout()->setSizeConstraint(QLayout::SetFixedSize);
    setMinimumSize(525, 305);
}

// Copies each setting into its control and connects the change signal that keeps the two together.
// It is meant to run once, after all the controls exist: another call would add a second set of
// connections.
void OptionsWindow::followSettings()
{
    using S = WorkbenchSettings;
    const std::tuple<QCheckBox *, bool (S::*)() const, void (S::*)(bool)> boxes[] = {
        {CheckBox10, &S::managementWindowAtStart, &S::managementWindowAtStartChanged},
        {CheckBox11, &S::pictureAtStart, &S::pictureAtStartChanged},
        {CheckBox3, &S::toolBarHidden, &S::toolBarHiddenChanged},
        {CheckBox2, &S::scheduleLegend, &S::scheduleLegendChanged},
        {CheckBox1, &S::schedule3D, &S::schedule3DChanged},
        {CheckBox4, &S::phaseLegend, &S::phaseLegendChanged},
        {CheckBox8, &S::phaseCompanions, &S::phaseCompanionsChanged},
        {CheckBox5, &S::pseudoLegend, &S::pseudoLegendChanged},
        {CheckBox9, &S::pseudoCompanions, &S::pseudoCompanionsChanged},
        {CheckBox6, &S::fiveProperties, &S::fivePropertiesChanged},
        {CheckBox7, &S::fiveTime, &S::fiveTimeChanged},
    };
    for (const auto &[box, value, changed] : boxes) {
        box->setChecked((m_settings.*value)());
        // A user's click comes back along this connection, from toggled() through the setter to
        // the change signal, and stops here because the box already has that state.
        connect(&m_settings, changed, box, &QCheckBox::setChecked);
    }
    // A line type's "Thin" and "Fat" buttons; neither is selected when no type is chosen.
    using LineTypeChanged = void (S::*)(S::LineType);
    const std::tuple<QRadioButton *, QRadioButton *, S::LineType (S::*)() const, LineTypeChanged> types[] = {
        {RadioButton1, RadioButton2, &S::scheduleLineType, &S::scheduleLineTypeChanged},
        {RadioButton5, RadioButton6, &S::phaseLineType, &S::phaseLineTypeChanged},
        {RadioButton7, RadioButton8, &S::pseudoLineType, &S::pseudoLineTypeChanged},
        {RadioButton9, RadioButton10, &S::fiveLineType, &S::fiveLineTypeChanged},
    };
    for (const auto &[thin, fat, value, changed] : types) {
        // Copies the two button pointers into the lambda, since it is kept by the connection below
        // and outlives this pass of the loop.
        auto show = [thin = thin, fat = fat](S::LineType type) {
            // Each button is set on its own, so a type that is neither Thin nor Fat clears both.
            // Going from Thin to Fat, this call unselects the first button and the next selects
            // the second, whose handler sets Fat again, the value the setting already has.
            setRadio(thin, type == S::LineType::Thin);
            setRadio(fat, type == S::LineType::Fat);
        };
        show((m_settings.*value)());
        connect(&m_settings, changed, this, show);
    }
    // Selects the language button before the handlers are connected, so opening the program does
    // not count as a switch.
    showLanguage();
    connect(&m_settings, &S::languageChanged, this, &OptionsWindow::showLanguage);
}

void OptionsWindow::showEvent(QShowEvent *event)
{
    // Done at each showing, not once in the constructor, so the dialog follows a main window that
    // has since been moved.
    centreOn(this, m_mainWindow);
    QDialog::showEvent(event);
}

// ---- the settings the controls set ----

using LineType = WorkbenchSettings::LineType;

// toggled() is emitted after the state has changed, so isChecked() gives the new value here. The
// same holds for the other check box handlers.
void OptionsWindow::CheckBox1Click() { m_settings.setSchedule3D(CheckBox1->isChecked()); }
void OptionsWindow::CheckBox2Click() { m_settings.setScheduleLegend(CheckBox2->isChecked()); }
void OptionsWindow::CheckBox3Click() { m_settings.setToolBarHidden(CheckBox3->isChecked()); }
void OptionsWindow::CheckBox4Click() { m_settings.setPhaseLegend(CheckBox4->isChecked()); }
void OptionsWindow::CheckBox5Click() { m_settings.setPseudoLegend(CheckBox5->isChecked()); }
void OptionsWindow::CheckBox6Click() { m_settings.setFiveProperties(CheckBox6->isChecked()); }
void OptionsWindow::CheckBox7Click() { m_settings.setFiveTime(CheckBox7->isChecked()); }
void OptionsWindow::CheckBox8Click() { m_settings.setPhaseCompanions(CheckBox8->isChecked()); }
void OptionsWindow::CheckBox9Click() { m_settings.setPseudoCompanions(CheckBox9->isChecked()); }
// The line type handlers can set a fixed value because they run only when their button becomes
// selected, never when it is cleared.
void OptionsWindow::RadioButton1Click() { m_settings.setScheduleLineType(LineType::Thin); }
void OptionsWindow::RadioButton2Click() { m_settings.setScheduleLineType(LineType::Fat); }
void OptionsWindow::RadioButton5Click() { m_settings.setPhaseLineType(LineType::Thin); }
void OptionsWindow::RadioButton6Click() { m_settings.setPhaseLineType(LineType::Fat); }
void OptionsWindow::RadioButton7Click() { m_settings.setPseudoLineType(LineType::Thin); }
void OptionsWindow::RadioButton8Click() { m_settings.setPseudoLineType(LineType::Fat); }
void OptionsWindow::RadioButton9Click() { m_settings.setFiveLineType(LineType::Thin); }
void OptionsWindow::RadioButton10Click() { m_settings.setFiveLineType(LineType::Fat); }

// There is nothing to apply: each control has set its setting on changing, and closing the window
// in another way does not undo that.
void OptionsWindow::Button1Click() { accept(); }

// ---- languages ----

void OptionsWindow::showLanguage()
{
    (m_settings.language() == QLatin1String("Rus") ? RadioButton4 : RadioButton3)->setChecked(true);
}

// This also runs when showLanguage() selects the button from code. The test lets it switch only
// away from the other language, so showing the language already in force does not read the file
// again.
void OptionsWindow::RadioButton3Click()
{
    if (m_settings.language() == QLatin1String("Rus"))
        switchLanguage(QStringLiteral("Eng"));
}

// Mirrors the English handler: with "Rus" already in force, selecting this button does nothing.
void OptionsWindow::RadioButton4Click()
{
    if (m_settings.language() == QLatin1String("Eng"))
        switchLanguage(QStringLiteral("Rus"));
}

void OptionsWindow::switchLanguage(const QString &lan)
{
    // The file is checked before anything changes: a missing or short one leaves the language, the
    // stored choice and every text as they were.
    QString error;
    // Reading comes first because it is the step that can fail. Suppose "Rus" cannot be read while
    // "Eng" is in force: the message is shown, the English button is selected again, and its
    // handler finds "Eng" and stops.
    const std::optional<QStringList> lines = Language::read(lan, &error);
    if (!lines) {
        Messages::error(this, error);
        showLanguage(); // back to the language in force, whose button's handler then does nothing
        return;
    }
    // Emits languageChanged() at most for a button that is already selected, so no second switch
    // starts from here.
    m_settings.setLanguage(lan);
    // The language is saved right away, unlike the other controls, whose handlers only call a
    // setter.
    m_settings.saveLanguage();
    // Comes last, so a receiver that asks the settings for the language while replacing its texts
    // gets the new one.
    emit languageLoaded(*lines);
}

// Sends out the texts of a language without changing the setting or saving it, which sets it apart
// from switchLanguage(). False is returned only after the user has seen a message.
bool OptionsWindow::applyLanguage(const QString &lan)
{
    // An empty code counts as success: no file is read and no signal is sent, so the present texts
    // stay.
    if (lan.isEmpty())
        return true;
    QString error;
    const std::optional<QStringList> lines = Language::read(lan, &error);
    if (!lines) {
        Messages::error(this, error);
        return false;
    }
    emit languageLoaded(*lines);
    return true;
}

// ---- stored settings ----

void OptionsWindow::loadStoredSettings()
{
    // On success no control is set here; the connections made in followSettings() carry changed
    // values to them.
    if (!m_settings.load()) {
        // No settings store: the design defaults stay and the language cannot be switched.
        RadioButton3->setEnabled(false);
        // Disabling stops only the user's clicks; showLanguage() can still select either button
        // from code.
        RadioButton4->setEnabled(false);
    }
}
