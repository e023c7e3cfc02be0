// The picture digitizer: the bytes read as a picture the way the Digitizing tab opens one
// (QImageReader, contents decide the format, no automatic rotation), converted as the tab converts
// it, then the column scan for one colour taken from the picture. Checks: no crash or hang; the scan
// gives exactly what a plain column-by-column search gives (one value per column that holds the
// colour, the height above the bottom edge of its topmost pixel of that colour), also for widths and
// heights beyond the picture, which are clamped, for smaller ones and for the picture in the format
// it was decoded to.
#include "FuzzSupport.h"

#include "Scan.h"

#include <QBuffer>
#include <QImageReader>

namespace {

// Pictures above this many pixels are left out: decoding them costs more than a run allows.
constexpr qint64 MaxPixels = 1 << 21;

QStringList reference(const QImage &given, QRgb color, int width, int height)
{
    // A picture with a colour table shows an index the table lacks as its conversion paints it (a
    // one-entry table of a two-colour picture gets white for index 1), where QImage::pixel gives 0; the
    // user picks, and the scan looks for, what the picture shows.
    const QImage image = given.colorCount() > 0 ? given.convertToFormat(QImage::Format_ARGB32) : given;
    QStringList lines;
    width = qBound(0, width, image.width());
    height = qBound(0, height, image.height());
    for (int x = 0; x < width; ++x)
        for (int y = 0; y < height; ++y)
            if ((image.pixel(x, y) & RGB_MASK) == (color & RGB_MASK)) {
                lines << QString::number(height - y);
                break;
            }
    return lines;
}

void compare(const QImage &picture, std::optional<QRgb> color, int width, int height)
{
    QStringList lines{QStringLiteral("name.txt")};
    appendTopmostHeights(picture, color, width, height, lines);
    FUZZ_CHECK(!lines.isEmpty() && lines.first() == QLatin1String("name.txt"),
               "the scan changed earlier lines");
    lines.removeFirst();
    const QStringList wanted = color ? reference(picture, *color, width, height) : QStringList();
    FUZZ_CHECK(lines == wanted, QStringLiteral("%1 x %2 picture scanned as %3 x %4: %5 values, %6 expected")
                                    .arg(picture.width())
                                    .arg(picture.height())
                                    .arg(width)
                                    .arg(height)
                                    .arg(lines.size())
                                    .arg(wanted.size()));
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    Fuzz::ensureApplication();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    QByteArray bytes = Fuzz::bytesOf(data, size);
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    reader.setAutoTransform(false);
    const QSize declared = reader.size();
    if (declared.isValid() && qint64(declared.width()) * declared.height() > MaxPixels)
        return 0;
    const QImage decoded = reader.read();
    if (decoded.isNull() || qint64(decoded.width()) * decoded.height() > MaxPixels)
        return 0;
    const QImage picture =
        decoded.convertToFormat(decoded.hasAlphaChannel() ? QImage::Format_ARGB32 : QImage::Format_RGB32);

    // The colour the user clicks: a pixel chosen by the input's last bytes, or none at all.
    const std::size_t pick = size >= 2 ? std::size_t(data[size - 1]) << 8 | data[size - 2] : 0;
    const int x = int(pick % std::size_t(picture.width()));
    const int y = int(pick / std::size_t(picture.width()) % std::size_t(picture.height()));
    const std::optional<QRgb> color =
        (pick & 0xFF) == 0xFF ? std::nullopt : std::optional<QRgb>(picture.pixel(x, y));

    compare(picture, color, picture.width(), picture.height());
    compare(picture, color, picture.width() + 3, picture.height() + 5);
    compare(picture, color, picture.width() / 2, (picture.height() + 1) / 2);
    // The scan converts any other format itself (the freehand drawing's canvas is one).
    compare(decoded, color, decoded.width(), decoded.height());
    return 0;
}
