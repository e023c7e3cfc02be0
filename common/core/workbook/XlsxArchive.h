// The archive of an .xlsx package, read with libzip. A part that fits in twice the archive's size
// is inflated at once by libdeflate, a larger one streams through ISA-L's inflater.
#pragma once

#include <QString>
#include <zip.h>

#include <cstddef>
#include <functional>
#include <string>

namespace WorkbookDetail::Xlsx {

class Zip {
public:
    // Takes the unpacked bytes of a part in order, `last` with the end; false stops the inflating.
    using Sink = std::function<bool(const char *data, std::size_t size, bool last)>;

    ~Zip();

    bool open(const QString &path, QString *why);

    // The entry of a part name (without a leading slash); part names compare without regard to case.
    zip_int64_t locate(const std::string &name) const;
    bool has(const std::string &name) const { return locate(name) >= 0; }
    // The unpacked size the archive declares for a part, 0 when it has none.
    zip_uint64_t declaredSize(const std::string &name) const;

    // Inflates a part chunk by chunk into `sink`, refusing parts whose unpacked size is out of bounds
    // before inflating anything, and stopping if the data grows past the size the archive declares.
    bool stream(zip_int64_t index, const std::string &name, const Sink &sink, QString *why);

private:
    class Inflater;

    // A part unpacks at once into memory when that costs no more than twice the archive's size, else
    // in chunks while it is parsed.
    zip_uint64_t wholeBudget() const { return 2 * zip_uint64_t(m_archiveBytes); }

    bool inflateWhole(zip_int64_t index, const zip_stat_t &st, const std::string &name, const Sink &sink, QString *why);

    zip_t *m_zip = nullptr;
    qint64 m_archiveBytes = 0;
};

} // namespace WorkbookDetail::Xlsx
