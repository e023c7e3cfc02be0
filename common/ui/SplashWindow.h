// The borderless picture every program shows while it starts, and the command-line option that
// skips it.
#pragma once

#include <QPixmap>
#include <QStringList>
#include <QWidget>

class QLabel;

class SplashWindow : public QWidget {
    Q_OBJECT
public:
    // A window of `size` showing `picture` at its top left corner in the label "Image1", centred on
    // the screen.
    SplashWindow(const QPixmap &picture, QSize size, QWidget *parent = nullptr);

    // Shows the window and paints it at once, before the program goes on with its start.
    void showNow();

    QLabel *Image1 = nullptr;
};

namespace Startup {

// The option that starts a program without its picture and its wait.
inline constexpr char NoSplashOption[] = "--no-splash";
// How long a program shows its picture before the main window, in milliseconds.
inline constexpr unsigned long SplashMilliseconds = 3000;

// Whether `arguments` (the program's name first) hold NoSplashOption.
bool splashSkipped(const QStringList &arguments);
// `arguments` without NoSplashOption, for the program's own reading of its command line.
QStringList withoutStartupOptions(QStringList arguments);

} // namespace Startup
