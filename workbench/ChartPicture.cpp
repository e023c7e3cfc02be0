/*
 * Turns a chart into a picture file in two steps. A caller shows nameFilters() in a save dialog
 * and passes the dialog's answer to target(), which settles the path and format that save() then
 * needs. save() wraps the drawing for that format in a callback, and writeWhole() runs it on a
 * temporary file. Errors travel as sentences: an empty string means success, and the first
 * non-empty one stops the file from being put in place.
 */
#include "ChartPicture.h"

#include <QFileInfo>
#include <QPageLayout>
#include <QPageSize>
#include <QPdfWriter>
#include <QPixmap>
#include <QSaveFile>
#include <QSvgGenerator>
#include <functional>
#include <qcustomplot.h>

namespace ChartPicture {

namespace {

struct FormatDesign {
    Format format;
    const char *filter, *extension;
};
// Listed in the order of Format, since the dialog's filters are built from it; the first entry is
// also the fallback for an unknown filter.
const FormatDesign Formats[] = {
    {Format::Bmp, "bitmap file(*.bmp)", "bmp"},
    {Format::Png, "PNG picture(*.png)", "png"},
    {Format::Svg, "SVG drawing(*.svg)", "svg"},
    {Format::Pdf, "PDF document(*.pdf)", "pdf"},
};

// Writes through a temporary file that replaces `path` only once everything is written.
bool writeWhole(const QString &path, const std::function<QString(QIODevice &)> &write, QString *error)
{
    QSaveFile file(path);
    QString why;
    if (!file.open(QIODevice::WriteOnly)) {
        why = file.errorString();
    } else {
        why = write(file);
        // A drawing callback can succeed while the device has failed, on a full disk for example,
        // so the file's own error is checked before committing.
        if (why.isEmpty() && file.error() != QFileDevice::NoError)
            why = file.errorString();
        if (!why.isEmpty())
            file.cancelWriting();
        else if (!file.commit())
            why = file.errorString();
    }
    if (!why.isEmpty() && error)
        *error = QStringLiteral("The chart could not be saved as \"%1\": %2").arg(path, why);
    return why.isEmpty();
}

// Paints the chart at its on-screen size as vector graphics on a painter that has begun.
QString paintVector(QCustomPlot &chart, QCPPainter &painter)
{
    if (!painter.isActive())
        return QStringLiteral("the drawing could not be started.");
    // setMode adds a flag to those already set, so both modes hold after these two calls.
    painter.setMode(QCPPainter::pmVectorized);
    painter.setMode(QCPPainter::pmNoCaching);
    // Lets drawing code count in chart pixels whatever the device's resolution is: the chart's
    // width and height are stretched over the whole page.
    painter.setWindow(0, 0, chart.width(), chart.height());
    chart.toPainter(&painter, chart.width(), chart.height());
    // Ending the painter here finishes the document while its device is still open, before
    // writeWhole looks for errors.
    painter.end();
    return {};
}

} // namespace

QStringList nameFilters()
{
    QStringList out;
    for (const FormatDesign &f : Formats)
        out << QString::fromLatin1(f.filter);
    return out;
}

Target target(const QString &chosen, const QString &selectedFilter, const QString &suffix)
{
    // Only the part after the last dot counts: "run.v2.png" gives "png", and a name without a dot
    // gives an empty string that matches no format.
    const QString typed = QFileInfo(chosen).suffix();
    const FormatDesign *chosenFormat = &Formats[0];
    for (const FormatDesign &f : Formats)
        if (selectedFilter == QLatin1String(f.filter))
            chosenFormat = &f;
    for (const FormatDesign &f : Formats) {
        if (typed.compare(QLatin1String(f.extension), Qt::CaseInsensitive) != 0)
            continue;
        // With the suffix "-A", "run.PNG" loses its 4 last characters and becomes "run-A.PNG",
        // keeping the case as typed. A typed "bmp" only sets the format, overriding the filter,
        // and falls through to the return below: "run.bmp-A.bmp".
        if (f.format != Format::Bmp)
            return {chosen.chopped(typed.size() + 1) + suffix + u'.' + typed, f.format};
        chosenFormat = &f;
    }
    return {chosen + suffix + u'.' + QLatin1String(chosenFormat->extension), chosenFormat->format};
}

bool save(QCustomPlot &chart, const QString &path, Format format, QString *error)
{
    const QSize size = chart.size();
    switch (format) {
    case Format::Bmp:
    case Format::Png:
        return writeWhole(
            path,
            [&](QIODevice &out) {
                // Scale 1.0 makes one picture pixel for each chart pixel.
                const QPixmap picture = chart.toPixmap(size.width(), size.height(), 1.0);
                if (picture.isNull())
                    return QStringLiteral("the picture could not be made.");
                // The format is named because a bare device has no file name to infer it from.
                if (!picture.save(&out, format == Format::Bmp ? "BMP" : "PNG"))
                    return QStringLiteral("writing the picture failed.");
                return QString();
            },
            error);
    case Format::Svg:
        return writeWhole(
            path,
            [&](QIODevice &out) {
                QSvgGenerator svg;
                svg.setOutputDevice(&out);
                svg.setSize(size);
                // The view box equals the size, so one drawing unit is one chart pixel.
                svg.setViewBox(QRect(QPoint(0, 0), size));
                svg.setTitle(chart.objectName());
                // Fonts are sized in points: at the screen's resolution they take as many pixels as
                // on screen.
                svg.setResolution(chart.logicalDpiX());
                QCPPainter painter(&svg);
                return paintVector(chart, painter);
            },
            error);
    case Format::Pdf:
        return writeWhole(
            path,
            [&](QIODevice &out) {
                // One page of the chart's size, a pixel to a point, without margins.
                QPdfWriter pdf(&out);
                pdf.setTitle(chart.objectName());
                pdf.setCreator(QStringLiteral("QUARLEN system"));
                // The page keeps a point to a pixel; at the screen's resolution the fonts, sized in
                // points, take as many pixels of the chart as on screen.
                pdf.setResolution(chart.logicalDpiX());
                // ExactMatch keeps the page from snapping to a standard paper size of nearly the
                // same measure; a chart of 800 by 600 pixels gets a page of 800 by 600 points. The
                // layout has to be set before the painter starts the first page.
                pdf.setPageLayout(QPageLayout(QPageSize(QSizeF(size), QPageSize::Point, QString(), QPageSize::ExactMatch),
                                              QPageLayout::Portrait, QMarginsF(0, 0, 0, 0), QPageLayout::Point,
                                              QMarginsF(0, 0, 0, 0)));
                QCPPainter painter(&pdf);
                return paintVector(chart, painter);
            },
            error);
    }
    return false;
}

} // namespace ChartPicture
