// Interface language files: "Languages/Eng.ln" and "Languages/Rus.ln" beside the program, one text a
// line, used by line number (0 .. 54, and 55 where a file holds it). Applying one sets the captions,
// hints and titles of the main window, the Options window, the management window and the About box:
// one table gives, for every line, the controls of each window (by objectName) that take its text.
#pragma once

#include <QString>
#include <QStringList>
#include <optional>

class QWidget;
class MainWindow;
class OptionsWindow;
class ManagementWindow;
class AboutWindow;

namespace Language {

// Lines a language file must hold (0 .. 54), and the lines after them that it may hold: line 55, the
// caption of the help (the Help menu's "QUARLEN system help" and the management window's help
// button). Further lines are ignored.
constexpr int LineCount = 55;
constexpr int OptionalLineCount = 1;
constexpr int HelpCaptionLine = LineCount;

// The file for a language code ("Rus" or "Eng") beside the running program; empty for other codes.
QString filePath(const QString &lan);

// Reads the file for `lan`: its first LineCount lines and the optional ones it holds. nullopt with a
// message naming the file when the code is unknown, the file is missing or unreadable, or it holds
// fewer than LineCount lines.
std::optional<QStringList> read(const QString &lan, QString *error);

// The windows whose texts a language file sets; a window not there yet is null and keeps its texts.
struct Windows {
    QWidget *main = nullptr;
    QWidget *options = nullptr;
    QWidget *management = nullptr;
    QWidget *about = nullptr;
};

// Gives every target of lines 0 .. 54, and of the optional lines `lines` holds, its line. A control
// of a window is one whose nearest dialog among its ancestors is that window (the windows a main
// window owns may sit in its tree).
void apply(const QStringList &lines, const Windows &windows);
void apply(const QStringList &lines, MainWindow &main, OptionsWindow &options, ManagementWindow *management, AboutWindow *about);

} // namespace Language
