// What the main window and the drawing coordinator know of a chart page: it can end its drawing, its
// Construct follows whether any page is drawing, it lays itself out for the size of the page control,
// and it names the chart that Print and Save as a picture take.
#pragma once

#include "Curve.h"
#include "PageControls.h"

#include <QString>
#include <QStringList>
#include <QWidget>

class Chart;
class TextTable;

class ChartPage : public QWidget {
    Q_OBJECT
public:
    explicit ChartPage(const QString &name, QWidget *parent = nullptr);

    // Ends a running or paused drawing as the page's Abort does.
    virtual void abortDrawing() = 0;
    // Whether a page is drawing (busy) or none is (idle); the page's Construct is usable only when idle.
    virtual void setDrawingBusy(bool busy) = 0;
    // A table or a project was opened: the page's Construct becomes usable.
    virtual void tableOpened() = 0;
    // Lays the page's charts and panels out for a page of `size`.
    virtual void layOut(QSize size) = 0;
    // The chart Print and Save as a picture take, or nullptr for a page that offers none.
    virtual Chart *pictureChart() const { return nullptr; }
    // What the picture's file name gets after the name the user chose.
    virtual QString pictureSuffix() const { return {}; }

signals:
    // A setting changed what the page shows beside its charts: the pages are to be laid out again.
    void layoutWanted();

protected:
    // The least width a chart keeps beside the controls of its page.
    static constexpr int LeastChartWidth = 240;
    // The page holds every control whole at `least` and above: it is the page's minimum size, which
    // the window's minimum follows. Called by layOut once the controls are fitted to their captions.
    void keepWholeAt(QSize least) { setMinimumSize(least); }
    // The bottom of the lowest control shown in `container`, in its coordinates.
    static int lowestBottom(const QWidget *container);

    // Reads column `index` of `table` and smooths it by `choice` into `curve` (the page's own, whose
    // arrays are filled in place). A column that cannot be read or smoothed is refused with a message
    // to the user and `curve` as it was, and the refusal is returned; otherwise the column's values.
    // What the user is to know of a column read (missing values left out, values below its end) is
    // added to `notes` when given, for the page to tell with its other columns' (tellNotes), or told
    // at once.
    Analysis::Outcome<Analysis::Column> readCurve(const TextTable &table, int index, Analysis::Smoothing choice,
                                                  Analysis::Curve &curve, QStringList *notes = nullptr);
    // Tells the notes of the columns read, if any, in one message.
    void tellNotes(const QStringList &notes);
};
