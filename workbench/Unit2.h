// The splash window shown while the workbench starts.
#pragma once

#include <QWidget>

class QLabel;

class TForm2 : public QWidget {
    Q_OBJECT
public:
    explicit TForm2(QWidget *parent = nullptr);
    QLabel *Image1 = nullptr;
};
