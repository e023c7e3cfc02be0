// The workbench's pictures, drawn when first needed: the splash and About pictures and the icons of
// the tool bar and menus.
#pragma once

#include <QIcon>
#include <QPixmap>
#include <QString>

namespace Artwork {

// A banner of the given size with a phase portrait, a schedule curve, the title and a line below it.
QPixmap banner(QSize size, const QString &title, const QString &subtitle);

// Icons by name: "open", "project", "save", "picture", "print", "exit", "undo", "redo", "options",
// "management", "help", "about", "app".
QIcon icon(const QString &name);

} // namespace Artwork
