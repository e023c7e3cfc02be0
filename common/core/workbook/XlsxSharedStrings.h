// Cell texts of an .xlsx package: the escapes of characters that XML cannot carry, the length a
// cell may have, the strings of an item or an inline string, and the shared-strings part.
#pragma once

#include "XlsxXml.h"

#include <QByteArray>
#include <QByteArrayView>

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace WorkbookDetail::Xlsx {

// Decodes, in place from byte `from` on, the _xHHHH_ escapes with which the format writes
// characters that XML cannot carry. An escape's seven bytes become at most three.
void decodeEscapes(QByteArray &text, qsizetype from = 0);

// The most characters (UTF-16 units, as spreadsheet programs count them) a cell's text may hold.
constexpr qsizetype MaxCellCharacters = 32767;
// The most bytes a text of MaxCellCharacters can take in a part: seven for an _xHHHH_ escape.
constexpr qsizetype MaxCellTextBytes = 7 * MaxCellCharacters;

// Whether UTF-8 text holds more characters than a cell may.
inline bool tooLongForACell(QByteArrayView utf8)
{
    if (utf8.size() <= MaxCellCharacters)
        return false;
    qsizetype units = 0;
    for (const char c : utf8) {
        const auto byte = static_cast<unsigned char>(c);
        units += (byte & 0xC0) != 0x80; // a character's first byte
        units += byte >= 0xF0;           // and the second unit of one outside the BMP
    }
    return units > MaxCellCharacters;
}

// Strings of a shared-string item or an inline string: the <t> texts directly inside it or inside
// its rich-text runs <r>; the phonetic runs <rPh> are reading aids, not cell text.
class StringCollector {
public:
    void start(std::string_view name)
    {
        if (is(name, "rPh"))
            ++m_phonetic;
        else if (is(name, "t") && m_phonetic == 0)
            m_collect = true;
    }
    void end(std::string_view name)
    {
        if (is(name, "rPh"))
            --m_phonetic;
        else if (is(name, "t"))
            m_collect = false;
    }
    template <class Text> void text(const char *s, int len, Text &into) const
    {
        if (m_collect)
            into.append(s, len);
    }
    void reset() { m_phonetic = 0, m_collect = false; }

private:
    int m_phonetic = 0;
    bool m_collect = false;
};

// The shared strings, stored compactly: their bytes one after the other and where each ends. Only
// as many items are kept as the first worksheet can refer to; the rest of the part is not read. An
// item longer than a cell may be is kept empty and marked, for the worksheet to refuse if it uses it.
class SharedStringsHandler : public XmlHandler {
public:
    // `usable`: how many items the worksheet can use.
    SharedStringsHandler(std::string part, std::size_t usable) : m_part(std::move(part)), m_usable(usable) {}
    const std::string &part() const { return m_part; }

    QByteArray bytes;

    void start(std::string_view name, const char **) override;
    void end(std::string_view name) override;
    void text(const char *s, int len) override;

    std::size_t count() const { return m_ends.size(); }
    // Whether the part holds items past those kept.
    bool unread() const { return m_unread; }
    qsizetype begin(std::size_t item) const { return item == 0 ? 0 : qsizetype(m_ends[item - 1]); }
    qsizetype size(std::size_t item) const { return qsizetype(m_ends[item]) - begin(item); }
    bool overlong(std::size_t item) const
    {
        return std::binary_search(m_overlongItems.begin(), m_overlongItems.end(), std::uint32_t(item));
    }

private:
    std::string m_part;
    std::size_t m_usable;
    bool m_inItem = false;
    bool m_overlong = false;
    bool m_unread = false;
    qsizetype m_itemStart = 0;
    std::vector<std::uint32_t> m_ends;          // item i ends at bytes[m_ends[i]]
    std::vector<std::uint32_t> m_overlongItems; // in order
    StringCollector m_strings;
};

} // namespace WorkbookDetail::Xlsx
