#include "Options.h"

#include "About.h"
#include "Chart.h"
#include "Language.h"
#include "Main.h"
#include "Messages.h"
#include "Unit5.h"

#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSettings>
#include <QToolBar>
#include <QVBoxLayout>

#include <array>
#include <memory>

namespace {

template <class W> W *named(W *widget, const char *name)
{
    widget->setObjectName(QString::fromLatin1(name));
    return widget;
}

QGroupBox *group(QWidget *parent, const char *name, const QString &title)
{
    return named(new QGroupBox(title, parent), name);
}

QCheckBox *check(QGroupBox *parent, const char *name, const QString &text, bool ticked)
{
    auto *c = named(new QCheckBox(text, parent), name);
    c->setChecked(ticked);
    parent->layout()->addWidget(c);
    return c;
}

QRadioButton *radio(QGroupBox *parent, const char *name, const QString &text, bool selected)
{
    auto *r = named(new QRadioButton(text, parent), name);
    r->setChecked(selected);
    parent->layout()->addWidget(r);
    return r;
}

QGroupBox *column(QWidget *parent, const char *name, const QString &title)
{
    QGroupBox *g = group(parent, name, title);
    new QVBoxLayout(g);
    return g;
}

// The design defaults, in the order the settings are read at start.
struct Default {
    const char *name;
    bool value;
};
constexpr std::array<Default, 18> Defaults{{
    {"ScreenForm", true},
    {"HT", false},
    {"GraphLegend", true},
    {"Graph3D", false},
    {"PPLegend", false},
    {"PPPLegend", false},
    {"5GRGraphsProperties", true},
    {"5GRTimeShow", true},
    {"GraphLineTypeThin", true},
    {"GraphLineTypeFat", false},
    {"PPLineTypeThin", true},
    {"PPLineTypeFat", false},
    {"PPPLineTypeThin", true},
    {"PPPLineTypeFat", false},
    {"5GraphsLineTypeThin", true},
    {"5GraphsLineTypeFat", false},
    {"PP2GS", false},
    {"PPP2GS", false},
}};

std::unique_ptr<QSettings> openStore()
{
    return std::make_unique<QSettings>(Settings::fileName(), QSettings::IniFormat);
}

} // namespace

// ---------------------------------------------------------------------------------------------------
// Settings store

namespace Settings {

QString fileName()
{
    return QSettings(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("SoftWare"),
                     QStringLiteral("Quarlen System"))
        .fileName();
}

bool exists() { return QFileInfo(fileName()).isFile(); }

bool ensureCreated()
{
    if (exists())
        return true;
    const QString path = fileName();
    if (!QDir().mkpath(QFileInfo(path).absolutePath()))
        return false;
    {
        QSettings store(path, QSettings::IniFormat);
        store.setValue(QStringLiteral("Languages"), QStringLiteral("Eng"));
        for (const Default &d : Defaults)
            store.setValue(QString::fromLatin1(d.name), d.value ? 1 : 0);
        store.sync();
        if (store.status() != QSettings::NoError)
            return false;
    }
    return exists();
}

QVariant value(QSettings &store, const QString &name)
{
    if (store.contains(name))
        return store.value(name);
    for (const QString &key : store.childKeys())
        if (key.compare(name, Qt::CaseInsensitive) == 0)
            return store.value(key);
    return {};
}

bool flag(QSettings &store, const QString &name, bool fallback)
{
    const QVariant v = value(store, name);
    switch (v.typeId()) {
    case QMetaType::QString: {
        bool ok = false;
        const qlonglong n = v.toString().trimmed().toLongLong(&ok);
        return ok ? n != 0 : fallback;
    }
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
        return v.toLongLong() != 0;
    default:
        return fallback;
    }
}

void setValue(QSettings &store, const QString &name, const QVariant &value)
{
    for (const QString &key : store.childKeys())
        if (key != name && key.compare(name, Qt::CaseInsensitive) == 0)
            store.remove(key);
    store.setValue(name, value);
}

} // namespace Settings

// ---------------------------------------------------------------------------------------------------
// The window

TForm4::TForm4(QWidget *parent) : QDialog(parent)
{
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

    // A check box's handler runs when its state flips, a radio button's when it becomes selected:
    // by the user's click and by code alike.
    const std::pair<QCheckBox *, void (TForm4::*)()> checks[] = {
        {CheckBox1, &TForm4::CheckBox1Click}, {CheckBox2, &TForm4::CheckBox2Click},
        {CheckBox3, &TForm4::CheckBox3Click}, {CheckBox4, &TForm4::CheckBox4Click},
        {CheckBox5, &TForm4::CheckBox5Click}, {CheckBox6, &TForm4::CheckBox6Click},
        {CheckBox7, &TForm4::CheckBox7Click}, {CheckBox8, &TForm4::CheckBox8Click},
        {CheckBox9, &TForm4::CheckBox9Click},
    };
    for (const auto &[box, handler] : checks)
        connect(box, &QCheckBox::toggled, this, handler);
    const std::pair<QRadioButton *, void (TForm4::*)()> radios[] = {
        {RadioButton1, &TForm4::RadioButton1Click}, {RadioButton2, &TForm4::RadioButton2Click},
        {RadioButton3, &TForm4::RadioButton3Click}, {RadioButton4, &TForm4::RadioButton4Click},
        {RadioButton5, &TForm4::RadioButton5Click}, {RadioButton6, &TForm4::RadioButton6Click},
        {RadioButton7, &TForm4::RadioButton7Click}, {RadioButton8, &TForm4::RadioButton8Click},
        {RadioButton9, &TForm4::RadioButton9Click}, {RadioButton10, &TForm4::RadioButton10Click},
    };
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

void TForm4::showEvent(QShowEvent *event)
{
    // Centred on the main window.
    if (Form1 && Form1->isVisible())
        move(Form1->frameGeometry().center() - QPoint(width() / 2, height() / 2));
    QDialog::showEvent(event);
}

void TForm4::setRadio(QRadioButton *button, bool selected)
{
    if (selected || !button->isChecked()) {
        button->setChecked(selected);
        return;
    }
    // The selected button of a group cannot be unselected while the group is exclusive.
    button->setAutoExclusive(false);
    button->setChecked(false);
    button->setAutoExclusive(true);
}

// ---- effects on the main window ----

void TForm4::CheckBox1Click()
{
    Form1->Chart1->setView3D(!Form1->Chart1->isView3D());
    Form1->Chart1->queueReplot();
}

void TForm4::CheckBox2Click()
{
    Form1->Chart1->setLegendVisible(!Form1->Chart1->isLegendVisible());
    Form1->Chart1->queueReplot();
}

void TForm4::CheckBox4Click()
{
    Form1->Chart2->setLegendVisible(!Form1->Chart2->isLegendVisible());
    Form1->Chart2->queueReplot();
}

void TForm4::CheckBox5Click()
{
    Form1->Chart3->setLegendVisible(!Form1->Chart3->isLegendVisible());
    Form1->Chart3->queueReplot();
}

void TForm4::CheckBox3Click()
{
    Form1->ToolBar1->setHidden(!Form1->ToolBar1->isHidden());
    Form1->FormResize();
}

void TForm4::CheckBox6Click()
{
    const int left = CheckBox6->isChecked() ? 204 : 139;
    for (Chart *c : {Form1->Chart4, Form1->Chart5, Form1->Chart6, Form1->Chart7, Form1->Chart8})
        c->move(left, c->y());
    Form1->FiveChartsLeft = std::uint16_t(left);
    Form1->FormResize();
}

void TForm4::CheckBox7Click() { Form1->Label20->setVisible(CheckBox7->isChecked()); }

void TForm4::CheckBox8Click()
{
    Form1->Chart9->setVisible(CheckBox8->isChecked());
    Form1->GroupBox10->setVisible(CheckBox8->isChecked());
    Form1->FormResize();
}

void TForm4::CheckBox9Click()
{
    Form1->Chart10->setVisible(CheckBox9->isChecked());
    Form1->GroupBox11->setVisible(CheckBox9->isChecked());
    Form1->FormResize();
}

namespace {

void scheduleWidth(int width)
{
    for (int i = 0; i < Form1->Chart1->seriesCount() && i < 6; ++i)
        Form1->Chart1->setSeriesWidth(i, width);
    Form1->Chart1->queueReplot();
}

void portraitWidth(Chart *chart, QCheckBox *fat, int width)
{
    chart->setSeriesWidth(0, width);
    chart->queueReplot();
    fat->setChecked(width == 2);
}

void fiveWidth(int width)
{
    const std::array<Chart *, 5> charts{Form1->Chart4, Form1->Chart5, Form1->Chart6, Form1->Chart7, Form1->Chart8};
    for (int n = 0; n < 5; ++n) {
        charts[std::size_t(n)]->setSeriesWidth(n, width);
        charts[std::size_t(n)]->queueReplot();
    }
}

} // namespace

void TForm4::RadioButton1Click() { scheduleWidth(1); }
void TForm4::RadioButton2Click() { scheduleWidth(2); }
void TForm4::RadioButton5Click() { portraitWidth(Form1->Chart2, Form1->CheckBox4, 1); }
void TForm4::RadioButton6Click() { portraitWidth(Form1->Chart2, Form1->CheckBox4, 2); }
void TForm4::RadioButton7Click() { portraitWidth(Form1->Chart3, Form1->CheckBox8, 1); }
void TForm4::RadioButton8Click() { portraitWidth(Form1->Chart3, Form1->CheckBox8, 2); }
void TForm4::RadioButton9Click() { fiveWidth(1); }
void TForm4::RadioButton10Click() { fiveWidth(2); }

void TForm4::Button1Click() { accept(); }

// ---- languages ----

void TForm4::RadioButton3Click()
{
    if (Form1->InterfaceLanguage == QLatin1String("Rus"))
        switchLanguage(QStringLiteral("Eng"), RadioButton4);
}

void TForm4::RadioButton4Click()
{
    if (Form1->InterfaceLanguage == QLatin1String("Eng"))
        switchLanguage(QStringLiteral("Rus"), RadioButton3);
}

void TForm4::switchLanguage(const QString &lan, QRadioButton *previous)
{
    // The file is checked before anything changes: a missing or short one leaves the language, the
    // stored choice and every text as they were.
    QString error;
    const std::optional<QStringList> lines = Language::read(lan, &error);
    if (!lines) {
        Messages::error(this, error);
        previous->setChecked(true); // its handler does nothing: the language has not changed
        return;
    }
    Form1->InterfaceLanguage = lan;
    if (Settings::exists()) {
        const std::unique_ptr<QSettings> store = openStore();
        Settings::setValue(*store, QStringLiteral("Languages"), lan);
        store->sync();
    }
    Language::apply(*lines, *Form1, *this, Form1->Form5, Form1->AboutBox);
}

bool TForm4::landvibor(const QString &lan)
{
    if (lan.isEmpty())
        return true;
    QString error;
    const std::optional<QStringList> lines = Language::read(lan, &error);
    if (!lines) {
        Messages::error(this, error);
        return false;
    }
    (lan == QLatin1String("Rus") ? RadioButton4 : RadioButton3)->setChecked(true);
    Language::apply(*lines, *Form1, *this, Form1->Form5, Form1->AboutBox);
    return true;
}

// ---- stored settings ----

void TForm4::razm()
{
    if (!Settings::ensureCreated()) {
        // No settings store: the design defaults stay and the language cannot be switched.
        RadioButton3->setEnabled(false);
        RadioButton4->setEnabled(false);
        return;
    }
    const std::unique_ptr<QSettings> store = openStore();
    const QString lan = Settings::value(*store, QStringLiteral("Languages")).toString();
    // A missing or unknown language reads as the design's English.
    Form1->InterfaceLanguage = lan == QLatin1String("Rus") ? lan : QStringLiteral("Eng");

    auto flag = [&store](std::size_t k) {
        return Settings::flag(*store, QString::fromLatin1(Defaults[k].name), Defaults[k].value);
    };
    CheckBox10->setChecked(flag(0));
    CheckBox3->setChecked(flag(1));
    CheckBox2->setChecked(flag(2));
    CheckBox1->setChecked(flag(3));
    CheckBox4->setChecked(flag(4));
    CheckBox5->setChecked(flag(5));
    CheckBox6->setChecked(flag(6));
    CheckBox7->setChecked(flag(7));
    const std::array<QRadioButton *, 8> pairs{RadioButton1, RadioButton2, RadioButton5, RadioButton6,
                                              RadioButton7, RadioButton8, RadioButton9, RadioButton10};
    for (std::size_t k = 0; k < pairs.size(); ++k)
        setRadio(pairs[k], flag(8 + k));
    CheckBox8->setChecked(flag(16));
    CheckBox9->setChecked(flag(17));

    Form1->CheckBox4->setChecked(RadioButton6->isChecked());
}

void TForm4::writeSettings()
{
    if (!Settings::exists())
        return;
    const std::unique_ptr<QSettings> store = openStore();
    const std::pair<const char *, bool> values[] = {
        {"HT", CheckBox3->isChecked()},
        {"GraphLegend", CheckBox2->isChecked()},
        {"Graph3D", CheckBox1->isChecked()},
        {"PPLegend", CheckBox4->isChecked()},
        {"PPPLegend", CheckBox5->isChecked()},
        {"5GRGraphsProperties", CheckBox6->isChecked()},
        {"5GRTimeShow", CheckBox7->isChecked()},
        {"PP2GS", CheckBox8->isChecked()},
        {"PPP2GS", CheckBox9->isChecked()},
        {"ScreenForm", CheckBox10->isChecked()},
        {"GraphLineTypeThin", RadioButton1->isChecked()},
        {"GraphLineTypeFat", !RadioButton1->isChecked()},
        {"PPLineTypeThin", RadioButton5->isChecked()},
        {"PPLineTypeFat", !RadioButton5->isChecked()},
        {"PPPLineTypeThin", RadioButton7->isChecked()},
        {"PPPLineTypeFat", !RadioButton7->isChecked()},
        {"5GraphsLineTypeThin", RadioButton9->isChecked()},
        {"5GraphsLineTypeFat", !RadioButton9->isChecked()},
    };
    for (const auto &[name, on] : values)
        Settings::setValue(*store, QString::fromLatin1(name), on ? 1 : 0);
    store->sync();
    if (store->status() != QSettings::NoError)
        Messages::error(this, QStringLiteral("The settings could not be written to \"%1\"; the changes of this "
                                             "session are lost.")
                                  .arg(QDir::toNativeSeparators(store->fileName())));
}
