/*
 * Turns a language file into a list of texts and hands them out by position: a text's index
 * selects a row of a static table, whose targets name a window, a control and the part of it to
 * set. read() returns a list only after checking its length, and apply() relies on that, so a
 * failed read changes no text. apply() indexes the named controls of each window first, then walks
 * the table once, with the setter chosen by the object's run-time class. Nothing is kept between
 * calls, so a window created later needs another apply().
 */
#include "Language.h"

#include "Controls.h"

#include "About.h"
#include "MainWindow.h"
#include "OptionsWindow.h"
#include "TextFile.h"
#include "ManagementWindow.h"

#include <QAbstractButton>
#include <QAction>
#include <QCoreApplication>
#include <QDialog>
#include <QDir>
#include <QFileInfo>
#include <QGroupBox>
#include <QHash>
#include <QLabel>
#include <QMenu>
#include <QTabWidget>

#include <vector>

namespace {

// The values index the arrays roots and controls in apply(), so this order must match the order of
// the windows listed there.
enum class Window { Main, Options, Management, About };

// What of a control takes the text: its caption (a button's or label's text, a group's or menu's
// title, an action's text, a page's tab caption), an action's hint, or a window's title.
enum class Part { Caption, Hint, Title };

// One place a text goes to. The name must not be null, since apply() reads its first character to
// recognise the window itself.
struct Target {
    Window window;
    const char *name; // the control's objectName; empty for the window itself
    Part part = Part::Caption;
};

Target m(const char *name, Part part = Part::Caption) { return {Window::Main, name, part}; }
Target o(const char *name, Part part = Part::Caption) { return {Window::Options, name, part}; }
Target w(const char *name, Part part = Part::Caption) { return {Window::Management, name, part}; }
Target a(const char *name, Part part = Part::Caption) { return {Window::About, name, part}; }
constexpr Part Hint = Part::Hint;
constexpr Part Title = Part::Title;

// One row of the table: the zero-based index of a text and the places that share it.
struct Line {
    int line;
    std::vector<Target> targets;
};

// Every line of a language file and the controls that take its text.
const std::vector<Line> &table()
{
    // Built on the first call and shared afterwards. Row 3, for example, puts one text on three
    // check boxes and a label of the main window. A name that no control bears is passed over
    // silently, so renaming a control means changing it here too.
    static const std::vector<Line> lines{
        {0, {m("GroupBox3")}},
        {1, {m("SaveProjectasAction", Hint), m("SaveProjectasAction"), m("SaveDialog2", Title)}},
        {2, {m("SaveProjectAction", Hint), m("SaveProjectAction")}},
        {3, {m("CheckBox2"), m("CheckBox1"), m("CheckBox3"), m("Label18")}},
        {4, {m("consGraph"), m("Button5"), m("Button6"), m("Button9")}},
        {5, {m("GroupBox5"), m("GroupBox6"), m("GroupBox7"), m("GroupBox8")}},
        {6, {m("Button4"), m("Button7"), m("Button11"), m("AbortAction")}},
        {7, {m("Button3"), m("Button8"), m("Button10"), m("SSAction")}},
        {8, {m("File1")}},
        {9, {m("Servise1")}},
        {10, {m("Help2"), m("HelpAction", Hint)}},
        {11, {m("Open1"), m("OpenAction", Hint), w("Button1")}},
        {12, {m("Save1"), m("SaveToBitmapAction", Hint)}},
        {13, {m("RadioButton1"), m("RadioButton4"), m("RadioButton6"), m("RadioButton9")}},
        {14, {m("TabSheet5"), w("Button8"), o("GroupBox13")}},
        {15, {m("RadioButton2"), m("RadioButton5"), m("RadioButton7"), m("RadioButton10")}},
        {16, {m("RadioButton3"), m("RadioButton8")}},
        {17, {m("Label3"), m("Label8"), m("Label17")}},
        {18, {m("Print1"), m("PrintAction", Hint)}},
        {19, {m("Exit1"), m("ExitAction", Hint), w("Button5")}},
        {20, {m("Options1"), m("OptionsAction", Hint), o("", Title)}},
        {21, {m("Help1"), m("AboutAction", Hint), a("", Title)}},
        {22, {m("TabSheet1"), w("Button6")}},
        {23, {m("TabSheet2"), w("Button2"), o("GroupBox4")}},
        {24, {m("TabSheet3"), w("Button4"), o("GroupBox5")}},
        {25, {m("ClearAction")}},
        {26, {m("CheckBox5")}},
        {27, {m("OpenDialog1", Title)}},
        {28, {m("SaveDialog1", Title)}},
        {29, {m("OpenDialog2", Title), m("OpenProjectAction"), m("OpenProjectAction", Hint)}},
        {30, {m("TabSheet4"), w("Button3"), o("GroupBox10")}},
        {31, {m("Edit7")}},
        {32, {m("UndoAction")}},
        {33, {m("RedoAction")}},
        {34, {o("GroupBox8")}},
        {35, {o("GroupBox7")}},
        {36, {o("CheckBox3")}},
        {37, {o("GroupBox6"), o("GroupBox2"), o("GroupBox11"), o("GroupBox14")}},
        {38, {o("RadioButton5"), o("RadioButton1"), o("RadioButton7"), o("RadioButton9")}},
        {39, {o("RadioButton6"), o("RadioButton2"), o("RadioButton8"), o("RadioButton10")}},
        {40, {o("GroupBox1"), o("GroupBox9"), o("GroupBox12")}},
        {41, {o("CheckBox2"), o("CheckBox4"), o("CheckBox5")}},
        {42, {o("GroupBox3")}},
        {43, {o("RadioButton3")}},
        {44, {o("RadioButton4")}},
        {45, {m("ools1")}},
        {46, {o("CheckBox6")}},
        {47, {o("CheckBox7")}},
        {48, {o("CheckBox8"), o("CheckBox9")}},
        {49, {m("GroupBox10"), m("GroupBox11")}},
        {50, {m("CheckBox4"), m("CheckBox8")}},
        {51, {m("CheckBox6"), m("CheckBox9")}},
        {52, {m("CheckBox7"), m("CheckBox10")}},
        {53, {w("", Title)}},
        {54, {o("CheckBox10")}},
        // Optional: files that end after line 54 leave the help's captions as they are.
        {Language::HelpCaptionLine, {m("HelpAction"), w("Button7")}},
    };
    return lines;
}

// The named controls of a window: those whose nearest dialog among their ancestors is the window
// itself (the file dialogs, and owned windows put in its tree, keep theirs).
QMultiHash<QString, QObject *> controlsOf(QWidget *window)
{
    // Names may repeat within a window; a multi-hash keeps every bearer, and apply() gives them
    // all the text.
    QMultiHash<QString, QObject *> controls;
    if (!window)
        return controls;
    // The walk starts at the parent, so the object itself is not tested: a dialog directly in the
    // window's tree counts as the window's own and can be named by a Title target, while the
    // controls inside that dialog do not.
    auto owned = [window](const QObject *object) {
        for (const QObject *o = object->parent(); o && o != window; o = o->parent())
            if (qobject_cast<const QDialog *>(o))
                return false;
        return true;
    };
    for (QObject *object : window->findChildren<QObject *>())
        if (!object->objectName().isEmpty() && owned(object))
            controls.insert(object->objectName(), object);
    return controls;
}

void setCaption(QObject *object, const QString &text)
{
    // The plain QWidget case must stay last: buttons, labels, group boxes and menus are widgets
    // too and would be taken for tab pages. An object that fits no case keeps its text.
    if (auto *b = qobject_cast<QAbstractButton *>(object))
        b->setText(text);
    else if (auto *l = qobject_cast<QLabel *>(object))
        l->setText(text);
    else if (auto *g = qobject_cast<QGroupBox *>(object))
        g->setTitle(text);
    else if (auto *menu = qobject_cast<QMenu *>(object))
        menu->setTitle(text);
    else if (auto *action = qobject_cast<QAction *>(object))
        action->setText(text);
    else if (auto *page = qobject_cast<QWidget *>(object))
        // A page of a tab widget (inside its stack of pages).
        for (QObject *o = page->parent(); o; o = o->parent())
            if (auto *tabs = qobject_cast<QTabWidget *>(o)) {
                // If the widget is not itself a page of this tab widget, indexOf() gives -1 and
                // setTabText() changes nothing. The search ends at the nearest tab widget either
                // way.
                tabs->setTabText(tabs->indexOf(page), text);
                break;
            }
}

void set(QObject *object, Part part, const QString &text)
{
    switch (part) {
    case Part::Caption:
        setCaption(object, text);
        break;
    case Part::Hint:
        // Only actions have a hint; for other objects the text is dropped.
        if (auto *action = qobject_cast<QAction *>(object)) {
            action->setToolTip(text);
            action->setStatusTip(text);
        }
        break;
    case Part::Title:
        // A title bar shows no accelerators: the caption's "&" marks go ("&&" stands for one "&").
        if (auto *widget = qobject_cast<QWidget *>(object))
            widget->setWindowTitle(withoutAccelerators(text));
        break;
    }
}

} // namespace

namespace Language {

// The comparison is case-sensitive, so "eng" yields an empty path just as an unknown code does,
// and read() turns that into its first message.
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

// The error pointer must be valid, because it is written through without a test; it is written
// only on failure.
std::optional<QStringList> read(const QString &lan, QString *error)
{
    const QString path = filePath(lan);
    if (path.isEmpty()) {
        *error = QStringLiteral("\"%1\" is not an interface language; the languages are \"Eng\" and \"Rus\".")
                     .arg(lan);
        return std::nullopt;
    }
    // Tested apart from the reading so that the user is told the file is not there; a folder of
    // that name fails here as well.
    if (!QFileInfo(path).isFile()) {
        *error = QStringLiteral("The language file \"%1\" is missing; the interface texts stay as they are.")
                     .arg(QDir::toNativeSeparators(path));
        return std::nullopt;
    }
    QString readError;
    // Asks for at most 55 + 1 = 56 lines.
    std::optional<QStringList> lines = TextFile::readLines(path, &readError, LineCount + OptionalLineCount);
    if (!lines) {
        *error = readError + QStringLiteral(" The interface texts stay as they are.");
        return std::nullopt;
    }
    // A file of 54 lines is refused; one of 55 passes and merely lacks index 55, which apply()
    // skips.
    if (lines->size() < LineCount) {
        *error = QStringLiteral("The language file \"%1\" holds %2 lines; it needs %3. The interface texts stay "
                                "as they are.")
                     .arg(QDir::toNativeSeparators(path))
                     .arg(lines->size())
                     .arg(LineCount);
        return std::nullopt;
    }
    return lines;
}

void apply(const QStringList &lines, const Windows &windows)
{
    // The check disappears in release builds. A shorter list would then leave the later targets
    // with their former texts, giving an interface of mixed languages.
    Q_ASSERT(lines.size() >= LineCount);
    // Same order as the Window enumerators.
    QWidget *const roots[] = {windows.main, windows.options, windows.management, windows.about};
    // Each window's tree is searched once here, rather than again for every target. A null window
    // gets an empty index, so its named targets find nothing without a further test.
    std::vector<QMultiHash<QString, QObject *>> controls;
    for (QWidget *root : roots)
        controls.push_back(controlsOf(root));
    for (const Line &l : table()) {
        if (l.line >= lines.size())
            continue; // an optional line the file does not hold
        for (const Target &t : l.targets) {
            const auto k = std::size_t(t.window);
            // An empty name stands for the window itself, which is not among its own children and
            // so is not in the index; a null window is skipped here.
            if (!*t.name) {
                if (roots[k])
                    set(roots[k], t.part, lines.at(l.line));
                continue;
            }
            for (QObject *object : controls[k].values(QLatin1String(t.name)))
                set(object, t.part, lines.at(l.line));
        }
    }
}

void apply(const QStringList &lines, MainWindow &main, OptionsWindow &options, ManagementWindow *management, AboutWindow *about)
{
    // The main and Options windows must exist, hence references; the other two may be null.
    apply(lines, Windows{&main, &options, management, about});
}

} // namespace Language
