// The workbench's help: one HTML page per interface language beside the program, opened with the
// desktop's viewer by the Help action and the management window's help button.
#pragma once

#include <QString>
#include <functional>

class QUrl;
class QWidget;

namespace Help {

// The help page for an interface language: Russian for "Rus", English for any other.
QString pagePath(const QString &language);

// Opens the page with the desktop's default viewer; nothing happens when the file is missing.
// When no viewer takes it, a message over `parent` in the interface's language names the page's
// path, so that the user can open it by hand. Where the desktop's opener is a program (xdg-open),
// its exit status tells whether a viewer took the page: the message comes when it ends without one.
void open(const QString &language, QWidget *parent);

// The message for a page no viewer opened, in the interface's language.
QString notOpenedMessage(const QString &language, const QString &path);

// What opens a page in place of the desktop's opener; returns whether a viewer took the page. An
// empty opener restores the desktop's.
using Opener = std::function<bool(const QUrl &)>;
void setOpener(Opener opener);

} // namespace Help
