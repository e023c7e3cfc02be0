// Where the suite's windows stand when they appear.
#pragma once

class QWidget;

// Moves a top-level window to the middle of the available area (without panels and docks) of the
// screen it is on, or of the primary screen.
void centreOnScreen(QWidget *window);
// Moves a window to the middle of another one that is on screen; on the screen's middle otherwise.
void centreOn(QWidget *window, const QWidget *other);
