#include "CreationPage.h"

#include "Chart.h"
#include "FormulaEvaluator.h"
#include "FunctionSeries.h"
#include "Messages.h"
#include "SeriesFiles.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>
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

void CreationPage::Button1Click()
{
    if (m_constructing)
        return; // a construction is running; its own loop lets the window handle this click
    Chart1->clearSeries(0);
    Button3->setEnabled(false);
    m_constructing = true;
    m_stopConstruction = false;
    Button1->setEnabled(false);
    try {
        construct();
    } catch (const FormulaError &e) {
        Messages::error(this, e.message());
    } catch (const std::exception &e) {
        Messages::error(this, QString::fromLocal8Bit(e.what()));
    }
    m_constructing = false;
    Button1->setEnabled(true);
    if (Chart1->pointCount(0) > 0)
        Chart1->rescaleAxes();
    Chart1->replot();
}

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

void CreationPage::construct()
{
    Xkon = fieldNumber(Edit4);
    Xnach = fieldNumber(Edit3);
    if (Xnach > Xkon) {
        const QString t = Edit3->text();
        Edit3->setText(Edit4->text());
        Edit4->setText(t);
        std::swap(Xnach, Xkon);
    }
    Shag = fieldNumber(Edit5);
    const long double span = std::fabs(Xkon - Xnach);
    if (std::isinf(span))
        throw FormulaError(MathError::Overflow);
    if (Shag > span || Shag < 0) {
        Messages::show(this, Messages::Kind::Warning, QStringLiteral("Неверный шаг"));
        return;
    }
    if (Shag == 0)
        throw FormulaError(span == 0 ? MathError::InvalidOperation : MathError::DivisionByZero);
    const long double steps = wholeSteps(span, Shag);
    if (steps + 1 > MaxPoints) {
        Messages::show(this, Messages::Kind::Warning,
                       QStringLiteral("The interval from %1 to %2 with step %3 gives %4 points; at most %5 points "
                                      "can be constructed. Choose a larger step or a shorter interval.")
                           .arg(formatNumber(Xnach), formatNumber(Xkon), formatNumber(Shag), formatNumber(steps + 1),
                                formatNumber(MaxPoints)));
        return;
    }
    const int n = int(steps);
    Xmas.assign(std::size_t(n) + 1, 0);
    Ymas.assign(std::size_t(n) + 1, 0);
    Gauge1->setMaximum(qMax(n, 1));
    Gauge1->setValue(0);

    // A long formula or many points take a while: every few hundredths of a second the progress is shown
    // and the window handles what has come in (a Clear or closing the window stops the construction).
    constexpr qint64 YieldEveryMs = 40;
    QElapsedTimer sinceYield;
    sinceYield.start();
    const QString prepared = Podgotovka(PointsToCommas(Edit2->text()));
    for (int i = 0; i <= n; ++i) {
        Xmas[std::size_t(i)] = static_cast<long double>(i) * Shag + Xnach;
        Ymas[std::size_t(i)] = Znachenie(prepared, Xmas[std::size_t(i)]);
        Chart1->addPoint(0, double(Xmas[std::size_t(i)]), double(Ymas[std::size_t(i)]));
        if (sinceYield.elapsed() >= YieldEveryMs && i < n) {
            Gauge1->setValue(i);
            QCoreApplication::processEvents();
            sinceYield.restart();
            if (m_stopConstruction)
                return;
        }
    }
    Gauge1->setValue(n);
    Button3->setEnabled(true);
}

void CreationPage::Button2Click()
{
    m_stopConstruction = true;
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

