#include "CreationPage.h"

#include "Chart.h"
#include "FormulaEvaluator.h"
#include "FunctionSeries.h"
#include "Messages.h"
#include "SeriesFiles.h"

#include <QDeadlineTimer>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalBlocker>
#include <QThread>
#include <QTimer>
#include <QVBoxLayout>
#include <atomic>
#include <cmath>

CreationPage::CreationPage(SeriesFiles &files, QFileDialog *saveDialog, QWidget *parent)
    : QWidget(parent), m_files(files), m_saveDialog(saveDialog)
{
    setObjectName(QStringLiteral("TabSheet3"));
    GroupBox1 = new QGroupBox(QStringLiteral("Graph"), this);
    GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
    GroupBox1->setGeometry(3, 3, 143, 236);
    auto *box = new QVBoxLayout(GroupBox1);
    box->setContentsMargins(6, 4, 6, 6);
    box->setSpacing(2);
    auto field = [&](QLineEdit *&edit, const QString &name, const QString &label, const QString &text) {
        auto *l = new QLabel(label, GroupBox1);
        edit = new QLineEdit(text, GroupBox1);
        edit->setObjectName(name);
        l->setBuddy(edit);
        box->addWidget(l);
        box->addWidget(edit);
    };
    field(Edit2, QStringLiteral("Edit2"), QStringLiteral("Function"), QStringLiteral("x^2"));
    field(Edit3, QStringLiteral("Edit3"), QStringLiteral("Interval"), QStringLiteral("-10"));
    field(Edit4, QStringLiteral("Edit4"), QStringLiteral("to"), QStringLiteral("10"));
    field(Edit5, QStringLiteral("Edit5"), QStringLiteral("Step"), QStringLiteral("1"));
    Gauge1 = new QProgressBar(GroupBox1);
    Gauge1->setObjectName(QStringLiteral("Gauge1"));
    Gauge1->setRange(0, 100);
    Gauge1->setValue(0);
    Gauge1->setTextVisible(false);
    Gauge1->setFixedHeight(16);
    box->addSpacing(6);
    box->addWidget(Gauge1);
    box->addStretch(1);

    Button1 = new QPushButton(QStringLiteral("Construct"), this);
    Button1->setObjectName(QStringLiteral("Button1"));
    Button1->setGeometry(3, 244, 70, 28);
    Button2 = new QPushButton(QStringLiteral("Clear"), this);
    Button2->setObjectName(QStringLiteral("Button2"));
    Button2->setGeometry(76, 244, 70, 28);
    Button3 = new QPushButton(QStringLiteral("Save as..."), this);
    Button3->setObjectName(QStringLiteral("Button3"));
    Button3->setGeometry(3, 276, 70, 28);
    Button3->setEnabled(false);
    CancelButton = new QPushButton(QStringLiteral("Cancel"), this);
    CancelButton->setObjectName(QStringLiteral("CancelButton"));
    CancelButton->setGeometry(76, 276, 70, 28);
    CancelButton->hide();
    connect(CancelButton, &QPushButton::clicked, this, &CreationPage::CancelButtonClick);
    m_progressTimer = new QTimer(this);
    m_progressTimer->setInterval(50);
    connect(m_progressTimer, &QTimer::timeout, this, &CreationPage::showProgress);
    // The field takes a formula as long as the evaluator takes; a longer text (pasted) is refused at
    // once with a message, and the formula stays as it was.
    Edit2->setMaxLength(MaxFormulaInput + 1);
    m_acceptedFormula = Edit2->text();
    connect(Edit2, &QLineEdit::textChanged, this, &CreationPage::formulaEdited);
    connect(Button1, &QPushButton::clicked, this, &CreationPage::Button1Click);
    connect(Button2, &QPushButton::clicked, this, &CreationPage::Button2Click);
    connect(Button3, &QPushButton::clicked, this, &CreationPage::Button3Click);

    Chart1 = new Chart(QStringLiteral("Chart1"), this);
    Chart1->setGeometry(152, 3, 600, 400);
    Chart1->setLegendVisible(false);
    Chart1->addSeries(Qt::red);
    Series1 = qobject_cast<QCPGraph *>(Chart1->series(0));
    Series1->setObjectName(QStringLiteral("Series1"));
    Series1->setScatterStyle(QCPScatterStyle::ssNone);
    Series1->setLineStyle(QCPGraph::lsLine);
    Chart1->xAxis->setTickLabels(true);
    Chart1->yAxis->setTickLabels(true);
    // Zoom with a dotted rubber band; the chart component brings its undo and middle-button panning.
    Chart1->setSelectionRectMode(QCP::srmZoom);
    Chart1->selectionRect()->setPen(QPen(Qt::black, 1, Qt::DotLine));
    Chart1->selectionRect()->setBrush(Qt::NoBrush);
    Chart1->setBottomRange(-10, 10);
    Chart1->setLeftRange(0, 100);
}

void CreationPage::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // The chart fills the tab right of the 152 pixels of the fields and buttons.
    Chart1->setGeometry(152, 3, qMax(0, width() - 152), qMax(0, height() - 6));
}

CreationPage::~CreationPage() { stopConstruction(); }

void CreationPage::formulaEdited(const QString &text)
{
    if (text.size() <= MaxFormulaInput) {
        m_acceptedFormula = text;
        return;
    }
    {
        const QSignalBlocker blocker(Edit2);
        Edit2->setText(m_acceptedFormula);
    }
    Messages::error(this, QStringLiteral("The text is longer than %1 characters, the most a formula may have; "
                                         "the formula was left as it was.")
                              .arg(MaxFormulaInput));
}

// A construction: what it computes, its progress and its outcome, shared with the worker thread only
// through the atomics and the outcome, which the thread writes before it ends.
struct CreationPage::Job {
    long double start = 0, end = 0, step = 0;
    std::size_t count = 0;
    QString prepared;
    std::atomic<bool> cancel{false};
    std::atomic<std::size_t> done{0};
    SeriesOutcome outcome;
    std::unique_ptr<QThread> thread;
    // What Cancel or an error gives back.
    bool saveWasEnabled = false;
    int gaugeMaximum = 0, gaugeValue = 0;
};

namespace {

// The number in a field, which takes the decimal comma and the decimal point alike (a point has no other
// meaning there); the conversion error names the field's text as the user wrote it.
long double fieldNumber(const QLineEdit *edit)
{
    try {
        return parseNumber(PointsToCommas(edit->text()));
    } catch (const FormulaError &) {
        throw FormulaError(MathError::notAValue(edit->text()));
    }
}

} // namespace

void CreationPage::Button1Click()
{
    if (m_job)
        return; // one construction at a time
    std::unique_ptr<Job> job;
    try {
        job = prepareConstruction();
    } catch (const FormulaError &e) {
        Messages::error(this, e.message());
    }
    if (!job)
        return;
    job->saveWasEnabled = Button3->isEnabled();
    job->gaugeMaximum = Gauge1->maximum();
    job->gaugeValue = Gauge1->value();
    Button1->setEnabled(false);
    Button3->setEnabled(false);
    Gauge1->setMaximum(int(qMax<std::size_t>(job->count - 1, 1)));
    Gauge1->setValue(0);
    Job *j = job.get();
    job->thread.reset(QThread::create([j] {
        try {
            j->outcome = computeSeries(j->prepared, j->start, j->step, j->count, j->cancel, j->done);
        } catch (const std::exception &e) { // nothing may leave the thread
            j->outcome.error = QString::fromLocal8Bit(e.what());
        }
    }));
    m_job = std::move(job);
    m_job->thread->start();
    if (m_job->thread->wait(QDeadlineTimer(WaitMilliseconds))) {
        finishConstruction();
        return;
    }
    CancelButton->show();
    m_progressTimer->start();
}

// Reads and checks the fields; a refusal shows its message and gives no job, an error in a field
// raises it.
std::unique_ptr<CreationPage::Job> CreationPage::prepareConstruction()
{
    auto job = std::make_unique<Job>();
    job->end = fieldNumber(Edit4);
    job->start = fieldNumber(Edit3);
    if (job->start > job->end) {
        const QString t = Edit3->text();
        Edit3->setText(Edit4->text());
        Edit4->setText(t);
        std::swap(job->start, job->end);
    }
    job->step = fieldNumber(Edit5);
    const long double span = std::fabs(job->end - job->start);
    if (std::isinf(span))
        throw FormulaError(MathError::Overflow);
    if (job->step > span || job->step < 0) {
        Messages::show(this, Messages::Kind::Warning, QStringLiteral("Неверный шаг"));
        return nullptr;
    }
    if (job->step == 0)
        throw FormulaError(span == 0 ? MathError::InvalidOperation : MathError::DivisionByZero);
    const long double steps = wholeSteps(span, job->step);
    if (steps + 1 > MaxPoints) {
        Messages::show(this, Messages::Kind::Warning,
                       QStringLiteral("The interval from %1 to %2 with step %3 gives %4 points; at most %5 points "
                                      "can be constructed. Choose a larger step or a shorter interval.")
                           .arg(formatNumber(job->start), formatNumber(job->end), formatNumber(job->step),
                                formatNumber(steps + 1), formatNumber(MaxPoints)));
        return nullptr;
    }
    job->count = std::size_t(steps) + 1;
    job->prepared = Podgotovka(PointsToCommas(Edit2->text()));
    return job;
}

void CreationPage::showProgress()
{
    if (!m_job)
        return;
    if (m_job->thread->isFinished()) {
        finishConstruction();
        return;
    }
    const std::size_t done = m_job->done.load(std::memory_order_relaxed);
    Gauge1->setValue(int(done > 0 ? done - 1 : 0));
}

void CreationPage::finishConstruction()
{
    const std::unique_ptr<Job> job = std::move(m_job);
    job->thread->wait();
    m_progressTimer->stop();
    CancelButton->hide();
    Button1->setEnabled(true);
    SeriesOutcome &outcome = job->outcome;
    if (job->cancel.load() || outcome.cancelled || !outcome.error.isEmpty()) {
        Button3->setEnabled(job->saveWasEnabled);
        Gauge1->setMaximum(job->gaugeMaximum);
        Gauge1->setValue(job->gaugeValue);
        if (!job->cancel.load() && !outcome.error.isEmpty())
            Messages::error(this, outcome.error);
        return;
    }
    Xmas = std::move(outcome.series.x);
    Ymas = std::move(outcome.series.y);
    QList<double> x(qsizetype(Xmas.size())), y(qsizetype(Ymas.size()));
    for (std::size_t i = 0; i < Xmas.size(); ++i) {
        x[qsizetype(i)] = double(Xmas[i]);
        y[qsizetype(i)] = double(Ymas[i]);
    }
    Chart1->setPoints(0, x, y);
    Chart1->rescaleAxes();
    Chart1->replot();
    Gauge1->setValue(Gauge1->maximum());
    Button3->setEnabled(true);
}

void CreationPage::CancelButtonClick()
{
    if (m_job)
        m_job->cancel = true;
}

void CreationPage::stopConstruction()
{
    if (!m_job)
        return;
    m_job->cancel = true;
    finishConstruction();
}

void CreationPage::Button2Click()
{
    if (m_job) {
        m_job->cancel = true;
        m_job->saveWasEnabled = false;
    }
    Chart1->clearSeries(0);
    Chart1->replot();
    Button3->setEnabled(false);
}

void CreationPage::Button3Click()
{
    const QString path = m_files.choose(m_saveDialog);
    if (path.isEmpty())
        return;
    QStringList lines;
    lines.reserve(qsizetype(Ymas.size()) + 1);
    lines << Edit2->text();
    for (long double y : Ymas)
        lines << formatNumber(y);
    if (m_files.write(path, lines))
        m_files.ready();
}

