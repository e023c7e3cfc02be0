// The splash window of Plotwright: one borderless picture, centred on the desktop.
#pragma once

#include <QWidget>

class QLabel;

class TForm2 : public QWidget {
    Q_OBJECT
public:
    explicit TForm2(QWidget *parent = nullptr);
    QLabel *Image1;
};

// Makes the compiled-in pictures (":/graphmaker/...") available; every window calls it first.
void initGraphmakerResources();

// Moves a top-level window to the middle of the desktop's available area.
void centreOnDesktop(QWidget *window);
