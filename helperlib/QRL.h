// The numeric and text helpers shared by the workbench and the converter (libQRL.so).
#pragma once

#include <QString>
#include <cstdint>

#if defined(QRL_BUILDING)
#define QRL_EXPORT __attribute__((visibility("default")))
#else
#define QRL_EXPORT
#endif

// Blanks are space, tab, no-break space (U+00A0) and narrow no-break space (U+202F).
QRL_EXPORT QString ProbelDel(const QString &text);
// Every decimal point becomes a comma; a text without a point is returned unchanged.
QRL_EXPORT QString TchkVZpt(const QString &text);

// The largest absolute value among the first n elements (0 for n = 0).
QRL_EXPORT double Maxa(const double *values, std::uint16_t n);
// The largest / smallest of the first n elements (0 for n = 0).
QRL_EXPORT double Maxm(const double *values, std::uint16_t n);
QRL_EXPORT double Mina(const double *values, std::uint16_t n);
// values[index] / scale; 0 when the scale is 0 (a flat line).
QRL_EXPORT double Normir(const double *values, std::uint16_t index, double scale);
// values[index] placed in -1 .. 1 between min and max; 0 when max = min.
QRL_EXPORT double NormirMM(const double *values, std::uint16_t index, double max, double min);
