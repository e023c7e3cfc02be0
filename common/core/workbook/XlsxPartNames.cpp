/*
 * Works out zip entry names by string handling alone, without looking into the archive. A
 * relationship target goes through resolve, and the name it returns goes to relsOf and folderOf,
 * which give the next relationships part and the folder its targets start from.
 */
#include "XlsxPartNames.h"

#include <vector>

namespace WorkbookDetail::Xlsx {

std::string folderOf(const std::string &part)
{
    const std::size_t slash = part.rfind('/');
    return slash == std::string::npos ? std::string() : part.substr(0, slash);
}

// "xl/workbook.xml" gives "xl/_rels/workbook.xml.rels"; a name without a folder gives "_rels/" at
// the root.
std::string relsOf(const std::string &part)
{
    const std::string folder = folderOf(part);
    const std::string file = folder.empty() ? part : part.substr(folder.size() + 1);
    return (folder.empty() ? std::string() : folder + '/') + "_rels/" + file + ".rels";
}

std::string resolve(const std::string &folder, std::string target)
{
    // Percent-escapes of the URI (a blank is %20) and backslashes of careless writers.
    std::string decoded;
    for (std::size_t i = 0; i < target.size(); ++i) {
        auto hex = [](char c) { return c >= '0' && c <= '9' ? c - '0' : (c | 0x20) >= 'a' && (c | 0x20) <= 'f' ? (c | 0x20) - 'a' + 10 : -1; };
        // An incomplete or invalid escape is kept as it stands.
        if (target[i] == '%' && i + 2 < target.size() && hex(target[i + 1]) >= 0 && hex(target[i + 2]) >= 0) {
            decoded += char(hex(target[i + 1]) * 16 + hex(target[i + 2]));
            i += 2;
        } else {
            decoded += target[i] == '\\' ? '/' : target[i];
        }
    }
    // Decoding comes first, so an escaped slash separates segments too.
    std::string path = decoded.starts_with('/') ? decoded.substr(1) : (folder.empty() ? decoded : folder + '/' + decoded);
    std::vector<std::string> segments;
    std::size_t start = 0;
    while (start <= path.size()) {
        std::size_t slash = path.find('/', start);
        if (slash == std::string::npos)
            slash = path.size();
        const std::string segment = path.substr(start, slash - start);
        if (segment == "..") {
            // At the root ".." is dropped, so no result climbs above it: "xl" with "../../a.xml"
            // gives "a.xml".
            if (!segments.empty())
                segments.pop_back();
        } else if (!segment.empty() && segment != ".") {
            segments.push_back(segment);
        }
        start = slash + 1;
    }
    std::string out;
    for (const std::string &s : segments)
        out += (out.empty() ? "" : "/") + s;
    return out;
}

} // namespace WorkbookDetail::Xlsx
