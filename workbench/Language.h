// Interface language files: "Languages/Eng.ln" and "Languages/Rus.ln" beside the program, one text a
// line, used by line number (0 .. 54). Loading one replaces the captions, hints and titles of the main
// window, the Options window, the management window and the About box.
#pragma once

#include <QString>
#include <QStringList>
#include <optional>

class TForm1;
class TForm4;
class TForm5;
class TAboutBox;

namespace Language {

// Lines a language file must hold; further lines are ignored.
constexpr int LineCount = 55;

// The file for a language code ("Rus" or "Eng") beside the running program; empty for other codes.
QString filePath(const QString &lan);

// Reads the whole file for `lan`. nullopt with a message naming the file when the code is unknown,
// the file is missing or unreadable, or it holds fewer than LineCount lines.
std::optional<QStringList> read(const QString &lan, QString *error);

// Applies lines 0 .. 54 to their controls and the copies of each. `management` and `about` may be null.
void apply(const QStringList &lines, TForm1 &main, TForm4 &options, TForm5 *management, TAboutBox *about);

} // namespace Language
