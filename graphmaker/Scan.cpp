/*
 * Reduces a picture to one height per matching pixel column in a single pass that stops once no
 * column is left open.
 */
#include "Scan.h"

#include <vector>

void appendTopmostHeights(const QImage &image, std::optional<QRgb> color, int width, int height,
                          QStringList &lines)
{
    width = qBound(0, width, image.width());
    height = qBound(0, height, image.height());
    if (!color || width == 0 || height == 0)
        return;
    // Both formats hold one QRgb per pixel, which the row cast below relies on; any other picture
    // is converted first.
    const QImage rgb = image.format() == QImage::Format_RGB32 || image.format() == QImage::Format_ARGB32
                           ? image
                           : image.convertToFormat(QImage::Format_ARGB32);
    const QRgb wanted = *color & RGB_MASK;
    // Row by row from the top, so the picture is read in memory order; a column is settled by its
    // first match.
    std::vector<int> top(std::size_t(width), -1);
    int open = width;
    for (int y = 0; y < height && open > 0; ++y) {
        const QRgb *row = reinterpret_cast<const QRgb *>(rgb.constScanLine(y));
        for (int x = 0; x < width; ++x) {
            if (top[std::size_t(x)] < 0 && (row[x] & RGB_MASK) == wanted) {
                top[std::size_t(x)] = y;
                --open;
            }
        }
    }
    // With height 100, a match in row 0 gives 100 and one in the bottom row 99 gives 1.
    for (int x = 0; x < width; ++x)
        if (top[std::size_t(x)] >= 0)
            lines << QString::number(height - top[std::size_t(x)]);
}
