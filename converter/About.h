// The About box: one picture on a transparent background; a click on it closes the box.
#pragma once

#include <QDialog>
#include <QLabel>

class TAboutImage : public QLabel {
    Q_OBJECT
public:
    using QLabel::QLabel;
signals:
    void clicked();

protected:
    void mousePressEvent(QMouseEvent *event) override;
};

class AboutWindow : public QDialog {
    Q_OBJECT
public:
    explicit AboutWindow(QWidget *parent = nullptr);

    TAboutImage *Image1;

public slots:
    void Image1Click();

protected:
    void showEvent(QShowEvent *event) override;
};
