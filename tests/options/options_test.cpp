// The Options window and its stored settings, the language files, the management window, help and the
// companion programs, driven through the real windows with settings in a temporary folder.
#include "Controls.h"
#include "About.h"
#include "Chart.h"
#include "FindControl.h"
#include "Language.h"
#include "MainWindow.h"
#include "pages/FivePage.h"
#include "Messages.h"
#include "OptionsWindow.h"
#include "settings/SettingsFile.h"
#include "Help.h"
#include "ManagementWindow.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QSettings>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QSignalSpy>
#include <QTimer>
#include <QToolBar>
#include <QUrl>
#include <QtTest>

#include <functional>
#include <memory>

namespace {

// Being a template matters here: the branch that is not chosen depends on C and is dropped, so a
// chart class without an isView3D member still compiles and is asked through its property instead.
template <class C> bool view3D(const C *chart)
{
    // The requires expression is settled while compiling. In the property branch a chart that has
    // no "view3D" property gives an invalid QVariant, which toBool turns into false.
    if constexpr (requires { chart->isView3D(); })
        return chart->isView3D();
    else
        return chart->property("view3D").toBool();
}

// Makes the target an exact copy of the source by deleting it first and then calling itself for
// each subfolder. What an earlier test changed, added or removed in the target is gone afterwards.
void copyFolder(const QString &from, const QString &to)
{
    // QFile::copy does not overwrite an existing file, so without this removal a language file
    // damaged by an earlier test would stay in place.
    QDir(to).removeRecursively();
    QDir().mkpath(to);
    const QDir source(from);
    // NoDotAndDotDot keeps the folder itself and its parent out of the list; with them the
    // recursion would not end.
    for (const QFileInfo &f : source.entryInfoList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot)) {
        if (f.isDir())
            copyFolder(f.filePath(), to + u'/' + f.fileName());
        else
            QFile::copy(f.filePath(), to + u'/' + f.fileName());
    }
}

// The lines of a language file as a reader of UTF-8 with a byte-order mark sees them.
QStringList fileLines(const QString &path)
{
    QFile f(path);
    // An unreadable file gives an empty list, as does one without the byte-order mark below.
    // expectTexts then fails on its count of lines instead of comparing texts that were read
    // wrongly.
    if (!f.open(QIODevice::ReadOnly))
        return {};
    QByteArray bytes = f.readAll();
    if (!bytes.startsWith("\xEF\xBB\xBF"))
        return {};
    // The mark takes three bytes, so the text begins at the fourth.
    QString text = QString::fromUtf8(bytes.mid(3));
    QStringList lines = text.split(QStringLiteral("\r\n"));
    // A file that ends with a line break splits into one empty piece too many: "a", CRLF, "b",
    // CRLF gives "a", "b" and "". Just that one piece is dropped, so an intended blank line before
    // it keeps its index.
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

// Runs `act` on the modal window as soon as one is shown. The polling, and a watchdog that rejects any
// modal window still open after five seconds so a failing case cannot hang, live as long as `owner`.
void whenModal(QObject *owner, std::function<void(QWidget *)> act)
{
    // The timer has to be running before the call that opens the window, because a modal window's
    // own event loop holds up the caller until it closes. The timer fires inside that loop and so
    // can act on the window.
    auto *timer = new QTimer(owner);
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, owner, [timer, act] {
        QWidget *modal = QApplication::activeModalWidget();
        if (modal && modal->isVisible()) {
            // Stopped before the action runs, since the action may open another dialog with an
            // event loop of its own. A timer still running would fire in there and call the action
            // a second time.
            timer->stop();
            act(modal);
        }
    });
    timer->start();
    QTimer::singleShot(5000, owner, [] {
        // Modal windows can be stacked. Each pass rejects the active one and asks again, until
        // none is left or the active one is not a QDialog.
        while (auto *d = qobject_cast<QDialog *>(QApplication::activeModalWidget()))
            d->reject();
    });
}

} // namespace

// The slots drive real windows, and what they observe comes from three places: the controls, the
// settings file read as plain text, and the messages and help addresses recorded in the fields
// here. The init slot runs before every test and gives it an empty settings folder, empty records
// and fresh copies of the language and help folders. The test then typically writes a settings
// file, starts a window, clicks, closes it and reads the file again. Those two folders and the
// companion programs sit beside the test binary, so they are shared between tests and must be
// restored each time.
class OptionsTest : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> home;
    // Texts passed to the message responder since init, in order. Many tests end by checking that
    // this is empty, which is how they prove that a path stays silent.
    QStringList messages;
    // Addresses the program asked to open, recorded by the opener set in initTestCase. Tests clear
    // it between steps so that each comparison covers just the clicks since then.
    QList<QUrl> opened;
    QString appDir;

    // Asked for anew on each call, because init moves the settings folder for every test and one
    // test moves it again in its middle.
    QString ini() const { return Settings::fileName(); }

    // Replaces the whole settings file with a [General] section holding the given lines exactly as
    // passed, so tests can store damaged lines too. {"HT=1"} gives "[General]" and then "HT=1"; an
    // empty list gives the section header alone, which leaves all values to their defaults.
    void writeIni(const QStringList &values)
    {
        // The folder does not exist in a fresh temporary directory until something makes it, and
        // opening a file for writing does not create folders.
        QDir().mkpath(QFileInfo(ini()).absolutePath());
        QFile f(ini());
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write("[General]\n");
        for (const QString &v : values)
            f.write(v.toUtf8() + '\n');
    }

    // The values of the settings file as text, read from the file itself.
    QMap<QString, QString> readIni() const
    {
        // The file is split by hand, not read through the settings classes, so a test sees which
        // names and letter cases really stand in it. A missing file gives an empty map.
        QMap<QString, QString> out;
        QFile f(ini());
        if (!f.open(QIODevice::ReadOnly))
            return out;
        for (const QByteArray &raw : f.readAll().split('\n')) {
            const QString line = QString::fromUtf8(raw).trimmed();
            // The split is at the first equals sign, so a later one stays in the value. "HT=1"
            // becomes HT with 1, while "[General]" has no equals sign and is left out, as is a
            // line with nothing before the sign.
            const qsizetype eq = line.indexOf(u'=');
            if (eq > 0)
                out.insert(line.left(eq), line.mid(eq + 1));
        }
        return out;
    }

    // A main window, shown; with an argument (naming no file) the management window stays closed.
    static std::unique_ptr<MainWindow> start(bool argument = true)
    {
        // The first entry stands for the program name. The extra argument is the default because
        // the management window is modal: opened during show(), it would keep this function from
        // returning until something closed it.
        QStringList args{QStringLiteral("QUARLEN_system")};
        if (argument)
            args << QStringLiteral("no such file");
        auto form = std::make_unique<MainWindow>(args);
        form->show();
        return form;
    }

    // The text a control shows: "m:" main window, "o:" Options, "w:" management window, "a:" About box;
    // "name" a caption or title, "name/hint" an action's hint, "name/title" a window title,
    // "TabSheetN/tab" a page caption. Null when the control does not exist.
    static QString textOf(MainWindow &m, const QString &target)
    {
        // A target is one letter, a colon, a name and an optional part after a slash.
        // "m:SaveDialog2/title" gives "m", "SaveDialog2" and "title"; "o:/title" gives an empty
        // name, which means the window's own title.
        const QString where = target.left(1);
        QString name = target.mid(2);
        QString part;
        if (const qsizetype slash = name.indexOf(u'/'); slash >= 0) {
            part = name.mid(slash + 1);
            name = name.left(slash);
        }
        // Any letter other than m, o or w selects the About box, so a mistyped prefix in the table
        // is looked up there.
        QObject *root = where == "m" ? static_cast<QObject *>(&m)
                        : where == "o" ? static_cast<QObject *>(m.optionsWindow())
                        : where == "w" ? static_cast<QObject *>(m.managementWindow())
                                       : static_cast<QObject *>(m.aboutWindow());
        // Handled before the search by name, since an empty name stands for the root itself and
        // not for one of its children.
        if (part == "title" && name.isEmpty())
            return static_cast<QWidget *>(root)->windowTitle();
        if (part == "tab") {
            // The caption of a page belongs to the tab widget, not to the page, so the page is
            // found first and its index then leads to the text.
            auto *page = m.findChild<QWidget *>(name);
            return control<QTabWidget>(m, "PageControl1")->tabText(control<QTabWidget>(m, "PageControl1")->indexOf(page));
        }
        QObject *o = root->findChild<QObject *>(name);
        // A null string, as distinct from an empty one, marks a control that was not found.
        // expectTexts relies on the difference: an existing control with an empty caption is still
        // compared.
        if (!o)
            return QString();
        // The cast is unchecked, so "/hint" may be used in the table for actions alone; "/title"
        // below likewise needs a widget.
        if (part == "hint")
            return static_cast<QAction *>(o)->toolTip();
        if (part == "title")
            return static_cast<QWidget *>(o)->windowTitle();
        // Push buttons, check boxes and radio buttons all derive from QAbstractButton, so this one
        // cast covers the three kinds. The casts that follow give null for a type that does not
        // match and fall through to the next.
        if (auto *b = qobject_cast<QAbstractButton *>(o))
            return b->text();
        if (auto *l = qobject_cast<QLabel *>(o))
            return l->text();
        if (auto *g = qobject_cast<QGroupBox *>(o))
            return g->title();
        if (auto *menu = qobject_cast<QMenu *>(o))
            return menu->title();
        if (auto *a = qobject_cast<QAction *>(o))
            return a->text();
        // Not null on purpose: a control of a kind not handled above is then reported as a
        // mismatch that carries its target, and is not passed over as absent.
        return QStringLiteral("<unknown control %1>").arg(target);
    }

    // Every target of every line with its copies.
    static const QList<QPair<int, QStringList>> &lineTable()
    {
        static const QList<QPair<int, QStringList>> table{
            {0, {"m:GroupBox3"}},
            {1, {"m:SaveProjectasAction/hint", "m:SaveProjectasAction", "m:SaveDialog2/title", "m:Saveproject1"}},
            {2, {"m:SaveProjectAction/hint", "m:SaveProjectAction", "m:Saveproject2"}},
            {3, {"m:CheckBox2", "m:CheckBox1", "m:CheckBox3", "m:Label18"}},
            {4, {"m:consGraph", "m:Button5", "m:Button6", "m:Button9"}},
            {5, {"m:GroupBox5", "m:GroupBox6", "m:GroupBox7", "m:GroupBox8"}},
            {6, {"m:Button4", "m:Button7", "m:Button11", "m:AbortAction", "m:Button1", "m:Abort1"}},
            {7, {"m:Button3", "m:Button8", "m:Button10", "m:SSAction", "m:BStartStop", "m:Stop1"}},
            {8, {"m:File1"}},
            {9, {"m:Servise1"}},
            {10, {"m:Help2", "m:HelpAction/hint"}},
            {11, {"m:Open1", "m:OpenAction/hint", "w:Button1"}},
            {12, {"m:Save1", "m:SaveToBitmapAction/hint"}},
            {13, {"m:RadioButton1", "m:RadioButton4", "m:RadioButton6", "m:RadioButton9"}},
            {14, {"m:TabSheet5/tab", "w:Button8", "o:GroupBox13"}},
            {15, {"m:RadioButton2", "m:RadioButton5", "m:RadioButton7", "m:RadioButton10"}},
            {16, {"m:RadioButton3", "m:RadioButton8"}},
            {17, {"m:Label3", "m:Label8", "m:Label17"}},
            {18, {"m:Print1", "m:PrintAction/hint"}},
            {19, {"m:Exit1", "m:ExitAction/hint", "w:Button5"}},
            {20, {"m:Options1", "m:OptionsAction/hint", "o:/title"}},
            {21, {"m:Help1", "m:AboutAction/hint", "a:/title"}},
            {22, {"m:TabSheet1/tab", "w:Button6"}},
            {23, {"m:TabSheet2/tab", "w:Button2", "o:GroupBox4"}},
            {24, {"m:TabSheet3/tab", "w:Button4", "o:GroupBox5"}},
            {25, {"m:ClearAction", "m:BClear", "m:Clear1"}},
            {26, {"m:CheckBox5"}},
            {27, {"m:OpenDialog1/title"}},
            {28, {"m:SaveDialog1/title"}},
            {29, {"m:OpenDialog2/title", "m:OpenProjectAction", "m:OpenProjectAction/hint", "m:Openproject1"}},
            {30, {"m:TabSheet4/tab", "w:Button3", "o:GroupBox10"}},
            {31, {"m:Edit7"}},
            {32, {"m:UndoAction", "m:Undo1", "m:Undo2"}},
            {33, {"m:RedoAction", "m:re1", "m:re2"}},
            {34, {"o:GroupBox8"}},
            {35, {"o:GroupBox7"}},
            {36, {"o:CheckBox3"}},
            {37, {"o:GroupBox6", "o:GroupBox2", "o:GroupBox11", "o:GroupBox14"}},
            {38, {"o:RadioButton5", "o:RadioButton1", "o:RadioButton7", "o:RadioButton9"}},
            {39, {"o:RadioButton6", "o:RadioButton2", "o:RadioButton8", "o:RadioButton10"}},
            {40, {"o:GroupBox1", "o:GroupBox9", "o:GroupBox12"}},
            {41, {"o:CheckBox2", "o:CheckBox4", "o:CheckBox5"}},
            {42, {"o:GroupBox3"}},
            {43, {"o:RadioButton3"}},
            {44, {"o:RadioButton4"}},
            {45, {"m:ools1"}},
            {46, {"o:CheckBox6"}},
            {47, {"o:CheckBox7"}},
            {48, {"o:CheckBox8", "o:CheckBox9"}},
            {49, {"m:GroupBox10", "m:GroupBox11"}},
            {50, {"m:CheckBox4", "m:CheckBox8"}},
            {51, {"m:CheckBox6", "m:CheckBox9"}},
            {52, {"m:CheckBox7", "m:CheckBox10"}},
            {53, {"w:/title"}},
            {54, {"o:CheckBox10"}},
        };
        return table;
    }

    // Every target shows its line of `file`; the dialogs not built yet are left out.
    void expectTexts(MainWindow &form, const QString &file)
    {
        const QStringList lines = fileLines(file);
        QVERIFY2(lines.size() >= 55, qPrintable(file));
        for (const auto &[line, targets] : lineTable())
            for (const QString &t : targets) {
                const QString shown = textOf(form, t);
                // Only targets with "Dialog" in their name may be absent. Any other missing
                // control goes on to the comparison and fails there if its line has text.
                if (shown.isNull() && t.contains("Dialog"))
                    continue;
                // A title shows its line without the accelerator marks.
                const QString want = t.endsWith("/title") ? withoutAccelerators(lines[line]) : lines[line];
                // A failed check returns from this helper, so the first mismatch ends the scan and
                // its message names the line, the target and both texts.
                QVERIFY2(shown == want, qPrintable(QStringLiteral("line %1, %2: \"%3\" instead of \"%4\"")
                                                       .arg(line)
                                                       .arg(t, shown, want)));
            }
    }

    // Overwrites one language file in the copied folder with raw bytes, so that a test chooses the
    // encoding and the line ends itself. The next init copies the folder again and undoes this.
    void writeLanguage(const QString &name, const QByteArray &bytes)
    {
        QFile f(appDir + "/Languages/" + name);
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(bytes);
    }

    // Puts a small shell script in the place of a companion program, beside the test binary. When
    // run, it writes its own name and the number of its arguments to the file named by
    // QUARLEN_TEST_MARKER, so "Plotwright 0" means it was started with none.
    void writeCompanion(const QString &name)
    {
        const QString path = appDir + u'/' + name;
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write("#!/bin/sh\necho \"" + name.toUtf8() + " $#\" > \"$QUARLEN_TEST_MARKER\"\n");
        // Closing flushes the script to disk before it is made executable and started.
        f.close();
        QVERIFY(f.setPermissions(f.permissions() | QFile::ExeOwner | QFile::ExeUser));
    }

private slots:
    // The opener set in initTestCase captures this object, so it is cleared before the object goes
    // away.
    void cleanupTestCase() { Help::setOpener({}); }

    void initTestCase()
    {
        appDir = QCoreApplication::applicationDirPath();
        // Records each address in place of opening it, and returns true as an opener that
        // succeeded would. Set once for the whole run, while the list it fills is cleared before
        // every test.
        Help::setOpener([this](const QUrl &url) {
            opened << url;
            return true;
        });
    }

    void init()
    {
        // Replacing the pointer destroys the previous QTemporaryDir, which by default deletes its
        // folder, so settings stored by one test cannot reach the next.
        home = std::make_unique<QTemporaryDir>();
        QVERIFY(home->isValid());
        // QSettings uses this path only for objects made afterwards, so it has to be set before a
        // test builds its first window.
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, home->path());
        messages.clear();
        opened.clear();
        // The responder stores the text and returns at once, so a test can count the messages
        // without having to close anything.
        Messages::setResponder([this](Messages::Kind, const QString &text) { messages << text; });
        // Both folders are copied again each time because tests overwrite Rus.ln, delete it, or
        // remove the help folder altogether.
        copyFolder(QStringLiteral(LANGUAGES_SOURCE), appDir + "/Languages");
        copyFolder(QStringLiteral(HELP_SOURCE), appDir + "/Help");
        // A companion script left by an earlier test would break the check that a missing program
        // starts nothing.
        QFile::remove(appDir + "/QUARLEN_converter");
        QFile::remove(appDir + "/Plotwright");
    }

    // ---- stored settings ----

    void firstStartStoresTheDesignDefaults()
    {
        // The file must be absent here, so that everything read from it below was written by the
        // start itself and not by a close.
        QVERIFY(!QFile::exists(ini()));
        auto form = start();
        QVERIFY(messages.isEmpty());
        QVERIFY(ini().startsWith(home->path()));
        const QMap<QString, QString> stored = readIni();
        QCOMPARE(stored.value("Languages"), "Eng");
        const QStringList on{"ScreenForm", "GraphLegend", "5GRGraphsProperties", "5GRTimeShow", "GraphLineTypeThin",
                             "PPLineTypeThin", "PPPLineTypeThin", "5GraphsLineTypeThin", "PictureAtStart"};
        const QStringList off{"HT", "Graph3D", "PPLegend", "PPPLegend", "GraphLineTypeFat", "PPLineTypeFat",
                              "PPPLineTypeFat", "5GraphsLineTypeFat", "PP2GS", "PPP2GS"};
        // Nine flags that are on, ten that are off and the language make twenty. The exact count
        // also catches a value that neither list names.
        QCOMPARE(stored.size(), 20);
        for (const QString &n : on)
            QVERIFY2(stored.value(n) == "1", qPrintable(n));
        for (const QString &n : off)
            QVERIFY2(stored.value(n) == "0", qPrintable(n));

        // The design state of both windows.
        OptionsWindow &o = *form->optionsWindow();
        QCOMPARE(form->settings().language(), "Eng");
        // Both language buttons are enabled because the settings could be stored;
        // noStoreLeavesTheDefaultsAndLocksTheLanguage covers the opposite state.
        QVERIFY(o.RadioButton3->isChecked() && o.RadioButton3->isEnabled() && o.RadioButton4->isEnabled());
        QVERIFY(o.CheckBox10->isChecked() && o.CheckBox2->isChecked() && o.CheckBox6->isChecked() &&
                o.CheckBox7->isChecked());
        QVERIFY(!o.CheckBox1->isChecked() && !o.CheckBox3->isChecked() && !o.CheckBox4->isChecked() &&
                !o.CheckBox5->isChecked() && !o.CheckBox8->isChecked() && !o.CheckBox9->isChecked());
        QVERIFY(o.RadioButton1->isChecked() && o.RadioButton5->isChecked() && o.RadioButton7->isChecked() &&
                o.RadioButton9->isChecked());
        QVERIFY(control<Chart>(*form, "Chart1")->isLegendVisible() && !control<Chart>(*form, "Chart2")->isLegendVisible() &&
                !control<Chart>(*form, "Chart3")->isLegendVisible() && !view3D(control<Chart>(*form, "Chart1")));
        QVERIFY(!control<QToolBar>(*form, "ToolBar1")->isHidden() && !control<QLabel>(*form, "Label20")->isHidden());
        QVERIFY(control<Chart>(*form, "Chart9")->isHidden() && control<Chart>(*form, "Chart10")->isHidden());
        // With the property panel shown, the five charts start at 204; with it hidden they start
        // at 139, a value that other tests here use.
        QCOMPARE(control<FivePage>(*form, "TabSheet5")->chartsLeft(), 204);
        QCOMPARE(control<Chart>(*form, "Chart1")->seriesWidth(0), 1);
        QVERIFY(!control<QCheckBox>(*form, "CheckBox4")->isChecked());
        QCOMPARE(o.windowTitle(), "Options");
        QVERIFY(o.width() >= 525 && o.height() >= 305);
    }

    // Each case pairs stored lines with a predicate on the started window. The predicate has to be
    // false with no stored flags and true with the case's own, so a setting that has no effect
    // cannot pass by agreeing with the default.
    void eachStoredValueActsAtStart()
    {
        struct Case {
            QStringList stored;
            std::function<bool(MainWindow &)> effect;
        };
        // Tells whether all the listed series of a chart have the given pen width; the first one
        // that differs settles it.
        auto widths = [](Chart *c, std::initializer_list<int> series, int w) {
            for (int s : series)
                if (c->seriesWidth(s) != w)
                    return false;
            return true;
        };
        const QList<Case> cases{
            {{"HT=1"}, [](MainWindow &f) { return control<QToolBar>(f, "ToolBar1")->isHidden() && f.optionsWindow()->CheckBox3->isChecked(); }},
            {{"GraphLegend=0"}, [](MainWindow &f) { return !control<Chart>(f, "Chart1")->isLegendVisible(); }},
            {{"Graph3D=1"}, [](MainWindow &f) { return view3D(control<Chart>(f, "Chart1")) && f.optionsWindow()->CheckBox1->isChecked(); }},
            {{"PPlegend=1"}, [](MainWindow &f) { return control<Chart>(f, "Chart2")->isLegendVisible(); }},
            {{"PPPlegend=1"}, [](MainWindow &f) { return control<Chart>(f, "Chart3")->isLegendVisible(); }},
            {{"5GRGraphsProperties=0"},
             [](MainWindow &f) {
                 // The charts move left to 139 and grow to fill the page, so the width is the page
                 // width less 139. On a page 700 wide that is 561, against 496 when they start at
                 // 204.
                 return control<FivePage>(f, "TabSheet5")->chartsLeft() == 139 && control<Chart>(f, "Chart4")->x() == 139 && control<Chart>(f, "Chart8")->x() == 139 &&
                        control<Chart>(f, "Chart6")->width() == control<QWidget>(f, "TabSheet2")->width() - 139;
             }},
            {{"5GRTimeShow=0"}, [](MainWindow &f) { return control<QLabel>(f, "Label20")->isHidden(); }},
            {{"GraphLineTypeThin=0", "GraphLineTypeFat=1"},
             [widths](MainWindow &f) { return widths(control<Chart>(f, "Chart1"), {0, 1, 2, 3, 4, 5}, 2); }},
            {{"PPLineTypeThin=0", "PPLineTypeFat=1"},
             [](MainWindow &f) { return control<Chart>(f, "Chart2")->seriesWidth(0) == 2 && control<QCheckBox>(f, "CheckBox4")->isChecked(); }},
            {{"PPPLineTypeThin=0", "PPPLineTypeFat=1"},
             [](MainWindow &f) { return control<Chart>(f, "Chart3")->seriesWidth(0) == 2 && control<QCheckBox>(f, "CheckBox8")->isChecked(); }},
            {{"5GraphsLineTypeThin=0", "5GraphsLineTypeFat=1"},
             [](MainWindow &f) {
                 // Each of the five charts is checked at a series of its own: Chart4 at 0, Chart5
                 // at 1, and so on to Chart8 at 4. The last check shows that series 1 of Chart4
                 // keeps width 1, so the setting does not thicken every series.
                 return control<Chart>(f, "Chart4")->seriesWidth(0) == 2 && control<Chart>(f, "Chart5")->seriesWidth(1) == 2 &&
                        control<Chart>(f, "Chart6")->seriesWidth(2) == 2 && control<Chart>(f, "Chart7")->seriesWidth(3) == 2 &&
                        control<Chart>(f, "Chart8")->seriesWidth(4) == 2 && control<Chart>(f, "Chart4")->seriesWidth(1) == 1;
             }},
            {{"PP2GS=1"},
             [](MainWindow &f) {
                 // With the companion chart shown, the main chart no longer fills the page: its
                 // width is tied to its height plus 100.
                 return !control<Chart>(f, "Chart9")->isHidden() && !control<QGroupBox>(f, "GroupBox10")->isHidden() &&
                        control<Chart>(f, "Chart2")->width() == control<Chart>(f, "Chart2")->height() + 100;
             }},
            {{"PPP2GS=1"}, [](MainWindow &f) { return !control<Chart>(f, "Chart10")->isHidden() && !control<QGroupBox>(f, "GroupBox11")->isHidden(); }},
        };
        for (const Case &c : cases) {
            const QString name = c.stored.join(u' ');
            // Writes the section header alone, so the first start runs on defaults even after an
            // earlier case has stored its flags.
            writeIni({});
            {
                // This window lives in its own block, so it is gone before the case's values are
                // written and cannot touch the file after that.
                auto form = start();
                QVERIFY2(!c.effect(*form), qPrintable("without " + name));
            }
            writeIni(c.stored);
            auto form = start();
            QVERIFY2(c.effect(*form), qPrintable(name));
        }
        QVERIFY(messages.isEmpty());
    }

    // "Show the picture at start" is read before any window exists, from the file as it stands,
    // without making it: on without a file and by design, off once the box was unticked and stored.
    void pictureAtStartIsReadBeforeTheWindows()
    {
        // Asked before any window is built. The check after it shows that asking did not create
        // the settings file.
        QVERIFY(WorkbenchSettings::storedPictureAtStart());
        QVERIFY(!QFile::exists(ini()));
        {
            auto form = start();
            QVERIFY(form->optionsWindow()->CheckBox11->isChecked());
            QVERIFY(WorkbenchSettings::storedPictureAtStart());
            // The click changes the setting object at once; the file is checked only after the
            // close below.
            form->optionsWindow()->CheckBox11->click();
            QVERIFY(!form->settings().pictureAtStart());
            form->close();
        }
        QCOMPARE(readIni().value("PictureAtStart"), "0");
        QVERIFY(!WorkbenchSettings::storedPictureAtStart());
        writeIni({"pictureatstart=1"}); // names match in any letter case
        QVERIFY(WorkbenchSettings::storedPictureAtStart());
    }

    void closingWritesEveryFlagAndKeepsThem()
    {
        writeIni({"Languages=Eng"}); // a store holding no flags yet: they read as the defaults
        {
            auto form = start();
            QVERIFY(messages.isEmpty());
            OptionsWindow &o = *form->optionsWindow();
            // The element type is spelled out because the list mixes check boxes and radio
            // buttons, from which no common pointer type could be deduced. Check boxes flip from
            // their default; each radio button listed is the Fat one of its pair, so its Thin
            // partner goes off.
            for (QAbstractButton *b : std::initializer_list<QAbstractButton *>{
                     o.CheckBox3, o.CheckBox2, o.CheckBox1, o.CheckBox4, o.CheckBox5, o.CheckBox6, o.CheckBox7,
                     o.CheckBox8, o.CheckBox9, o.CheckBox10, o.CheckBox11, o.RadioButton2, o.RadioButton6, o.RadioButton8,
                     o.RadioButton10})
                b->click();
            form->close();
            // The windows go with the main window, so handlers that still run after the close find them.
            QVERIFY(form->optionsWindow() && form->managementWindow() && !form->optionsWindow()->isVisible());
            form->close(); // a second close writes nothing more
        }
        const QMap<QString, QString> stored = readIni();
        const QStringList names{"HT", "GraphLegend", "Graph3D", "PPLegend", "PPPLegend", "5GRGraphsProperties",
                                "5GRTimeShow", "PP2GS", "PPP2GS", "ScreenForm", "GraphLineTypeThin",
                                "GraphLineTypeFat", "PPLineTypeThin", "PPLineTypeFat", "PPPLineTypeThin",
                                "PPPLineTypeFat", "5GraphsLineTypeThin", "5GraphsLineTypeFat", "PictureAtStart"};
        // The nineteen flags and the language give twenty values, the same count as after a first
        // start.
        QCOMPARE(stored.size(), names.size() + 1);
        for (const QString &n : names) {
            // True for every name that does not end in "Thin", though only the line types use it
            // below. For those, Thin is now 0 and Fat is 1.
            const bool fatOrFlipped = !n.endsWith("Thin");
            const bool designOn = QStringList{"GraphLegend", "5GRGraphsProperties", "5GRTimeShow", "ScreenForm",
                                              "PictureAtStart"}
                                      .contains(n);
            // Line types follow the Fat buttons that were clicked, and other flags are the
            // opposite of their default. PPLineTypeThin gives 0, PPLineTypeFat gives 1, HT was off
            // and gives 1, GraphLegend was on and gives 0.
            const QString expected = n.contains("LineType") ? (fatOrFlipped ? "1" : "0") : (designOn ? "0" : "1");
            QVERIFY2(stored.value(n) == expected, qPrintable(n + "=" + stored.value(n)));
        }

        // The next start shows what was written.
        auto form = start();
        QVERIFY(control<QToolBar>(*form, "ToolBar1")->isHidden() && !control<Chart>(*form, "Chart1")->isLegendVisible() && view3D(control<Chart>(*form, "Chart1")));
        QVERIFY(control<Chart>(*form, "Chart2")->isLegendVisible() && control<Chart>(*form, "Chart3")->isLegendVisible());
        QCOMPARE(control<FivePage>(*form, "TabSheet5")->chartsLeft(), 139);
        QVERIFY(control<QLabel>(*form, "Label20")->isHidden() && !control<Chart>(*form, "Chart9")->isHidden() && !control<Chart>(*form, "Chart10")->isHidden());
        QVERIFY(!form->optionsWindow()->CheckBox10->isChecked() && !form->optionsWindow()->CheckBox11->isChecked());
        QCOMPARE(control<Chart>(*form, "Chart1")->seriesWidth(3), 2);
        QVERIFY(control<QCheckBox>(*form, "CheckBox4")->isChecked() && control<QCheckBox>(*form, "CheckBox8")->isChecked());
        QCOMPARE(control<Chart>(*form, "Chart8")->seriesWidth(4), 2);
        QVERIFY(messages.isEmpty());
    }

    void valueNamesIgnoreLetterCase()
    {
        // PPPLegend stands here twice in different letter cases. Both lines carry the same value,
        // so the test does not depend on which of them is taken.
        writeIni({"pplegend=1", "ht=1", "GRAPHLEGEND=0", "PPPLegend=1", "PPPlegend=1"});
        {
            auto form = start();
            QVERIFY(control<Chart>(*form, "Chart2")->isLegendVisible() && control<QToolBar>(*form, "ToolBar1")->isHidden() &&
                    !control<Chart>(*form, "Chart1")->isLegendVisible() && control<Chart>(*form, "Chart3")->isLegendVisible());
            form->close();
        }
        const QMap<QString, QString> stored = readIni();
        QStringList keys = stored.keys();
        // The map compares names with their case, so finding these spellings means the values
        // given in other cases were stored again under the written form.
        for (const char *n : {"PPLegend", "HT", "GraphLegend", "PPPLegend"})
            QVERIFY2(keys.count(n) == 1, qPrintable(n));
        // Each value is stored once, under the written form of its name.
        QStringList lower;
        for (const QString &k : keys)
            lower << k.toLower();
        // If two names differed only in case, lowering them would make them equal and this would
        // remove one. PPPLegend and PPPlegend would count as two keys but one lowered name, and
        // the sizes would differ.
        lower.removeDuplicates();
        QCOMPARE(lower.size(), keys.size());
        QCOMPARE(stored.value("PPLegend"), "1");
        QCOMPARE(stored.value("GraphLegend"), "0");
    }

    void damagedValuesReadAsDefaults()
    {
        // The values that are neither 0 nor 1 must not be taken as a flag: HT=yes leaves the tool
        // bar shown, an empty GraphLegend leaves the legend on and PP2GS=1.5 leaves the companion
        // chart hidden. The valid PPPLineTypeFat among them must still act, so one bad line does
        // not spoil the rest.
        writeIni({"Languages=Klingon", "HT=yes", "GraphLegend=", "PP2GS=1.5", "5GRTimeShow=0x1", "Graph3D=@Invalid()",
                  "PPPLineTypeFat=1", "garbage line without equals", "\x01\x02=\x03"});
        auto form = start();
        QVERIFY(messages.isEmpty());
        QCOMPARE(form->settings().language(), "Eng");
        QVERIFY(!control<QToolBar>(*form, "ToolBar1")->isHidden());
        QVERIFY(control<Chart>(*form, "Chart1")->isLegendVisible());
        QVERIFY(control<Chart>(*form, "Chart9")->isHidden());
        QVERIFY(!control<QLabel>(*form, "Label20")->isHidden());
        QVERIFY(!view3D(control<Chart>(*form, "Chart1")));
        // The file names only the Fat flag, and Thin is on by default. Width 2 shows that Fat wins
        // when both are on.
        QCOMPARE(control<Chart>(*form, "Chart3")->seriesWidth(0), 2);

        // A file of binary garbage: the defaults, no message; the languages still switch.
        form.reset();
        QFile f(ini());
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        QByteArray junk;
        // 7919 is odd, so each run of 256 values of i yields every byte value exactly once, and
        // 4096 bytes hold each of them sixteen times. The bytes begin 0, 239, 222. Being computed,
        // the garbage is the same in every run.
        for (int i = 0; i < 4096; ++i)
            junk.append(char((i * 7919) % 256));
        f.write(junk);
        f.close();
        form = start();
        QVERIFY(messages.isEmpty());
        QVERIFY(control<Chart>(*form, "Chart1")->isLegendVisible() && !control<QToolBar>(*form, "ToolBar1")->isHidden());
        QVERIFY(form->optionsWindow()->RadioButton4->isEnabled());
    }

    void noStoreLeavesTheDefaultsAndLocksTheLanguage()
    {
        // The settings folder cannot be made: a file stands where it would be.
        const QString blocker = home->filePath("blocked");
        // A plain file cannot contain folders, so creating the settings folder below this path
        // fails whatever rights the user running the test has.
        QFile b(blocker);
        QVERIFY(b.open(QIODevice::WriteOnly));
        b.close();
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, blocker);
        auto form = start();
        QVERIFY(messages.isEmpty());
        QVERIFY(!QFile::exists(ini()));
        // With no store, neither language button can be used and the language setting is empty,
        // not "Eng". The remaining settings still take their defaults.
        QVERIFY(!form->optionsWindow()->RadioButton3->isEnabled() && !form->optionsWindow()->RadioButton4->isEnabled());
        QVERIFY(form->settings().language().isEmpty());
        QVERIFY(control<Chart>(*form, "Chart1")->isLegendVisible());
        form->optionsWindow()->CheckBox2->click();
        form->close(); // nothing to write to, and no message
        QVERIFY(messages.isEmpty());
    }

    // Clicks boxes on and off in one running window. Each setting clicked twice must come back to
    // its starting state, which a start from a stored file does not show.
    void handlersToggleWithTheirBoxes()
    {
        auto form = start();
        OptionsWindow &o = *form->optionsWindow();
        // Page width, taken once; the chart widths below are this less the left edge of the
        // charts.
        const int W = control<QWidget>(*form, "TabSheet2")->width();
        o.CheckBox2->click();
        QVERIFY(!control<Chart>(*form, "Chart1")->isLegendVisible());
        o.CheckBox2->click();
        QVERIFY(control<Chart>(*form, "Chart1")->isLegendVisible());
        o.CheckBox1->click();
        QVERIFY(view3D(control<Chart>(*form, "Chart1")));
        o.CheckBox1->click();
        QVERIFY(!view3D(control<Chart>(*form, "Chart1")));
        o.CheckBox3->click();
        QVERIFY(control<QToolBar>(*form, "ToolBar1")->isHidden());
        o.CheckBox3->click();
        QVERIFY(!control<QToolBar>(*form, "ToolBar1")->isHidden());
        o.CheckBox6->click();
        // Clearing the box moves the charts from 204 to 139, so they gain 65 in width; the second
        // click gives those 65 back.
        QCOMPARE(control<Chart>(*form, "Chart5")->x(), 139);
        QCOMPARE(control<Chart>(*form, "Chart5")->width(), W - 139);
        o.CheckBox6->click();
        QCOMPARE(control<Chart>(*form, "Chart5")->width(), W - 204);
        o.CheckBox7->click();
        QVERIFY(control<QLabel>(*form, "Label20")->isHidden());
        o.CheckBox8->click();
        QVERIFY(!control<Chart>(*form, "Chart9")->isHidden() && !control<QGroupBox>(*form, "GroupBox10")->isHidden());
        // The division comes first and drops the remainder, so the expected height follows that
        // order. A page 401 high gives 133 times 2, which is 266, while 401 times 2 divided by 3
        // would be 267.
        QCOMPARE(control<Chart>(*form, "Chart2")->height(), (control<QWidget>(*form, "TabSheet2")->height() / 3) * 2);
        o.CheckBox8->click();
        QVERIFY(control<Chart>(*form, "Chart9")->isHidden() && control<QGroupBox>(*form, "GroupBox10")->isHidden());
        QCOMPARE(control<Chart>(*form, "Chart2")->height(), control<QWidget>(*form, "TabSheet2")->height());
        // One click on the Options window's Fat button must reach both the check box on the
        // portrait's page and the pen of its chart.
        o.RadioButton6->click();
        QVERIFY(control<QCheckBox>(*form, "CheckBox4")->isChecked());
        QCOMPARE(control<Chart>(*form, "Chart2")->seriesWidth(0), 2);
        o.RadioButton5->click();
        QVERIFY(!control<QCheckBox>(*form, "CheckBox4")->isChecked());
        QCOMPARE(control<Chart>(*form, "Chart2")->seriesWidth(0), 1);
        o.RadioButton10->click();
        QCOMPARE(control<Chart>(*form, "Chart6")->seriesWidth(2), 2);
        o.Button1->click();
        QVERIFY(!o.isVisible());
    }

    // A settings file as users have it, edited by hand (names in other letter cases, a line type with
    // neither or both of its flags), is read and written again exactly as the workbench always has:
    // the file it wrote then is the fixture.
    void anExistingSettingsFileReadsTheSame()
    {
        using LineType = WorkbenchSettings::LineType;
        // Gives the bytes of a stored file, or an empty array if it cannot be opened. The check on
        // the result below keeps a missing fixture from being compared as if it were an empty
        // file.
        auto fixture = [](const char *name) {
            QFile f(QStringLiteral(OPTIONS_FIXTURES "/") + QLatin1String(name));
            return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
        };
        const QByteArray written = fixture("settings-written.ini");
        QVERIFY(!written.isEmpty());
        auto fileBytes = [this] {
            QFile f(ini());
            return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
        };
        // The fixture is copied in before any window has started, so the settings folder has to be
        // made here.
        QDir().mkpath(QFileInfo(ini()).absolutePath());
        // The edited file shows that hand-made variants turn into the written form. The written
        // file then goes through the same steps and must come out unchanged, so storing twice
        // gives the same bytes as storing once.
        for (const char *name : {"settings-edited.ini", "settings-written.ini"}) {
            // QFile::copy fails if the target exists, and the first pass leaves its file behind.
            QFile::remove(ini());
            QVERIFY(QFile::copy(QStringLiteral(OPTIONS_FIXTURES "/") + QLatin1String(name), ini()));
            {
                auto form = start();
                const WorkbenchSettings &s = form->settings();
                QCOMPARE(s.language(), "Rus");
                QVERIFY(!s.managementWindowAtStart() && s.toolBarHidden() && !s.scheduleLegend() &&
                        s.schedule3D());
                QVERIFY(s.phaseLegend() && s.phaseCompanions() && !s.pseudoLegend() && !s.pseudoCompanions());
                QVERIFY(!s.fiveProperties() && s.fiveTime());
                QCOMPARE(s.scheduleLineType(), LineType::Fat);
                QCOMPARE(s.pseudoLineType(), LineType::Fat);
                QCOMPARE(s.fiveLineType(), LineType::Thin);
                OptionsWindow &o = *form->optionsWindow();
                // The two files differ in the phase line type alone: None from the edited one, Fat
                // from the written one. Both end as the same bytes after the close, so a None that
                // was read is stored in a form that reads as Fat next time.
                if (QLatin1String(name) == QLatin1String("settings-edited.ini")) {
                    // Neither "Thin" nor "Fat": no line type, and the pens stay as designed.
                    QCOMPARE(s.phaseLineType(), LineType::None);
                    QVERIFY(!o.RadioButton5->isChecked() && !o.RadioButton6->isChecked());
                    QVERIFY(!control<QCheckBox>(*form, "CheckBox4")->isChecked());
                    QCOMPARE(control<Chart>(*form, "Chart2")->seriesWidth(0), 1);
                } else {
                    QCOMPARE(s.phaseLineType(), LineType::Fat);
                    QVERIFY(o.RadioButton6->isChecked() && control<QCheckBox>(*form, "CheckBox4")->isChecked());
                }
                QVERIFY(o.RadioButton4->isChecked() && o.RadioButton2->isChecked() &&
                        o.CheckBox8->isChecked());
                form->close();
            }
            QVERIFY(messages.isEmpty());
            // Compares bytes and not values, so the order of the names, their spelling and the
            // line ends are held as well. It comes after the block that closes and destroys the
            // window.
            QCOMPARE(fileBytes(), written);
        }
    }

    // A setting changed on the settings object itself reaches the Options window's control and the
    // main window, as a click on that control does.
    void settingsReachTheirControls()
    {
        using LineType = WorkbenchSettings::LineType;
        auto form = start();
        OptionsWindow &o = *form->optionsWindow();
        WorkbenchSettings &s = form->settings();
        const int W = control<QWidget>(*form, "TabSheet2")->width();
        struct Case {
            const char *name;
            std::function<void()> change;
            std::function<bool()> shown;
        };
        // The order matters: the cases run on one window and their changes add up. The last one
        // sets the schedule line type to None and expects width 2, which is there only because the
        // "schedule line" case made it Fat before; None clears both buttons and leaves the pens
        // alone.
        const QList<Case> cases{
            {"tool bar", [&] { s.setToolBarHidden(true); },
             [&] { return o.CheckBox3->isChecked() && control<QToolBar>(*form, "ToolBar1")->isHidden(); }},
            {"management window", [&] { s.setManagementWindowAtStart(false); },
             [&] { return !o.CheckBox10->isChecked(); }},
            {"schedule legend", [&] { s.setScheduleLegend(false); },
             [&] { return !o.CheckBox2->isChecked() && !control<Chart>(*form, "Chart1")->isLegendVisible(); }},
            {"3D", [&] { s.setSchedule3D(true); },
             [&] { return o.CheckBox1->isChecked() && view3D(control<Chart>(*form, "Chart1")); }},
            {"schedule line", [&] { s.setScheduleLineType(LineType::Fat); },
             [&] { return o.RadioButton2->isChecked() && control<Chart>(*form, "Chart1")->seriesWidth(5) == 2; }},
            {"phase legend", [&] { s.setPhaseLegend(true); },
             [&] { return o.CheckBox4->isChecked() && control<Chart>(*form, "Chart2")->isLegendVisible(); }},
            {"phase companions", [&] { s.setPhaseCompanions(true); },
             [&] {
                 return o.CheckBox8->isChecked() && !control<Chart>(*form, "Chart9")->isHidden() &&
                        !control<QGroupBox>(*form, "GroupBox10")->isHidden();
             }},
            {"pseudo legend", [&] { s.setPseudoLegend(true); },
             [&] { return o.CheckBox5->isChecked() && control<Chart>(*form, "Chart3")->isLegendVisible(); }},
            {"pseudo companions", [&] { s.setPseudoCompanions(true); },
             [&] {
                 return o.CheckBox9->isChecked() && !control<Chart>(*form, "Chart10")->isHidden() &&
                        !control<QGroupBox>(*form, "GroupBox11")->isHidden();
             }},
            {"five properties", [&] { s.setFiveProperties(false); },
             [&] {
                 return !o.CheckBox6->isChecked() && control<FivePage>(*form, "TabSheet5")->chartsLeft() == 139 &&
                        control<Chart>(*form, "Chart7")->width() == W - 139;
             }},
            {"five time", [&] { s.setFiveTime(false); },
             [&] { return !o.CheckBox7->isChecked() && control<QLabel>(*form, "Label20")->isHidden(); }},
            {"five line", [&] { s.setFiveLineType(LineType::Fat); },
             [&] { return o.RadioButton10->isChecked() && control<Chart>(*form, "Chart8")->seriesWidth(4) == 2; }},
            {"no schedule line type", [&] { s.setScheduleLineType(LineType::None); },
             [&] {
                 return !o.RadioButton1->isChecked() && !o.RadioButton2->isChecked() &&
                        control<Chart>(*form, "Chart1")->seriesWidth(0) == 2;
             }},
        };
        for (const Case &c : cases) {
            // The effect must not be visible beforehand, otherwise the check after the change
            // would prove nothing.
            QVERIFY2(!c.shown(), c.name);
            c.change();
            QVERIFY2(c.shown(), c.name);
        }

        // The language: its button follows; no file is read and no text changes without a switch.
        s.setLanguage(QStringLiteral("Rus"));
        QVERIFY(o.RadioButton4->isChecked() && !o.RadioButton3->isChecked());
        // The main window still shows its design text: setting the language on the object moves
        // the button, while texts change only through a click on a language button.
        QCOMPARE(control<QPushButton>(*form, "consGraph")->text(), "Construct");
        QVERIFY(messages.isEmpty());
    }

    // A portrait's "Fat portait" box and the Options window's line type buttons show one setting:
    // each side sets it once and follows it, whichever side changes it.
    void fatPortraitBoxesAndLineTypesAreOneSetting()
    {
        using LineType = WorkbenchSettings::LineType;
        auto form = start();
        OptionsWindow &o = *form->optionsWindow();
        WorkbenchSettings &s = form->settings();
        // One portrait page: its box, the two Options buttons, its chart, and pointers to the
        // getter, setter and change signal of its line type. These let the phase and pseudo-phase
        // pages go through the same steps.
        struct Page {
            QCheckBox *fat;
            QRadioButton *thin, *fatButton;
            Chart *chart;
            LineType (WorkbenchSettings::*type)() const;
            void (WorkbenchSettings::*setType)(LineType);
            void (WorkbenchSettings::*changed)(LineType);
        };
        const Page pages[] = {
            {control<QCheckBox>(*form, "CheckBox4"), o.RadioButton5, o.RadioButton6, control<Chart>(*form, "Chart2"), &WorkbenchSettings::phaseLineType,
             &WorkbenchSettings::setPhaseLineType, &WorkbenchSettings::phaseLineTypeChanged},
            {control<QCheckBox>(*form, "CheckBox8"), o.RadioButton7, o.RadioButton8, control<Chart>(*form, "Chart3"),
             &WorkbenchSettings::pseudoLineType, &WorkbenchSettings::setPseudoLineType,
             &WorkbenchSettings::pseudoLineTypeChanged},
        };
        for (const Page &p : pages) {
            // Counts the change signals of this page's setting. Box and buttons follow each other,
            // so if one control's update were sent back as a new change, the count would rise by
            // more than one per step.
            QSignalSpy changes(&s, p.changed);
            // True when the setting, both buttons, the box and the chart's pen all agree on the
            // given type. It is called after each change, whichever side made it.
            auto state = [&](LineType type) {
                return (s.*p.type)() == type && p.fat->isChecked() == (type == LineType::Fat) &&
                       p.fatButton->isChecked() == (type == LineType::Fat) &&
                       p.thin->isChecked() == (type == LineType::Thin) &&
                       p.chart->seriesWidth(0) == WorkbenchSettings::penWidth(type);
            };
            QVERIFY(state(LineType::Thin));
            p.fat->click(); // the page's box
            QVERIFY(state(LineType::Fat));
            QCOMPARE(changes.size(), 1);
            p.thin->click(); // the Options window
            QVERIFY(state(LineType::Thin));
            QCOMPARE(changes.size(), 2);
            (s.*p.setType)(LineType::Fat); // the settings
            QVERIFY(state(LineType::Fat));
            p.fat->click();
            QVERIFY(state(LineType::Thin));
            // Four changes so far: the box, the Thin button, the setter and the box again, each
            // counted once.
            QCOMPARE(changes.size(), 4);
        }
        QVERIFY(!control<QCheckBox>(*form, "CheckBox4")->isChecked() && !control<QCheckBox>(*form, "CheckBox8")->isChecked());
    }

    // ---- languages ----

    void switchToRussianAndBack()
    {
        auto form = start();
        OptionsWindow &o = *form->optionsWindow();
        QCOMPARE(control<QLabel>(*form, "Label18")->text(), "Animate"); // the design text, before any file
        o.RadioButton4->click();
        QVERIFY(messages.isEmpty());
        QCOMPARE(form->settings().language(), "Rus");
        // The choice is in the file right after the click, without closing the window, unlike the
        // flags that are checked after a close.
        QCOMPARE(readIni().value("Languages"), "Rus");
        expectTexts(*form, appDir + "/Languages/Rus.ln");
        QCOMPARE(control<QPushButton>(*form, "consGraph")->text(), "Построить");
        for (QPushButton *stop : {control<QPushButton>(*form, "Button3"), control<QPushButton>(*form, "Button8"), control<QPushButton>(*form, "Button10")})
            QCOMPARE(stop->text(), "Пауза");
        QCOMPARE(control<QAction>(*form, "SSAction")->text(), "Пауза");
        QCOMPARE(form->managementWindow()->Button5->text(), "Выход");

        // A menu item keeps its language text when its action changes.
        control<QAction>(*form, "PrintAction")->setEnabled(false);
        control<QAction>(*form, "SaveToBitmapAction")->setEnabled(false);
        // Indexes 18 and 12 are the lines that lineTable gives for Print1 and Save1.
        QCOMPARE(textOf(*form, "m:Print1"), fileLines(appDir + "/Languages/Rus.ln")[18]);
        QCOMPARE(textOf(*form, "m:Save1"), fileLines(appDir + "/Languages/Rus.ln")[12]);

        o.RadioButton3->click();
        QCOMPARE(form->settings().language(), "Eng");
        QCOMPARE(readIni().value("Languages"), "Eng");
        expectTexts(*form, appDir + "/Languages/Eng.ln");
        // The design text is "Animate" without a colon and the English file has one. The colon
        // therefore shows that the text came from the file and was not simply put back.
        QCOMPARE(control<QLabel>(*form, "Label18")->text(), "Animate:");
        QCOMPARE(control<QAction>(*form, "SSAction")->text(), "Stop");
        QCOMPARE(control<QPushButton>(*form, "Button10")->text(), "Stop");
        QVERIFY(messages.isEmpty());

        // The English file carries the design texts of the windows.
        QCOMPARE(control<QWidget>(*form, "TabSheet4")->objectName(), "TabSheet4");
        QCOMPARE(control<QTabWidget>(*form, "PageControl1")->tabText(3), "Pseudo-phase portait");
        QCOMPARE(o.CheckBox10->text(), "Open managment window when program starts");
    }

    void startInRussian()
    {
        QObject guard;
        writeIni({"Languages=Rus", "ScreenForm=1"});
        QString title, exitCaption;
        bool russianSelected = false;
        MainWindow *current = nullptr;
        // Set up before show(), because the management window opens during that call and blocks
        // it. The title, the caption and the button are copied out while the window is open, to be
        // compared after it has closed.
        whenModal(&guard, [&](QWidget *w) {
            title = w->windowTitle();
            exitCaption = current ? current->managementWindow()->Button5->text() : QString();
            russianSelected = current && current->optionsWindow()->RadioButton4->isChecked();
            // Closes the management window so that show() can return. It also selects the page
            // with index 3, which is checked below.
            current->managementWindow()->Button3->click();
        });
        MainWindow form(QStringList{"QUARLEN_system"});
        // Has to be set between construction and show(), because the action above uses it while
        // show() is still running.
        current = &form;
        form.show();
        QCOMPARE(title, "Окно управления");
        QCOMPARE(exitCaption, "Выход");
        QVERIFY(russianSelected);
        QCOMPARE(control<QTabWidget>(form, "PageControl1")->currentIndex(), 3);
        QCOMPARE(control<QWidget>(form, "TabSheet2")->objectName(), "TabSheet2");
        expectTexts(form, appDir + "/Languages/Rus.ln");
        QVERIFY(messages.isEmpty());
    }

    void badLanguageFilesChangeNothing_data()
    {
        // When "missing" is set the file is deleted and the number of lines is not used. 54 lines
        // is one short of what a language file needs, so that row tests the exact limit.
        QTest::addColumn<bool>("missing");
        QTest::addColumn<int>("lines");
        QTest::newRow("missing") << true << 0;
        QTest::newRow("54 lines") << false << 54;
        QTest::newRow("empty") << false << 0;
    }

    void badLanguageFilesChangeNothing()
    {
        QFETCH(bool, missing);
        QFETCH(int, lines);
        const QString rus = appDir + "/Languages/Rus.ln";
        // Read before the file is deleted or shortened, since the shortened version is built from
        // these lines.
        const QStringList good = fileLines(rus);
        if (missing) {
            QVERIFY(QFile::remove(rus));
        } else {
            QByteArray bytes = "\xEF\xBB\xBF";
            for (int i = 0; i < lines; ++i)
                bytes += good[i].toUtf8() + "\r\n";
            writeLanguage("Rus.ln", bytes);
        }

        // Switching: a message naming the file; the language, its stored value and every text stay.
        {
            auto form = start();
            form->optionsWindow()->RadioButton4->click();
            QCOMPARE(messages.size(), 1);
            QVERIFY2(messages[0].contains("Rus.ln"), qPrintable(messages[0]));
            QCOMPARE(form->settings().language(), "Eng");
            QCOMPARE(readIni().value("Languages"), "Eng");
            // The click had moved the selection to Russian, so the button must have been set back
            // to match the language still in use.
            QVERIFY(form->optionsWindow()->RadioButton3->isChecked());
            QCOMPARE(control<QPushButton>(*form, "consGraph")->text(), "Construct");
            QCOMPARE(form->optionsWindow()->GroupBox3->title(), "Language");
            QCOMPARE(control<QLabel>(*form, "Label18")->text(), "Animate");
        }

        // At start with Russian stored: the message, the design texts, and no management window.
        QObject guard;
        // Drops the message from the switch above, so the count of one below belongs to the start.
        messages.clear();
        writeIni({"Languages=Rus", "ScreenForm=1"});
        bool modalShown = false;
        whenModal(&guard, [&](QWidget *w) {
            modalShown = true;
            // Should the window open against expectation, it is rejected at once, so the test
            // fails on modalShown and does not wait for the watchdog.
            static_cast<QDialog *>(w)->reject();
        });
        MainWindow form(QStringList{"QUARLEN_system"});
        form.show();
        // Leaves the 10 ms polling time for several passes, so a window that opened just after
        // show() would be noticed.
        QTest::qWait(50);
        QVERIFY(!modalShown);
        QCOMPARE(messages.size(), 1);
        QVERIFY(messages[0].contains("Rus.ln"));
        QCOMPARE(control<QPushButton>(form, "consGraph")->text(), "Construct");
        QCOMPARE(form.managementWindow()->windowTitle(), "Management window");
    }

    void languageFileEncodings()
    {
        // The loader takes lines 0 .. 54 of a file in any of the encodings text files come in; line 60 is
        // ignored, a lone LF ends a line too.
        QStringList lines = fileLines(appDir + "/Languages/Rus.ln");
        lines[4] = "Построить";
        // Five blank lines fill indexes 55 to 59 of a 55-line file and "extra" gets index 60. A
        // longer file must be accepted and its surplus left unused.
        lines << "" << "" << "" << "" << "" << "extra";
        QString text = lines.join("\n") + "\n";
        // The two bytes are the byte-order mark of little-endian UTF-16. The loop therefore
        // appends the low byte of each code unit first: the letter П, U+041F, becomes 1F and then
        // 04.
        QByteArray utf16 = "\xFF\xFE";
        for (QChar c : text) {
            utf16.append(char(c.unicode() & 0xFF));
            utf16.append(char(c.unicode() >> 8));
        }
        writeLanguage("Rus.ln", utf16);
        auto form = start();
        form->optionsWindow()->RadioButton4->click();
        QVERIFY(messages.isEmpty());
        QCOMPARE(control<QPushButton>(*form, "consGraph")->text(), "Построить");
        QCOMPARE(form->optionsWindow()->CheckBox10->text(), lines[54]);
    }

    // ---- management window, help, companions ----

    void managementWindowAtStart()
    {
        struct Run {
            QStringList stored;
            bool argument;
            bool shown;
        };
        // Without a settings file the window opens by default, with ScreenForm=0 it stays closed,
        // and a command line argument keeps it closed even though the default is on.
        for (const Run &r : {Run{{}, false, true}, Run{{"ScreenForm=0"}, false, false}, Run{{}, true, false}}) {
            // An empty list here means no file at all, not a file without values. It has to be
            // deleted because the runs share one settings folder and an earlier run leaves its
            // file there.
            if (r.stored.isEmpty())
                QFile::remove(ini());
            else
                writeIni(r.stored);
            // Made anew in each run so that its polling and watchdog end with the run. In a run
            // where no window appears the timer never fires its action, and if it lived on it
            // would later use a main window that is gone.
            QObject guard;
            bool shown = false;
            int page = -1;
            MainWindow *current = nullptr;
            whenModal(&guard, [&](QWidget *w) {
                shown = w == current->managementWindow();
                current->managementWindow()->Button6->click();
                page = control<QTabWidget>(*current, "PageControl1")->currentIndex();
            });
                MainWindow form(r.argument ? QStringList{"QUARLEN_system", "x"} : QStringList{"QUARLEN_system"});
            current = &form;
            form.show();
            // In the runs where nothing opens, this gives the 10 ms polling a chance to catch a
            // window that should not be there.
            QTest::qWait(30);
            QCOMPARE(shown, r.shown);
            if (r.shown) {
                QCOMPARE(page, 0);
                QVERIFY(!form.managementWindow()->isVisible());
            }
        }
    }

    void managementWindowButtons()
    {
        QObject guard;
        auto form = start();
        ManagementWindow &w = *form->managementWindow();
        QCOMPARE(w.windowTitle(), "Management window");
        QCOMPARE(w.size(), QSize(840, 339));
        QCOMPARE(w.Image1->geometry(), QRect(0, 0, 840, 270));
        // Listed in focus order, four buttons to a row. The captions below follow the same order,
        // and the index k in the loop stands for row, column and focus position together.
        const QList<QPushButton *> order{w.Button2, w.Button4, w.Button3, w.Button8,
                                         w.Button1, w.Button6, w.Button7, w.Button5};
        const QStringList captions{"Schedule",       "Phase portrait", "Pseudo-phase portait", "5 Schedules",
                                   "Open data base", "Data base",      "QUARLEN system help",  "Exit"};
        for (int k = 0; k < order.size(); ++k) {
            QCOMPARE(order[k]->text(), captions[k]);
            QCOMPARE(order[k]->size(), QSize(200, 25));
            // The first four share the height of button 0 and the rest that of button 4. Both rows
            // must lie under the picture, which ends at 270, and inside the window height of 339.
            QCOMPARE(order[k]->y(), k < 4 ? order[0]->y() : order[4]->y());
            QVERIFY(order[k]->y() >= 270 && order[k]->geometry().bottom() < 339);
            // Within a row each button lies to the right of the one before. Button 4 starts the
            // second row, so it is not compared with button 3.
            if (k > 0 && k != 4)
                QVERIFY(order[k]->x() > order[k - 1]->x());
            if (k + 1 < order.size())
                QCOMPARE(order[k]->nextInFocusChain(), order[k + 1]);
        }

        // Each page button shows its page and closes the window.
        const QList<QPair<QPushButton *, int>> pages{
            {w.Button2, 1}, {w.Button4, 2}, {w.Button3, 3}, {w.Button8, 4}, {w.Button6, 0}};
        for (const auto &[button, index] : pages) {
            // Both start with values that fail, so a management window that never opened cannot
            // pass.
            int shownPage = -1;
            bool stillOpen = true;
            // The button is copied into the lambda by name because a structured binding cannot be
            // captured directly by every compiler. The page is read inside the action, while the
            // trigger below is still waiting for the window to close.
            whenModal(&guard, [&, button = button](QWidget *) {
                button->click();
                shownPage = control<QTabWidget>(*form, "PageControl1")->currentIndex();
            });
                control<QAction>(*form, "mwaction")->trigger();
            stillOpen = w.isVisible();
            QCOMPARE(shownPage, index);
            QVERIFY(!stillOpen);
        }

        // "Open data base" opens the file dialog above it; cancelling leaves it open on the same state.
        bool dialogShown = false, openAfterCancel = false;
        whenModal(&guard, [&](QWidget *) {
            // Queued before the click, because the click does not return while the file dialog is
            // open. The queued call then runs in the dialog's own event loop, notes that it is
            // visible and cancels it.
            QTimer::singleShot(0, [&] {
                dialogShown = fileDialog(*form, "OpenDialog1")->isVisible();
                fileDialog(*form, "OpenDialog1")->reject();
            });
            w.Button1->click();
            openAfterCancel = w.isVisible();
            // Cancelling leaves the management window open, so a page button is needed to close
            // it; otherwise the trigger below would wait until the watchdog steps in.
            w.Button2->click();
        });
        control<QAction>(*form, "mwaction")->trigger();
        QVERIFY(dialogShown);
        QVERIFY(openAfterCancel);
        QVERIFY(!form->dataOpened());
        QVERIFY(messages.isEmpty());
    }

    void exitFromTheManagementWindowSkipsTheWrite()
    {
        QObject guard;
        {
            auto form = start();
            // Both clicks change settings away from the stored defaults, so a write at the close
            // would be seen in the file.
            form->optionsWindow()->CheckBox2->click(); // legend hidden in this session
            form->optionsWindow()->CheckBox3->click();
            whenModal(&guard, [&](QWidget *) { form->managementWindow()->Button5->click(); });
                control<QAction>(*form, "mwaction")->trigger();
            QVERIFY(form->managementWindow()->ExitPressed);
            QVERIFY(!form->managementWindow()->isVisible());
            form->close(); // the main window's close does not store the session either
        }
        // These are the defaults stored by the first start. GraphLegend would be 0 and HT would be
        // 1 had the session been written.
        QCOMPARE(readIni().value("GraphLegend"), "1");
        QCOMPARE(readIni().value("HT"), "0");
        auto form = start();
        QVERIFY(control<Chart>(*form, "Chart1")->isLegendVisible() && !control<QToolBar>(*form, "ToolBar1")->isHidden());
    }

    void helpFollowsTheInterfaceLanguage()
    {
        auto form = start();
        // Built with fromLocalFile, which takes the spaces in the file names as they are.
        const QUrl eng = QUrl::fromLocalFile(appDir + "/Help/Eng/QUARLEN system help eng.htm");
        const QUrl rus = QUrl::fromLocalFile(appDir + "/Help/Rus/QUARLEN system help rus.htm");
        control<QAction>(*form, "HelpAction")->trigger();
        // The button is clicked without its window being shown, which works for any enabled
        // button. The menu action and this button must ask for the same page.
        form->managementWindow()->Button7->click();
        QCOMPARE(opened, QList<QUrl>({eng, eng}));

        opened.clear();
        form->optionsWindow()->RadioButton4->click();
        control<QAction>(*form, "HelpAction")->trigger();
        form->managementWindow()->Button7->click();
        QCOMPARE(opened, QList<QUrl>({rus, rus}));

        // The language setting decides, not what a caption shows.
        opened.clear();
        // The two captions are set to English by hand while the setting stays Russian, so help
        // that judged by a caption would open the English page.
        control<QPushButton>(*form, "consGraph")->setText("Construct");
        form->managementWindow()->Button5->setText("Exit");
        control<QAction>(*form, "HelpAction")->trigger();
        form->managementWindow()->Button7->click();
        QCOMPARE(opened, QList<QUrl>({rus, rus}));

        opened.clear();
        form->optionsWindow()->RadioButton3->click();
        control<QAction>(*form, "HelpAction")->trigger();
        QCOMPARE(opened, QList<QUrl>({eng}));

        // A missing page: nothing, and no message.
        opened.clear();
        // The folder is a copy beside the test binary, which init makes again before the next
        // test.
        QVERIFY(QDir(appDir + "/Help").removeRecursively());
        control<QAction>(*form, "HelpAction")->trigger();
        form->managementWindow()->Button7->click();
        QVERIFY(opened.isEmpty());
        QVERIFY(messages.isEmpty());
    }

    void helpPagesAreComplete()
    {
        for (const QString &page : {QStringLiteral("/Help/Eng/QUARLEN system help eng.htm"),
                                    QStringLiteral("/Help/Rus/QUARLEN system help rus.htm")}) {
            QFile f(appDir + page);
            QVERIFY2(f.open(QIODevice::ReadOnly), qPrintable(page));
            const QString html = QString::fromUtf8(f.readAll());
            QVERIFY(html.contains("charset=utf-8", Qt::CaseInsensitive));
            // Every picture the page shows ships beside it.
            static const QRegularExpression img(QStringLiteral("<img[^>]*src=\"([^\"]+)\""));
            int pictures = 0;
            for (auto m = img.globalMatch(html); m.hasNext();) {
                // Addresses in the page may be percent-encoded, so they are decoded before the
                // file is looked up: "a%20b.png" becomes "a b.png". The name is then taken
                // relative to the folder of the page.
                const QString src = QUrl::fromPercentEncoding(m.next().captured(1).toUtf8());
                QVERIFY2(QFileInfo(QFileInfo(f).dir(), src).isFile(), qPrintable(src));
                ++pictures;
            }
            // The loop passes trivially when the pattern finds no picture at all, so a least
            // number is required as well.
            QVERIFY(pictures >= 6);
            for (const char *topic : {".qsdb", ".qsp", "F1", "Ctrl+O", "QUARLEN_converter", "Plotwright"})
                QVERIFY2(html.contains(QLatin1String(topic)), topic);
        }
    }

    void companionsStartDetached()
    {
        auto form = start();
        const QString marker = home->filePath("started");
        // A started program inherits the environment, which is how the script learns where to
        // write without being given an argument.
        qputenv("QUARLEN_TEST_MARKER", marker.toLocal8Bit());
        auto *converter = form->findChild<QAction *>("Converter1");
        auto *plotwright = form->findChild<QAction *>("Plotwright1");
        QVERIFY(converter && plotwright);

        // Missing programs: nothing happens and nothing is said.
        converter->trigger();
        plotwright->trigger();
        // The start is detached and reports nothing back, so some time has to pass before the
        // missing marker means that nothing ran.
        QTest::qWait(100);
        QVERIFY(!QFile::exists(marker));

        for (QAction *a : {converter, plotwright}) {
            const QString program = a == converter ? "QUARLEN_converter" : "Plotwright";
            writeCompanion(program);
            // Removes the marker of the program tested before, so the content found next comes
            // from this one.
            QFile::remove(marker);
            a->trigger();
            // Empty as long as the marker is missing or not yet written, which makes the
            // comparison below try again. Trimming removes the line end added by echo.
            auto content = [&marker] {
                QFile m(marker);
                return m.open(QIODevice::ReadOnly) ? m.readAll().trimmed() : QByteArray();
            };
            // Started without arguments.
            QTRY_COMPARE_WITH_TIMEOUT(content(), (program + " 0").toUtf8(), 5000);
        }
        QVERIFY(messages.isEmpty());
    }
};

QTEST_MAIN(OptionsTest)
#include "options_test.moc"
