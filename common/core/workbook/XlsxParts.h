// The small parts of an .xlsx package that lead to the first worksheet: relationships, the
// workbook (its sheets and date system) and the styles (the number format of each cell format).
#pragma once

#include "CellText.h"
#include "XlsxXml.h"

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace WorkbookDetail::Xlsx {

struct Relationship {
    std::string id, type, target;
    bool external = false;
};

class RelsHandler : public XmlHandler {
public:
    std::vector<Relationship> list;
    void start(std::string_view name, const char **atts) override;
};

struct SheetEntry {
    std::string name, relId;
};

class WorkbookHandler : public XmlHandler {
public:
    std::vector<SheetEntry> sheets;
    bool date1904 = false;
    void start(std::string_view name, const char **atts) override;
};

class StylesHandler : public XmlHandler {
public:
    std::vector<CellText::NumberFormat> cellFormats; // by cellXfs index
    void start(std::string_view name, const char **atts) override;
    void end(std::string_view name) override
    {
        if (name == "cellXfs")
            m_inCellXfs = false;
    }

private:
    CellText::NumberFormat format(long long id) const;
    std::vector<std::pair<bool, CellText::NumberFormat>> m_custom;
    bool m_inCellXfs = false;
};

// The first relationship of the list whose type ends with `tail`, not counting external ones.
const Relationship *findByType(const std::vector<Relationship> &list, std::string_view tail);

} // namespace WorkbookDetail::Xlsx
