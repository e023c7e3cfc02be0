// Tab "Creation": a function y = f(x), given as a formula, plotted over an interval with a fixed step
// and saved as a series of its y values.
//
// "Construct" computes the series on a worker thread (computeSeries, FunctionSeries.h) and waits for
// it half a second; a construction that takes longer shows its progress in Gauge1 and a Cancel button
// while the window goes on working. The chart, the points and "Save as..." change only when a
// construction has computed every point: an error (named with the x where it arose), a Cancel or a
// refused field leaves them as they were.
#pragma once

#include <QWidget>
#include <memory>
#include <vector>

class Chart;
class QCPGraph;
class QFileDialog;
class QGroupBox;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QTimer;
class SeriesFiles;

class CreationPage : public QWidget {
    Q_OBJECT
public:
    // A construction of more points than this is refused before anything is computed.
    static constexpr long MaxPoints = 1000000;
    // A construction that has not ended after this long shows its progress and Cancel.
    static constexpr int WaitMilliseconds = 500;

    // `saveDialog` is the window's "Save as..." dialog.
    CreationPage(SeriesFiles &files, QFileDialog *saveDialog, QWidget *parent = nullptr);
    ~CreationPage() override;

    QGroupBox *GroupBox1;
    QLineEdit *Edit2, *Edit3, *Edit4, *Edit5;
    QProgressBar *Gauge1;
    QPushButton *Button1, *Button2, *Button3, *CancelButton;
    Chart *Chart1;
    QCPGraph *Series1;
    // The points of the last complete construction.
    std::vector<long double> Xmas, Ymas;

    // "Construct".
    void Button1Click();
    // "Clear": the chart emptied (the last construction's points are kept); a construction that runs
    // is stopped.
    void Button2Click();
    // "Save as...": the formula as the title line, then the last construction's y values.
    void Button3Click();
    // "Cancel": a running construction stops and changes nothing.
    void CancelButtonClick();

    bool isConstructing() const { return m_job != nullptr; }
    // A running construction is stopped and its end awaited (the window closes).
    void stopConstruction();

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    struct Job;

    SeriesFiles &m_files;
    QFileDialog *m_saveDialog;
    std::unique_ptr<Job> m_job;  // the running construction
    QTimer *m_progressTimer;     // shows its progress and sees it end
    QString m_acceptedFormula;   // the formula field's last text within the evaluator's limit

    std::unique_ptr<Job> prepareConstruction();
    void showProgress();
    void finishConstruction();
    void formulaEdited(const QString &text);
};
