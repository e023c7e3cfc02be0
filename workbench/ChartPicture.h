// Pictures of a chart for files: BMP and PNG at the chart's on-screen size, SVG and PDF as vector
// drawings of the same size. A picture file appears whole or not at all.
#pragma once

#include <QString>
#include <QStringList>

class QCustomPlot;

namespace ChartPicture {

enum class Format { Bmp, Png, Svg, Pdf };

// The save dialog's filters, in the order of Format; the first is the bitmap filter.
QStringList nameFilters();

// Where a picture goes: the name the dialog returned, the filter chosen in it, and the page's
// suffix to put after the name ("-Phase portait"). A typed extension chooses the format, else the
// filter does. A typed ".png", ".svg" or ".pdf" stays the file's extension, the suffix going before
// it; a bitmap's suffix and ".bmp" follow the name as it stands ("run.bmp" gives "run.bmp.bmp", as
// bitmaps always have), and so does the extension of a format the filter chose.
struct Target {
    QString path;
    Format format = Format::Bmp;
};
Target target(const QString &chosen, const QString &selectedFilter, const QString &suffix);

// Writes the chart to `path` in `format`; false with a sentence for the user in `error`.
bool save(QCustomPlot &chart, const QString &path, Format format, QString *error);

} // namespace ChartPicture
