#include "Language.h"

#include "About.h"
#include "Controls.h"
#include "Main.h"
#include "Options.h"
#include "TextFile.h"
#include "Unit5.h"

#include <QAction>
#include <QCheckBox>
#include <QCoreApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>

#include <functional>
#include <vector>

namespace {

using Setter = std::function<void(const QString &)>;

// Whether `object` belongs to the main window itself rather than to one of the windows it owns.
bool ownedByMain(const QObject *object)
{
    for (const QObject *o = object->parent(); o; o = o->parent())
        if (qobject_cast<const TForm4 *>(o) || qobject_cast<const TForm5 *>(o) || qobject_cast<const TAboutBox *>(o))
            return false;
    return true;
}

template <class T> T *mainChild(TForm1 &main, const char *name)
{
    for (T *child : main.findChildren<T *>(QString::fromLatin1(name)))
        if (ownedByMain(child))
            return child;
    return nullptr;
}

Setter caption(QAbstractButton *b)
{
    return [b](const QString &t) {
        if (b)
            b->setText(t);
    };
}
Setter caption(QLabel *l)
{
    return [l](const QString &t) {
        if (l)
            l->setText(t);
    };
}
Setter caption(QGroupBox *g)
{
    return [g](const QString &t) {
        if (g)
            g->setTitle(t);
    };
}
Setter title(QWidget *w)
{
    return [w](const QString &t) {
        if (w)
            w->setWindowTitle(t);
    };
}
Setter caption(QAction *a)
{
    return [a](const QString &t) {
        if (a)
            a->setText(t);
    };
}
Setter hint(QAction *a)
{
    return [a](const QString &t) {
        if (a) {
            a->setToolTip(t);
            a->setStatusTip(t);
        }
    };
}
Setter menu(TForm1 &main, const char *name)
{
    QMenu *m = mainChild<QMenu>(main, name);
    return [m](const QString &t) {
        if (m)
            m->setTitle(t);
    };
}
Setter tab(TForm1 &main, QWidget *page)
{
    return [&main, page](const QString &t) { main.PageControl1->setTabText(main.PageControl1->indexOf(page), t); };
}

// A menu item that stands for an action keeps a caption of its own until the action's caption changes.
Setter item(TForm1 &main, const char *name)
{
    QAction *a = mainChild<QAction>(main, name);
    return [a](const QString &t) {
        if (a)
            a->setText(t);
    };
}
Setter dialog(TForm1 &main, const char *name) { return title(mainChild<QFileDialog>(main, name)); }

struct Entry {
    int line;
    std::vector<Setter> targets; // the target first, then its copies
};

void applyAll(const QStringList &lines, const std::vector<Entry> &entries)
{
    for (const Entry &e : entries)
        for (const Setter &set : e.targets)
            set(lines.at(e.line));
}

} // namespace

namespace Language {

QString filePath(const QString &lan)
{
    QString name;
    if (lan == QLatin1String("Rus"))
        name = QStringLiteral("Rus.ln");
    else if (lan == QLatin1String("Eng"))
        name = QStringLiteral("Eng.ln");
    else
        return {};
    return QCoreApplication::applicationDirPath() + QStringLiteral("/Languages/") + name;
}

std::optional<QStringList> read(const QString &lan, QString *error)
{
    const QString path = filePath(lan);
    if (path.isEmpty()) {
        *error = QStringLiteral("\"%1\" is not an interface language; the languages are \"Eng\" and \"Rus\".")
                     .arg(lan);
        return std::nullopt;
    }
    if (!QFileInfo(path).isFile()) {
        *error = QStringLiteral("The language file \"%1\" is missing; the interface texts stay as they are.")
                     .arg(QDir::toNativeSeparators(path));
        return std::nullopt;
    }
    QString readError;
    std::optional<QStringList> lines = TextFile::readLines(path, &readError);
    if (!lines) {
        *error = readError + QStringLiteral(" The interface texts stay as they are.");
        return std::nullopt;
    }
    if (lines->size() < LineCount) {
        *error = QStringLiteral("The language file \"%1\" holds %2 lines; it needs %3. The interface texts stay "
                                "as they are.")
                     .arg(QDir::toNativeSeparators(path))
                     .arg(lines->size())
                     .arg(LineCount);
        return std::nullopt;
    }
    lines->resize(LineCount);
    return lines;
}

void apply(const QStringList &lines, TForm1 &m, TForm4 &o, TForm5 *w, TAboutBox *about)
{
    Q_ASSERT(lines.size() >= LineCount);
    // Controls of the management window, when it exists yet.
    auto mw = [w](QPushButton *TForm5::*button) -> QAbstractButton * { return w ? w->*button : nullptr; };

    // The main window's own lines with their copies in the main and the management window.
    const std::vector<Entry> mainLines{
        {0, {caption(m.GroupBox3)}},
        {1, {hint(m.SaveProjectasAction), caption(m.SaveProjectasAction), dialog(m, "SaveDialog2")}},
        {2, {hint(m.SaveProjectAction), caption(m.SaveProjectAction)}},
        {3, {caption(m.CheckBox2), caption(m.CheckBox1), caption(m.CheckBox3), caption(m.Label18)}},
        {4, {caption(m.consGraph), caption(m.Button5), caption(m.Button6), caption(m.Button9)}},
        {5, {caption(m.GroupBox5), caption(m.GroupBox6), caption(m.GroupBox7), caption(m.GroupBox8)}},
        {6, {caption(m.Button4), caption(m.Button7), caption(m.Button11), caption(m.AbortAction)}},
        {7, {caption(m.Button3), caption(m.Button8), caption(m.Button10), caption(m.SSAction)}},
        {8, {menu(m, "File1")}},
        {9, {menu(m, "Servise1")}},
        {10, {menu(m, "Help2"), hint(m.HelpAction)}},
        {11, {item(m, "Open1"), hint(m.OpenAction), caption(mw(&TForm5::Button1))}},
        {12, {item(m, "Save1"), hint(m.SaveToBitmapAction)}},
        {13, {caption(m.RadioButton1), caption(m.RadioButton4), caption(m.RadioButton6), caption(m.RadioButton9)}},
        {14, {tab(m, m.TabSheet5), caption(mw(&TForm5::Button8))}},
        {15, {caption(m.RadioButton2), caption(m.RadioButton5), caption(m.RadioButton7), caption(m.RadioButton10)}},
        {16, {caption(m.RadioButton3), caption(m.RadioButton8)}},
        {17, {caption(m.Label3), caption(m.Label8), caption(m.Label17)}},
        {18, {item(m, "Print1"), hint(m.PrintAction)}},
        {19, {item(m, "Exit1"), hint(m.ExitAction), caption(mw(&TForm5::Button5))}},
        {20, {item(m, "Options1"), hint(m.OptionsAction)}},
        {21, {item(m, "Help1"), hint(m.AboutAction)}},
        {22, {tab(m, m.TabSheet1), caption(mw(&TForm5::Button6))}},
        {23, {tab(m, m.TabSheet2), caption(mw(&TForm5::Button2))}},
        {24, {tab(m, m.TabSheet3), caption(mw(&TForm5::Button4))}},
        {25, {caption(m.ClearAction)}},
        {26, {caption(m.CheckBox5)}},
        {27, {title(m.OpenDialog1)}},
        {28, {dialog(m, "SaveDialog1")}},
        {29, {dialog(m, "OpenDialog2"), caption(m.OpenProjectAction), hint(m.OpenProjectAction)}},
        {30, {tab(m, m.TabSheet4), caption(mw(&TForm5::Button3))}},
        {31, {menu(m, "Edit7")}},
        {32, {caption(m.UndoAction)}},
        {33, {caption(m.RedoAction)}},
        {45, {menu(m, "ools1")}},
        {49, {caption(m.GroupBox10), caption(m.GroupBox11)}},
        {50, {caption(m.CheckBox4), caption(m.CheckBox8)}},
        {51, {caption(m.CheckBox6), caption(m.CheckBox9)}},
        {52, {caption(m.CheckBox7), caption(m.CheckBox10)}},
    };
    applyAll(lines, mainLines);

    title(about)(lines.at(21));

    // The Options window's own lines with their copies, and the management window's title.
    const std::vector<Entry> optionLines{
        {34, {caption(o.GroupBox8)}},
        {35, {caption(o.GroupBox7)}},
        {36, {caption(o.CheckBox3)}},
        {37, {caption(o.GroupBox6), caption(o.GroupBox2), caption(o.GroupBox11), caption(o.GroupBox14)}},
        {38, {caption(o.RadioButton5), caption(o.RadioButton1), caption(o.RadioButton7), caption(o.RadioButton9)}},
        {39, {caption(o.RadioButton6), caption(o.RadioButton2), caption(o.RadioButton8), caption(o.RadioButton10)}},
        {24, {caption(o.GroupBox5)}},
        {40, {caption(o.GroupBox1), caption(o.GroupBox9), caption(o.GroupBox12)}},
        {41, {caption(o.CheckBox2), caption(o.CheckBox4), caption(o.CheckBox5)}},
        {42, {caption(o.GroupBox3)}},
        {43, {caption(o.RadioButton3)}},
        {44, {caption(o.RadioButton4)}},
        {23, {caption(o.GroupBox4)}},
        {14, {caption(o.GroupBox13)}},
        {46, {caption(o.CheckBox6)}},
        {47, {caption(o.CheckBox7)}},
        {48, {caption(o.CheckBox8), caption(o.CheckBox9)}},
        {53, {title(w)}},
        {54, {caption(o.CheckBox10)}},
        {30, {caption(o.GroupBox10)}},
        {20, {title(&o)}},
    };
    applyAll(lines, optionLines);
}

} // namespace Language
