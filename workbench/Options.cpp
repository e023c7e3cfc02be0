/*
 * Builds the Options window and keeps its controls in step with a shared WorkbenchSettings object,
 * in both directions. The constructor creates the controls, lets followSettings copy the stored
 * values in and subscribe to later changes, and then connects the controls' own handlers, which
 * write straight back to the settings. Nothing waits for the OK button, which just closes the
 * window. Language takes a longer path: its text file must be read successfully before the choice
 * is set, saved and announced through languageLoaded. The settings object is held by reference and
 * must outlive the window's use of it.
 */
#include "Options.h"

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

// Returns the same pointer with its own type, so a control can be created, named and assigned in
// one expression.
template <class W> W *named(W *widget, const char *name)
{
    widget->setObjectName(QString::fromLatin1(name));
    return widget;
}

// The box comes without a layout; the caller must install one before passing it to check() or
// radio().
QGroupBox *group(QWidget *parent, const char *name, const QString &title)
{
    return named(new QGroupBox(title, parent), name);
}

// The parent must already have a layout, as the boxes made by column() do, because
// parent->layout() is used without a null test.
QCheckBox *check(QGroupBox *parent, const char *name, const QString &text, bool ticked)
{
    auto *c = named(new QCheckBox(text, parent), name);
    c->setChecked(ticked);
    parent->layout()->addWidget(c);
    return c;
}

// Radio buttons with the same parent exclude each other by default, so each Thin/Fat or language
// pair needs a group box of its own.
QRadioButton *radio(QGroupBox *parent, const char *name, const QString &text, bool selected)
{
    auto *r = named(new QRadioButton(text, parent), name);
    r->setChecked(selected);
    parent->layout()->addWidget(r);
    return r;
}

// Constructing the layout with the box as its parent also installs it there, which is what check()
// and radio() rely on.
QGroupBox *column(QWidget *parent, const char *name, const QString &title)
{
    QGroupBox *g = group(parent, name, title);
    new QVBoxLayout(g);
    return g;
}

// Selects or unselects a radio button; unselecting one leaves its group with none selected.
void setRadio(QRadioButton *button, bool selected)
{
    // Selecting needs no special care, since exclusivity clears the neighbour, and a button
    // already off can be set off again without effect.
    if (selected || !button->isChecked()) {
        button->setChecked(selected);
        return;
    }
    // The selected button of a group cannot be unselected while the group is exclusive.
    button->setAutoExclusive(false);
    // Emits toggled(false), which the constructor's radio connections ignore, so clearing a button
    // writes nothing to the settings.
    button->setChecked(false);
    // Without this the button would drop out of its group, and Thin and Fat could both end up
    // selected.
    button->setAutoExclusive(true);
}

} // namespace

// ---------------------------------------------------------------------------------------------------
// The window

TForm4::TForm4(WorkbenchSettings &settings, QWidget *mainWindow)
    : m_settings(settings)
    , m_mainWindow(mainWindow)
{
    setObjectName(QStringLiteral("Form4"));
    setWindowTitle(QStringLiteral("Options"));
    // CustomizeWindowHint drops the platform's default title bar set, leaving the hints listed
    // here; no maximize button is among them.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);

    // Three columns: "General" spans the first two of row 0 with "Schedule" beside it, row 1 holds
    // the other three pages, and row 2 the OK button.
    auto *grid = new QGridLayout(this);
    grid->setContentsMargins(6, 6, 6, 6);
    grid->setSpacing(6);

    // "General": language and menu side by side.
    GroupBox8 = group(this, "GroupBox8", QStringLiteral("General"));
    auto *general = new QHBoxLayout(GroupBox8);
    GroupBox3 = column(GroupBox8, "GroupBox3", QStringLiteral("Language"));
    // The states passed to radio() and check() here are starting values; followSettings overwrites
    // them before the constructor ends.
    RadioButton3 = radio(GroupBox3, "RadioButton3", QStringLiteral("English"), true);
    RadioButton4 = radio(GroupBox3, "RadioButton4", QStringLiteral("Russian"), false);
    GroupBox7 = column(GroupBox8, "GroupBox7", QStringLiteral("Menu"));
    CheckBox3 = check(GroupBox7, "CheckBox3", QStringLiteral("Hide Toolbar"), false);
    CheckBox10 = check(GroupBox7, "CheckBox10", QStringLiteral("Open managment window when program starts"), true);
    general->addWidget(GroupBox3);
    general->addWidget(GroupBox7, 1);
    grid->addWidget(GroupBox8, 0, 0, 1, 2);

    // A chart page's group: "Visual" and "Line type".
    auto page = [this](const char *name, const QString &title, const char *visualName, const char *lineName,
                       QGroupBox **outer, QGroupBox **visual, QGroupBox **line) {
        *outer = group(this, name, title);
        // Must exist before the two columns are added below; the boxes go out through pointers to
        // the members the caller names.
        auto *l = new QHBoxLayout(*outer);
        *visual = column(*outer, visualName, QStringLiteral("Visual"));
        *line = column(*outer, lineName, QStringLiteral("Line type"));
        l->addWidget(*visual, 1);
        l->addWidget(*line);
    };

    page("GroupBox4", QStringLiteral("Schedule"), "GroupBox1", "GroupBox2", &GroupBox4, &GroupBox1, &GroupBox2);
    CheckBox2 = check(GroupBox1, "CheckBox2", QStringLiteral("Legend"), true);
    CheckBox1 = check(GroupBox1, "CheckBox1", QStringLiteral("3D"), false);
    RadioButton1 = radio(GroupBox2, "RadioButton1", QStringLiteral("Thin"), true);
    RadioButton2 = radio(GroupBox2, "RadioButton2", QStringLiteral("Fat"), false);
    grid->addWidget(GroupBox4, 0, 2);

    GroupBox13 = group(this, "GroupBox13", QStringLiteral("5 Schedules"));
    auto *five = new QHBoxLayout(GroupBox13);
    GroupBox14 = column(GroupBox13, "GroupBox14", QStringLiteral("Line type"));
    RadioButton9 = radio(GroupBox14, "RadioButton9", QStringLiteral("Thin"), true);
    RadioButton10 = radio(GroupBox14, "RadioButton10", QStringLiteral("Fat"), false);
    auto *fiveChecks = new QVBoxLayout;
    // Made without check(), which would add the box to GroupBox13's horizontal layout; the two
    // boxes are stacked in fiveChecks instead.
    CheckBox6 = named(new QCheckBox(QStringLiteral("Properties of schedules"), GroupBox13), "CheckBox6");
    CheckBox6->setChecked(true);
    CheckBox7 = named(new QCheckBox(QStringLiteral("Show time"), GroupBox13), "CheckBox7");
    CheckBox7->setChecked(true);
    fiveChecks->addWidget(CheckBox6);
    fiveChecks->addWidget(CheckBox7);
    fiveChecks->addStretch();
    five->addWidget(GroupBox14);
    five->addLayout(fiveChecks, 1);
    grid->addWidget(GroupBox13, 1, 2);

    page("GroupBox5", QStringLiteral("Phase portrait"), "GroupBox9", "GroupBox6", &GroupBox5, &GroupBox9,
         &GroupBox6);
    CheckBox4 = check(GroupBox9, "CheckBox4", QStringLiteral("Legend"), false);
    CheckBox8 = check(GroupBox9, "CheckBox8", QStringLiteral("Show 2 schedules"), false);
    RadioButton5 = radio(GroupBox6, "RadioButton5", QStringLiteral("Thin"), true);
    RadioButton6 = radio(GroupBox6, "RadioButton6", QStringLiteral("Fat"), false);
    grid->addWidget(GroupBox5, 1, 0);

    page("GroupBox10", QStringLiteral("Pseudo-phase portait"), "GroupBox12", "GroupBox11", &GroupBox10, &GroupBox12,
         &GroupBox11);
    CheckBox5 = check(GroupBox12, "CheckBox5", QStringLiteral("Legend"), false);
    CheckBox9 = check(GroupBox12, "CheckBox9", QStringLiteral("Show 2 schedules"), false);
    RadioButton7 = radio(GroupBox11, "RadioButton7", QStringLiteral("Thin"), true);
    RadioButton8 = radio(GroupBox11, "RadioButton8", QStringLiteral("Fat"), false);
    grid->addWidget(GroupBox10, 1, 1);

    Button1 = named(new QPushButton(QStringLiteral("OK"), this), "Button1");
    Button1->setDefault(true);
    grid->addWidget(Button1, 2, 2, Qt::AlignRight | Qt::AlignBottom);
    grid->setRowStretch(2, 1);

    // Runs before the handlers are connected, so copying the stored values into the controls does
    // not write them back.
    followSettings();

    // A check box's handler runs when its state flips, a radio button's when it becomes selected:
    // by the user's click and by code alike.
    const std::pair<QCheckBox *, void (TForm4::*)()> checks[] = {
        {CheckBox1, &TForm4::CheckBox1Click}, {CheckBox2, &TForm4::CheckBox2Click},
        {CheckBox3, &TForm4::CheckBox3Click}, {CheckBox4, &TForm4::CheckBox4Click},
        {CheckBox5, &TForm4::CheckBox5Click}, {CheckBox6, &TForm4::CheckBox6Click},
        {CheckBox7, &TForm4::CheckBox7Click}, {CheckBox8, &TForm4::CheckBox8Click},
        {CheckBox9, &TForm4::CheckBox9Click},
    };
    // The signal's bool is dropped because the handlers take no argument; they read the new state
    // from the box itself.
    for (const auto &[box, handler] : checks)
        connect(box, &QCheckBox::toggled, this, handler);
    // Connected directly to the setter, whose bool parameter takes the signal's value, so this box
    // has no handler.
    connect(CheckBox10, &QCheckBox::toggled, &m_settings, &WorkbenchSettings::setManagementWindowAtStart);
    const std::pair<QRadioButton *, void (TForm4::*)()> radios[] = {
        {RadioButton1, &TForm4::RadioButton1Click}, {RadioButton2, &TForm4::RadioButton2Click},
        {RadioButton3, &TForm4::RadioButton3Click}, {RadioButton4, &TForm4::RadioButton4Click},
        {RadioButton5, &TForm4::RadioButton5Click}, {RadioButton6, &TForm4::RadioButton6Click},
        {RadioButton7, &TForm4::RadioButton7Click}, {RadioButton8, &TForm4::RadioButton8Click},
        {RadioButton9, &TForm4::RadioButton9Click}, {RadioButton10, &TForm4::RadioButton10Click},
    };
    // Going from Thin to Fat toggles both buttons. The test on `on` lets the Fat handler through
    // and stops the Thin one, which would otherwise store the old type again.
    for (const auto &[button, handler] : radios)
        connect(button, &QRadioButton::toggled, this, [this, h = handler](bool on) {
            if (on)
                (this->*h)();
        });
    connect(Button1, &QPushButton::clicked, this, &TForm4::Button1Click);

    // At least the design size; longer texts (another language) widen the window instead of being cut.
    layout()->setSizeConstraint(QLayout::SetFixedSize);
    setMinimumSize(525, 305);
}

// Sets each control from its getter and then subscribes it to the matching change signal. Once the
// handlers are connected this forms a loop: a click calls the setter, and a change signal comes
// back to the control. It ends there, because setChecked with the state already held emits
// nothing.
void TForm4::followSettings()
{
    using S = WorkbenchSettings;
    const std::tuple<QCheckBox *, bool (S::*)() const, void (S::*)(bool)> boxes[] = {
        {CheckBox10, &S::managementWindowAtStart, &S::managementWindowAtStartChanged},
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
        // The box is the receiver, so Qt drops the connection when the box is destroyed.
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
        // Copies the two pointers, since the lambda stays connected after the loop's variables are
        // gone.
        auto show = [thin = thin, fat = fat](S::LineType type) {
            // With Thin selected and the type changing to Fat, this clears Thin through the
            // non-exclusive route, and the next line selects Fat. For a type that is neither, both
            // calls clear.
            setRadio(thin, type == S::LineType::Thin);
            setRadio(fat, type == S::LineType::Fat);
        };
        // The connection below reports later changes only, so the present value is shown here.
        show((m_settings.*value)());
        connect(&m_settings, changed, this, show);
    }
    showLanguage();
    connect(&m_settings, &S::languageChanged, this, &TForm4::showLanguage);
}

// Repeated at each showing, so the window follows a main window that has moved. At 525 by 305,
// with the main window centred on (800, 450), the top left corner goes to (538, 298). While the
// main window is absent or hidden, the position is left alone.
void TForm4::showEvent(QShowEvent *event)
{
    // Centred on the main window.
    if (m_mainWindow && m_mainWindow->isVisible())
        move(m_mainWindow->frameGeometry().center() - QPoint(width() / 2, height() / 2));
    QDialog::showEvent(event);
}

// ---- the settings the controls set ----

using LineType = WorkbenchSettings::LineType;

// toggled arrives after the state has flipped, so isChecked() gives the new value in each of these
// handlers.
void TForm4::CheckBox1Click() { m_settings.setSchedule3D(CheckBox1->isChecked()); }
void TForm4::CheckBox2Click() { m_settings.setScheduleLegend(CheckBox2->isChecked()); }
void TForm4::CheckBox3Click() { m_settings.setToolBarHidden(CheckBox3->isChecked()); }
void TForm4::CheckBox4Click() { m_settings.setPhaseLegend(CheckBox4->isChecked()); }
void TForm4::CheckBox5Click() { m_settings.setPseudoLegend(CheckBox5->isChecked()); }
void TForm4::CheckBox6Click() { m_settings.setFiveProperties(CheckBox6->isChecked()); }
void TForm4::CheckBox7Click() { m_settings.setFiveTime(CheckBox7->isChecked()); }
void TForm4::CheckBox8Click() { m_settings.setPhaseCompanions(CheckBox8->isChecked()); }
void TForm4::CheckBox9Click() { m_settings.setPseudoCompanions(CheckBox9->isChecked()); }
// The line type handlers can store a constant because the constructor calls them just when their
// button becomes selected.
void TForm4::RadioButton1Click() { m_settings.setScheduleLineType(LineType::Thin); }
void TForm4::RadioButton2Click() { m_settings.setScheduleLineType(LineType::Fat); }
void TForm4::RadioButton5Click() { m_settings.setPhaseLineType(LineType::Thin); }
void TForm4::RadioButton6Click() { m_settings.setPhaseLineType(LineType::Fat); }
void TForm4::RadioButton7Click() { m_settings.setPseudoLineType(LineType::Thin); }
void TForm4::RadioButton8Click() { m_settings.setPseudoLineType(LineType::Fat); }
void TForm4::RadioButton9Click() { m_settings.setFiveLineType(LineType::Thin); }
void TForm4::RadioButton10Click() { m_settings.setFiveLineType(LineType::Fat); }

// There is nothing to apply or roll back: the controls have already changed the settings.
void TForm4::Button1Click() { accept(); }

// ---- languages ----

void TForm4::showLanguage()
{
    (m_settings.language() == QLatin1String("Rus") ? RadioButton4 : RadioButton3)->setChecked(true);
}

void TForm4::RadioButton3Click()
{
    // showLanguage also selects this button from code; when the language in force is not "Rus",
    // that selection must not start a switch.
    if (m_settings.language() == QLatin1String("Rus"))
        switchLanguage(QStringLiteral("Eng"));
}

void TForm4::RadioButton4Click()
{
    // Same guard as for English: selecting the button for a language already in force reads no
    // file.
    if (m_settings.language() == QLatin1String("Eng"))
        switchLanguage(QStringLiteral("Rus"));
}

void TForm4::switchLanguage(const QString &lan)
{
    // The file is checked before anything changes: a missing or short one leaves the language, the
    // stored choice and every text as they were.
    QString error;
    const std::optional<QStringList> lines = Language::read(lan, &error);
    if (!lines) {
        Messages::error(this, error);
        showLanguage(); // back to the language in force, whose button's handler then does nothing
        return;
    }
    // Set before languageLoaded is emitted, so the settings already carry the new choice when
    // receivers get the texts.
    m_settings.setLanguage(lan);
    m_settings.saveLanguage();
    emit languageLoaded(*lines);
}

// Loads and announces the texts of `lan` without setting or saving the language, unlike
// switchLanguage. Returns false after an error message, in which case languageLoaded is not
// emitted.
bool TForm4::landvibor(const QString &lan)
{
    // An empty name counts as success, with no file read and no signal sent.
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

void TForm4::razm()
{
    // Copies nothing into the controls itself; they change through the signals connected in
    // followSettings.
    if (!m_settings.load()) {
        // No settings store: the design defaults stay and the language cannot be switched.
        RadioButton3->setEnabled(false);
        // Disabling stops the user's clicks, while showLanguage can still select either button
        // from code.
        RadioButton4->setEnabled(false);
    }
}
