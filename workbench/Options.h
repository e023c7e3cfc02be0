// The Options window.
#pragma once

#include <QDialog>

class QGroupBox;
class QRadioButton;

class TForm4 : public QDialog {
    Q_OBJECT
public:
    explicit TForm4(QWidget *parent = nullptr);

    // "Language": disabled while a curve is being built.
    QGroupBox *GroupBox3 = nullptr;
    QRadioButton *RadioButton3 = nullptr, *RadioButton4 = nullptr;
};
