// Part names of an .xlsx package: the folder of a part, the relationships part that belongs to it,
// and relationship targets resolved into zip entry names.
#pragma once

#include <string>
#include <string_view>

namespace WorkbookDetail::Xlsx {

std::string folderOf(const std::string &part);
std::string relsOf(const std::string &part);
// A relationship target resolved against the folder of its source part: "/xl/worksheets/sheet1.xml"
// is absolute, "worksheets/sheet1.xml" and "../xl/x.xml" are relative. Returns the zip entry name.
std::string resolve(const std::string &folder, std::string target);
inline bool endsWith(std::string_view text, std::string_view tail) { return text.ends_with(tail); }

} // namespace WorkbookDetail::Xlsx
