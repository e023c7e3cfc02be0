// The sheet scanner: reads a run of rows in the forms that spreadsheet programs write, and leaves
// any other to expat.
#pragma once

#include "XlsxSheetHandler.h"
#include "XlsxXml.h"

#ifdef __SSE2__
#include <emmintrin.h>
#endif

#include <array>
#include <charconv>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

namespace WorkbookDetail::Xlsx {

// Reads a run of rows in the shape that spreadsheet programs write, several times faster than expat:
// start and end tags with plain attribute values, text with the predefined entities and character
// references, names and text in ASCII. It holds what it reads to the rules of XML as expat does, and
// leaves everything else (comments, CDATA sections, processing instructions, other entities, bytes
// outside ASCII, carriage returns, which XML turns into line feeds) to expat by returning false
// before the handler has seen any of it, so that both readings always give the same cells.
class RowScanner {
public:
    explicit RowScanner(SheetHandler &handler) : m_handler(handler) {}

    bool scan(std::string_view xml)
    {
        const char *p = xml.data();
        const char *const end = p + xml.size();
        while (p < end && m_handler.failure().isEmpty()) {
            const char *lt = findByte(p, end, '<');
            if (lt > p && !text(p, lt))
                return false;
            if (lt == end)
                break;
            p = lt + 1;
            if (!(*p == '/' ? endTag(p, end) : startTag(p, end)))
                return false;
        }
        return m_open.empty() || !m_handler.failure().isEmpty();
    }

private:
    // What each byte is to the scanner: the start of a name, a name character, white space, in text
    // plain, a reference, ">" or not for the scanner (markup, controls other than tab and line
    // feed, bytes outside ASCII), and in an attribute value plain (text's plain bytes but tab and
    // line feed, which XML would replace).
    enum Class : std::uint8_t { NameStart = 1, NameChar = 2, Plain = 4, Amp = 8, Gt = 16, Space = 32, Value = 64 };
    static constexpr std::array<std::uint8_t, 256> classes = [] {
        std::array<std::uint8_t, 256> t{};
        for (int c = 0x20; c < 0x80; ++c)
            t[std::size_t(c)] = Plain | Value;
        t['\t'] = t['\n'] = Plain | Space;
        t['\r'] = Space;
        t[' '] |= Space;
        t['<'] = 0;
        t['&'] = Amp;
        t['>'] = Gt;
        for (int c = 0; c < 256; ++c) {
            const bool letter = ((c | 0x20) >= 'a' && (c | 0x20) <= 'z');
            if (letter || c == '_' || c == ':')
                t[std::size_t(c)] |= NameStart | NameChar;
            if ((c >= '0' && c <= '9') || c == '-' || c == '.')
                t[std::size_t(c)] |= NameChar;
        }
        return t;
    }();
    static bool nameStart(unsigned char c) { return classes[c] & NameStart; }
    static bool nameChar(unsigned char c) { return classes[c] & NameChar; }
    static bool space(char c) { return classes[static_cast<unsigned char>(c)] & Space; }
    // Names are short: a loop beats a call of memcmp.
    static bool same(std::string_view a, std::string_view b)
    {
        if (a.size() != b.size())
            return false;
        for (std::size_t i = 0; i < a.size(); ++i)
            if (a[i] != b[i])
                return false;
        return true;
    }
    static const char *skipSpace(const char *p, const char *end)
    {
        while (p < end && space(*p))
            ++p;
        return p;
    }
    static std::string_view name(const char *&p, const char *end)
    {
        const char *begin = p;
        if (p == end || !nameStart(static_cast<unsigned char>(*p)))
            return {};
        while (++p < end && nameChar(static_cast<unsigned char>(*p))) {
        }
        return std::string_view(begin, std::size_t(p - begin));
    }

    bool endTag(const char *&p, const char *end)
    {
        ++p;
        const std::string_view n = name(p, end);
        p = skipSpace(p, end);
        if (n.empty() || p == end || *p != '>' || m_open.empty() || !same(m_open.back(), n))
            return false;
        ++p;
        m_open.pop_back();
        m_handler.end(localName(n));
        return true;
    }

    bool startTag(const char *&p, const char *end)
    {
        const std::string_view element = name(p, end);
        if (element.empty())
            return false; // <! and <?, or no name
        std::array<std::string_view, 16> &names = m_names;
        SheetHandler::Attributes kept;
        std::size_t count = 0;
        bool empty = false;
        for (;;) {
            const char *before = p;
            p = skipSpace(p, end);
            if (p == end)
                return false;
            if (*p == '>') {
                ++p;
                break;
            }
            if (*p == '/') {
                if (end - p < 2 || p[1] != '>')
                    return false;
                p += 2;
                empty = true;
                break;
            }
            if (p == before || count == names.size())
                return false;
            const std::string_view attribute = name(p, end);
            p = skipSpace(p, end);
            if (attribute.empty() || p == end || *p != '=')
                return false;
            p = skipSpace(p + 1, end);
            if (p == end || (*p != '"' && *p != '\''))
                return false;
            const char quote = *p++;
            const char *close = p; // values are short: a loop beats a call of memchr
            while (close < end && *close != quote && (classes[static_cast<unsigned char>(*close)] & Value))
                ++close;
            if (close == end || *close != quote)
                return false; // unclosed, or what XML would replace or refuse
            for (std::size_t i = 0; i < count; ++i)
                if (same(names[i], attribute))
                    return false;
            names[count++] = attribute;
            kept.keep(localName(attribute), std::string_view(p, std::size_t(close - p)));
            p = close + 1;
        }
        const std::string_view local = localName(element);
        if (!empty && is(local, "c") && !m_handler.inCell())
            if (std::string_view value; const char *after = valueCell(p, end, element, &value)) {
                m_handler.valueCell(kept, value);
                p = after;
                return true;
            }
        m_handler.start(local, kept);
        if (empty)
            m_handler.end(local);
        else
            m_open.push_back(element);
        return true;
    }

    // Where a cell's content in its most common form ends: "<v>", text without references, "</v>"
    // and the cell's end tag. nullptr for anything else, which the tag by tag reading takes.
    static const char *valueCell(const char *p, const char *end, std::string_view element, std::string_view *value)
    {
        if (end - p < 3 || p[0] != '<' || p[1] != 'v' || p[2] != '>')
            return nullptr;
        const char *q = plainText(p + 3, end);
        const std::size_t tail = 4 + 2 + element.size() + 1; // </v></element>
        if (std::size_t(end - q) < tail || std::memcmp(q, "</v></", 6) != 0 ||
            !same(std::string_view(q + 6, element.size()), element) || q[6 + element.size()] != '>')
            return nullptr;
        *value = std::string_view(p + 3, std::size_t(q - p - 3));
        return q + tail;
    }

    // The end of the plain text that starts at p: the first byte that is not plain, or end.
    static const char *plainText(const char *p, const char *end)
    {
#ifdef __SSE2__
        // 16 bytes at a time: plain are 0x20 to 0x7F (signed, greater than 0x1F), tab and line
        // feed, but not "<", "&" and ">".
        for (; end - p >= 16; p += 16) {
            const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i *>(p));
            const auto equal = [&](char c) { return _mm_cmpeq_epi8(v, _mm_set1_epi8(c)); };
            const __m128i plain = _mm_or_si128(_mm_cmpgt_epi8(v, _mm_set1_epi8(0x1F)), _mm_or_si128(equal('\t'), equal('\n')));
            const __m128i markup = _mm_or_si128(equal('<'), _mm_or_si128(equal('&'), equal('>')));
            const unsigned stop = ~unsigned(_mm_movemask_epi8(_mm_andnot_si128(markup, plain))) & 0xFFFFu;
            if (stop != 0)
                return p + __builtin_ctz(stop);
        }
#endif
        while (p < end && (classes[static_cast<unsigned char>(*p)] & Plain))
            ++p;
        return p;
    }

    // Character data between markup, its references resolved.
    bool text(const char *p, const char *end)
    {
        const char *amp = nullptr;
        for (const char *q = p; q < end; ++q) {
            const std::uint8_t c = classes[static_cast<unsigned char>(*q)];
            if (c & Plain)
                continue;
            if (c & Amp)
                amp = amp ? amp : q;
            else if (!(c & Gt) || (q - p >= 2 && q[-1] == ']' && q[-2] == ']'))
                return false; // not for the scanner, or "]]>", which text may not hold
        }
        if (!amp) {
            m_handler.text(p, int(end - p));
            return true;
        }
        m_scratch.assign(p, amp);
        for (const char *q = amp; q < end;) {
            if (*q != '&') {
                m_scratch += *q++;
                continue;
            }
            const char *semi = static_cast<const char *>(std::memchr(q, ';', std::size_t(end - q)));
            if (!semi)
                return false;
            const std::string_view ref(q + 1, std::size_t(semi - q - 1));
            if (ref == "lt")
                m_scratch += '<';
            else if (ref == "gt")
                m_scratch += '>';
            else if (ref == "amp")
                m_scratch += '&';
            else if (ref == "quot")
                m_scratch += '"';
            else if (ref == "apos")
                m_scratch += '\'';
            else if (!character(ref))
                return false;
            q = semi + 1;
        }
        m_handler.text(m_scratch.data(), int(m_scratch.size()));
        return true;
    }

    // A character reference (#1050 or #x41A) as UTF-8; false for anything XML does not allow.
    bool character(std::string_view ref)
    {
        if (ref.size() < 2 || ref[0] != '#')
            return false;
        const bool hex = ref[1] == 'x';
        const std::string_view digits = ref.substr(hex ? 2 : 1);
        std::uint32_t code = 0;
        const auto [stop, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), code, hex ? 16 : 10);
        if (digits.empty() || ec != std::errc() || stop != digits.data() + digits.size() || digits[0] == '+' ||
            digits[0] == '-')
            return false;
        const bool allowed = code == 0x9 || code == 0xA || code == 0xD || (code >= 0x20 && code <= 0xD7FF) ||
                             (code >= 0xE000 && code <= 0xFFFD) || (code >= 0x10000 && code <= 0x10FFFF);
        if (!allowed)
            return false;
        if (code < 0x80) {
            m_scratch += char(code);
        } else if (code < 0x800) {
            m_scratch += char(0xC0 | code >> 6);
            m_scratch += char(0x80 | (code & 0x3F));
        } else if (code < 0x10000) {
            m_scratch += char(0xE0 | code >> 12);
            m_scratch += char(0x80 | (code >> 6 & 0x3F));
            m_scratch += char(0x80 | (code & 0x3F));
        } else {
            m_scratch += char(0xF0 | code >> 18);
            m_scratch += char(0x80 | (code >> 12 & 0x3F));
            m_scratch += char(0x80 | (code >> 6 & 0x3F));
            m_scratch += char(0x80 | (code & 0x3F));
        }
        return true;
    }

    SheetHandler &m_handler;
    std::array<std::string_view, 16> m_names; // of a tag's attributes, for the check of repeats
    std::vector<std::string_view> m_open; // the elements open at this point of the run
    std::string m_scratch;
};

} // namespace WorkbookDetail::Xlsx
