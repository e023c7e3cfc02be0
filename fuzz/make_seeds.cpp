// Turns the tests' workbooks into seeds of the structured inputs of the workbook targets:
//   make_seeds xlsx FOLDER OUT   every .xlsx of FOLDER as a part list "name\0content\0..."
//   make_seeds xls FOLDER OUT    every .xls of FOLDER as its "Workbook" (or "Book") record stream
// Workbooks that cannot be unpacked, and parts larger than 256 KB, are left out.
#include <gsf/gsf-infile-msole.h>
#include <gsf/gsf-infile.h>
#include <gsf/gsf-input-stdio.h>
#include <gsf/gsf-utils.h>
#include <zip.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Applies to the unpacked size of one zip entry or of the record stream; a seed built from many
// entries may be larger.
constexpr std::size_t MaxPart = 256 * 1024;

// Appends to `out`, so the caller passes an empty string. Entries that fail are skipped singly,
// and the result is false only when the archive does not open or no entry was taken.
bool unpackXlsx(const fs::path &from, std::string &out)
{
    int code = 0;
    zip_t *zip = zip_open(from.c_str(), ZIP_RDONLY, &code);
    if (!zip)
        return false;
    const zip_int64_t n = zip_get_num_entries(zip, 0);
    for (zip_int64_t i = 0; i < n; ++i) {
        zip_stat_t st;
        // The size field counts only if libzip marks it valid; it is checked before it sizes the
        // buffer below.
        if (zip_stat_index(zip, zip_uint64_t(i), 0, &st) != 0 || !(st.valid & ZIP_STAT_SIZE) ||
            st.size > MaxPart)
            continue;
        zip_file_t *file = zip_fopen_index(zip, zip_uint64_t(i), 0);
        if (!file)
            continue;
        std::string content(std::size_t(st.size), '\0');
        const zip_int64_t got = zip_fread(file, content.data(), st.size);
        zip_fclose(file);
        // Catches both a short read and the -1 of a failed one.
        if (got != zip_int64_t(st.size))
            continue;
        // A part "a.xml" holding 3 bytes adds 5 + 1 + 3 + 1 = 10 bytes.
        out += st.name;
        out += '\0';
        out += content;
        out += '\0';
    }
    // Closes the archive without writing; `st.name` belongs to it, so names are copied before
    // this.
    zip_discard(zip);
    return !out.empty();
}

bool streamOfXls(const fs::path &from, std::string &out)
{
    GError *error = nullptr;
    GsfInput *input = gsf_input_stdio_new(from.c_str(), &error);
    if (!input) {
        g_clear_error(&error);
        return false;
    }
    GsfInfile *ole = gsf_infile_msole_new(input, &error);
    // The container keeps its own hold on the input, so this reference is dropped whether or not
    // it opened.
    g_object_unref(input);
    if (!ole) {
        g_clear_error(&error);
        return false;
    }
    GsfInput *stream = gsf_infile_child_by_name(ole, "Workbook");
    if (!stream)
        stream = gsf_infile_child_by_name(ole, "Book");
    bool ok = false;
    if (stream) {
        const gsf_off_t size = gsf_input_size(stream);
        // The sign is tested first, since a negative size would turn huge in the cast.
        if (size > 0 && std::size_t(size) <= MaxPart) {
            out.resize(std::size_t(size));
            // Given a buffer, the read fills it and returns null only on failure.
            ok = gsf_input_read(stream, std::size_t(size), reinterpret_cast<guint8 *>(out.data())) != nullptr;
        }
        g_object_unref(stream);
    }
    g_object_unref(ole);
    return ok;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc != 4) {
        std::fprintf(stderr, "usage: %s xlsx|xls FOLDER OUT\n", argv[0]);
        return 2;
    }
    const std::string kind = argv[1];
    gsf_init();
    fs::create_directories(argv[3]);
    std::vector<fs::path> files;
    // The extension is compared with its case, and subfolders are not entered.
    for (const fs::directory_entry &e : fs::directory_iterator(argv[2]))
        if (e.is_regular_file() && e.path().extension() == "." + kind)
            files.push_back(e.path());
    int written = 0;
    for (const fs::path &f : files) {
        std::string seed;
        if (!(kind == "xlsx" ? unpackXlsx(f, seed) : streamOfXls(f, seed)))
            continue;
        // "a.b.xlsx" becomes "a.b.parts"; the temporary stream closes at the end of the statement.
        std::ofstream(fs::path(argv[3]) / (f.stem().string() + (kind == "xlsx" ? ".parts" : ".stream")),
                      std::ios::binary)
            .write(seed.data(), std::streamsize(seed.size()));
        ++written;
    }
    std::printf("%d %s seeds in %s\n", written, kind.c_str(), argv[3]);
    return 0;
}
