// The About box: one picture; a click on it closes the box.
#pragma once

#include <QDialog>

class QLabel;

class AboutWindow : public QDialog {
    Q_OBJECT
public:
    explicit AboutWindow(QWidget *parent = nullptr);
    QLabel *Image1 = nullptr;
    void Image1Click() { close(); }

protected:
    void showEvent(QShowEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
};
