// Tab "Creation": a function y = f(x), given as a formula, plotted over an interval with a fixed step
// and saved as a series of its y values.
#pragma once

#include <QWidget>
#include <vector>

class Chart;
class QCPGraph;
class QFileDialog;
class QGroupBox;
class QLineEdit;
class QProgressBar;
class QPushButton;
class SeriesFiles;

class CreationPage : public QWidget {
    Q_OBJECT
public:
    // A construction of more points than this is refused before anything is computed.
    static constexpr long MaxPoints = 1000000;

    // `saveDialog` is the window's "Save as..." dialog.
    CreationPage(SeriesFiles &files, QFileDialog *saveDialog, QWidget *parent = nullptr);

    QGroupBox *GroupBox1;
    QLineEdit *Edit2, *Edit3, *Edit4, *Edit5;
    QProgressBar *Gauge1;
    QPushButton *Button1, *Button2, *Button3;
    Chart *Chart1;
    QCPGraph *Series1;
    // The last construction: interval start, end and step, and its points.
    long double Xnach = 0, Xkon = 0, Shag = 0;
    std::vector<long double> Xmas, Ymas;

    // "Construct".
    void Button1Click();
    // "Clear": the chart emptied (the last construction's points are kept); a construction that runs
    // stops.
    void Button2Click();
    // "Save as...": the formula as the title line, then the last construction's y values.
    void Button3Click();
    // The window closes: a construction that runs stops.
    void stopConstruction() { m_stopConstruction = true; }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    SeriesFiles &m_files;
    QFileDialog *m_saveDialog;
    bool m_constructing = false;     // a construction is running
    bool m_stopConstruction = false; // set by Clear or closing the window while it runs

    void construct();
};
