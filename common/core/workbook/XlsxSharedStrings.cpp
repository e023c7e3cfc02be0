/*
 * Gathers shared strings into one byte buffer as the XML parser reports tags and text. An item's
 * start notes where its bytes begin, text appends to them, and its end decodes escapes, checks the
 * length and records where the item stops. Items too long for a cell still take an index, so later
 * ones keep their position.
 */
#include "XlsxSharedStrings.h"

namespace WorkbookDetail::Xlsx {

void decodeEscapes(QByteArray &text, qsizetype from)
{
    if (QByteArrayView(text).sliced(from).indexOf("_x") < 0)
        return;
    char *const data = text.data();
    // The write position never overtakes the read position: _x0041_ is seven bytes read and one
    // written, "A".
    qsizetype out = from;
    for (qsizetype i = from; i < text.size(); ++i) {
        if (data[i] == '_' && i + 6 < text.size() && data[i + 1] == 'x' && data[i + 6] == '_') {
            bool ok = false;
            const uint code = QByteArrayView(data + i + 2, 4).toUInt(&ok, 16);
            if (ok) {
                // A surrogate has no UTF-8 form of its own, so each half of an escaped pair
                // becomes U+FFFD.
                const uint unit = code >= 0xD800 && code <= 0xDFFF ? 0xFFFD : code;
                if (unit < 0x80) {
                    data[out++] = char(unit);
                } else if (unit < 0x800) {
                    data[out++] = char(0xC0 | unit >> 6);
                    data[out++] = char(0x80 | (unit & 0x3F));
                } else {
                    data[out++] = char(0xE0 | unit >> 12);
                    data[out++] = char(0x80 | (unit >> 6 & 0x3F));
                    data[out++] = char(0x80 | (unit & 0x3F));
                }
                i += 6;
                continue;
            }
        }
        data[out++] = data[i];
    }
    text.truncate(out);
}

void SharedStringsHandler::start(std::string_view name, const char **)
{
    if (is(name, "si")) {
        if (m_ends.size() == m_usable) {
            m_unread = true;
            return finishEarly();
        }
        m_inItem = true;
        m_itemStart = bytes.size();
        m_overlong = false;
        m_strings.reset();
    } else if (m_inItem) {
        m_strings.start(name);
    }
}

void SharedStringsHandler::end(std::string_view name)
{
    if (is(name, "si")) {
        decodeEscapes(bytes, m_itemStart);
        // Measured after decoding, when _x000D_ counts as one character instead of seven.
        if (!m_overlong && tooLongForACell(QByteArrayView(bytes).sliced(m_itemStart)))
            m_overlong = true;
        if (m_overlong) {
            bytes.truncate(m_itemStart);
            m_overlongItems.push_back(std::uint32_t(m_ends.size()));
        }
        m_ends.push_back(std::uint32_t(bytes.size())); // a part is far below 4 GB
        m_inItem = false;
    } else if (m_inItem) {
        m_strings.end(name);
    }
}

void SharedStringsHandler::text(const char *s, int len)
{
    if (!m_inItem || m_overlong)
        return;
    m_strings.text(s, len, bytes);
    // Past 229369 bytes even a text made only of escapes is too long, so the item's remaining text
    // is ignored.
    if (bytes.size() - m_itemStart > MaxCellTextBytes) { // more characters than a cell holds
        m_overlong = true;
        bytes.truncate(m_itemStart);
    }
}

} // namespace WorkbookDetail::Xlsx
