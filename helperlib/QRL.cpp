/*
 * Plain stateless functions: two tidy number text, three scan an array for an extreme, and two
 * scale a single element by limits the caller passes in.
 */
#include "QRL.h"

#include <algorithm>
#include <cmath>

namespace {
bool isBlank(QChar c)
{
    const char16_t u = c.unicode();
    return u == u' ' || u == u'\t' || u == 0x00A0 || u == 0x202F;
}
} // namespace

QString ProbelDel(const QString &text)
{
    QString out;
    out.reserve(text.size());
    for (QChar c : text)
        if (!isBlank(c))
            out.append(c);
    return out;
}

QString TchkVZpt(const QString &text)
{
    if (!text.contains(u'.'))
        return text;
    QString out = text;
    out.replace(u'.', u',');
    return out;
}

double Maxa(const double *values, std::uint16_t n)
{
    // Absolute values are never negative, so 0 is a sound start; a NaN element is passed over,
    // because std::max then keeps m.
    double m = 0;
    for (std::uint16_t i = 0; i < n; ++i)
        m = std::max(m, std::fabs(values[i]));
    return m;
}

double Maxm(const double *values, std::uint16_t n)
{
    if (n == 0)
        return 0;
    return *std::max_element(values, values + n);
}

double Mina(const double *values, std::uint16_t n)
{
    if (n == 0)
        return 0;
    return *std::min_element(values, values + n);
}

double Normir(const double *values, std::uint16_t index, double scale)
{
    if (scale == 0)
        return 0;
    return values[index] / scale;
}

double NormirMM(const double *values, std::uint16_t index, double max, double min)
{
    if (max == min)
        return 0;
    // With min 2, max 6 and a value of 5: 2 * 3 / 4 - 1 = 0.5.
    return 2 * (values[index] - min) / (max - min) - 1;
}
