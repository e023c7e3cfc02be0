// The column scan shared by freehand drawing and digitizing: one value per pixel column, the height
// above the bottom edge of the topmost pixel of one exact colour.
#pragma once

#include <QImage>
#include <QStringList>
#include <QtGui/qrgb.h>
#include <optional>

// For each pixel column x from 0 to width - 1, left to right: y is the topmost row whose pixel has
// exactly the red, green and blue of `color` (alpha is not compared); the line (height - y) is
// appended. A column without such a pixel adds nothing; with no colour nothing matches. width and
// height are clamped to the image.
void appendTopmostHeights(const QImage &image, std::optional<QRgb> color, int width, int height,
                          QStringList &lines);
