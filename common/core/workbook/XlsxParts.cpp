/*
 * Gathers relationships, sheets and cell number formats from XML start events. The lists keep
 * document order, on which "first" in findByType and in the choice of worksheet rests.
 * StylesHandler also depends on order between elements: a numFmt must come before the xf that uses
 * it, because the format is looked up at once.
 */
#include "XlsxParts.h"

#include "XlsxPartNames.h"

#include <algorithm>

namespace WorkbookDetail::Xlsx {

void RelsHandler::start(std::string_view name, const char **atts)
{
    if (name != "Relationship")
        return;
    Relationship r;
    if (const char *v = attribute(atts, "Id"))
        r.id = v;
    if (const char *v = attribute(atts, "Type"))
        r.type = v;
    if (const char *v = attribute(atts, "Target"))
        r.target = v;
    if (const char *v = attribute(atts, "TargetMode"))
        r.external = std::string_view(v) == "External";
    list.push_back(std::move(r));
}

void WorkbookHandler::start(std::string_view name, const char **atts)
{
    if (name == "sheet") {
        SheetEntry s;
        if (const char *v = attribute(atts, "name"))
            s.name = v;
        if (const char *v = attribute(atts, "id"))
            s.relId = v;
        sheets.push_back(std::move(s));
    } else if (name == "workbookPr") {
        if (const char *v = attribute(atts, "date1904"))
            date1904 = std::string_view(v) == "1" || std::string_view(v) == "true";
    }
}

void StylesHandler::start(std::string_view name, const char **atts)
{
    if (name == "numFmt") {
        long long id = 0;
        const char *code = attribute(atts, "formatCode");
        // The id is the index into m_custom, so its bound limits the table to 100000 entries. Id
        // 164 grows an empty table to 165, with the gaps marked false.
        if (parseInt(attribute(atts, "numFmtId"), &id) && code && id >= 0 && id < 100000) {
            if (std::size_t(id) >= m_custom.size())
                m_custom.resize(std::size_t(id) + 1);
            m_custom[std::size_t(id)] = {true, CellText::classify(QString::fromUtf8(code))};
        }
    } else if (name == "cellXfs") {
        // Other lists in the styles hold xf elements too, but cells index this one.
        m_inCellXfs = true;
    } else if (name == "xf" && m_inCellXfs) {
        long long id = 0;
        // An entry is added even without a readable id, to keep later indexes right.
        if (!parseInt(attribute(atts, "numFmtId"), &id))
            id = 0;
        cellFormats.push_back(format(id));
    }
}

// A custom format wins over the built-in one. The cap precedes the narrowing: 4294967310 becomes
// 1000 instead of wrapping to 14.
CellText::NumberFormat StylesHandler::format(long long id) const
{
    if (id >= 0 && std::size_t(id) < m_custom.size() && m_custom[std::size_t(id)].first)
        return m_custom[std::size_t(id)].second;
    return CellText::builtinFormat(int(std::min<long long>(id, 1000)));
}

// The pointer leads into `list` and is valid only while that stays unchanged.
const Relationship *findByType(const std::vector<Relationship> &list, std::string_view tail)
{
    for (const Relationship &r : list)
        if (!r.external && endsWith(r.type, tail))
            return &r;
    return nullptr;
}


} // namespace WorkbookDetail::Xlsx
