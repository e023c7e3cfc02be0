// Pieces the tabs of Plotwright build their tool bars from.
#pragma once

#include <QString>

class QToolBar;
class QToolButton;
class QWidget;

// A tool bar 38 pixels high at the top of a tab, with buttons 39 x 38 showing 32 x 32 pictures.
QToolBar *makeToolBar(QWidget *page, const QString &name);
QToolButton *makeToolButton(QToolBar *bar, const QString &name, const QString &hint, const QString &icon);
