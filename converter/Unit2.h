// The splash window shown while the converter starts.
#pragma once

#include <QWidget>

class QLabel;

// Registers the pictures built into the program (the windows live in a static library).
void initConverterResources();

class TForm2 : public QWidget {
    Q_OBJECT
public:
    explicit TForm2(QWidget *parent = nullptr);

    QLabel *Image1;
};
