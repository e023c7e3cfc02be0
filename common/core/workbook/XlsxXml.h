// The XML layer of the .xlsx reader: names without their namespace prefix, the handler that the
// parts are parsed through, and the parse of a whole part by expat.
#pragma once

#include "XlsxArchive.h"

#include <QString>
#include <expat.h>

#include <algorithm>
#include <charconv>
#include <cstddef>
#include <cstring>
#include <string>
#include <string_view>

namespace WorkbookDetail::Xlsx {

// Element and attribute names without their namespace prefix ("x:c" is "c").
inline std::string_view localName(const char *name)
{
    const char *local = name;
    const char *p = name;
    for (; *p; ++p)
        if (*p == ':')
            local = p + 1;
    return std::string_view(local, std::size_t(p - local));
}

// Compares with a literal inline: element names are compared millions of times in a large sheet.
template <std::size_t N> bool is(std::string_view text, const char (&literal)[N])
{
    if (text.size() != N - 1)
        return false;
    for (std::size_t i = 0; i + 1 < N; ++i) // unrolled, where memcmp would be a call
        if (text[i] != literal[i])
            return false;
    return true;
}

inline std::string_view localName(std::string_view name)
{
    for (std::size_t i = name.size(); i > 0; --i)
        if (name[i - 1] == ':')
            return name.substr(i);
    return name;
}

// The next `c` in [p, end), or end. Markup in a sheet is dense: a short loop first, memchr for
// longer stretches.
inline const char *findByte(const char *p, const char *end, char c)
{
    for (const char *stop = std::min(end, p + 16); p < stop; ++p)
        if (*p == c)
            return p;
    const void *hit = p < end ? std::memchr(p, c, std::size_t(end - p)) : nullptr;
    return hit ? static_cast<const char *>(hit) : end;
}

const char *attribute(const char **atts, std::string_view name);

class XmlHandler {
public:
    virtual ~XmlHandler() = default;
    virtual void start(std::string_view name, const char **atts) = 0;
    virtual void end(std::string_view) {}
    virtual void text(const char *, int) {}

    // Stops the parse with a reason.
    void fail(const QString &why)
    {
        if (m_failure.isEmpty())
            m_failure = why;
        if (m_parser)
            XML_StopParser(m_parser, XML_FALSE);
    }
    const QString &failure() const { return m_failure; }
    // Stops the parse: the handler has all it needs from the part.
    void finishEarly()
    {
        m_finishedEarly = true;
        if (m_parser)
            XML_StopParser(m_parser, XML_FALSE);
    }
    bool finishedEarly() const { return m_finishedEarly; }
    void setParser(XML_Parser parser) { m_parser = parser; }

private:
    XML_Parser m_parser = nullptr;
    QString m_failure;
    bool m_finishedEarly = false;
};

// Parses one part through `handler`. Document type declarations have no place in a workbook part
// and are refused, so no entity can expand.
bool parsePart(Zip &zip, const std::string &name, XmlHandler &handler, bool required, QString *why);

// A whole number written in decimal, as attribute values give them.
inline bool parseInt(std::string_view text, long long *value)
{
    const auto [stop, ec] = std::from_chars(text.data(), text.data() + text.size(), *value);
    return !text.empty() && ec == std::errc() && stop == text.data() + text.size();
}
inline bool parseInt(const char *text, long long *value) { return text && parseInt(std::string_view(text), value); }

} // namespace WorkbookDetail::Xlsx
