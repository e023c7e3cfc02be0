#include "XlsxSheetReader.h"
#include "SheetLimits.h"

#include "Processors.h"
#include "XlsxRowScanner.h"
#include "XlsxSheetHandler.h"

#include <algorithm>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <limits>
#include <memory>
#include <mutex>
#include <new>
#include <thread>
#include <type_traits>
#include <utility>

namespace WorkbookDetail::Xlsx {
namespace {

// Parses one run of whole rows (<row>...</row> ...) as the content of an element of its own. The
// parser works without namespaces, so prefixes declared on the worksheet element need no copy.
void parseRows(const char *data, std::size_t size, SheetHandler &handler, const std::string &part, CellBatch &out)
{
    std::unique_ptr<std::remove_pointer_t<XML_Parser>, void (*)(XML_Parser)> parser(XML_ParserCreate(nullptr),
                                                                                   XML_ParserFree);
    if (!parser) {
        out.failure = QStringLiteral("there is not enough memory.");
        return;
    }
    XML_Parser p = parser.get();
    handler.setParser(p);
    XML_SetUserData(p, &handler);
    XML_SetElementHandler(
        p,
        [](void *data, const XML_Char *el, const XML_Char **atts) { static_cast<XmlHandler *>(data)->start(localName(el), atts); },
        [](void *data, const XML_Char *el) { static_cast<XmlHandler *>(data)->end(localName(el)); });
    XML_SetCharacterDataHandler(p, [](void *data, const XML_Char *s, int len) { static_cast<XmlHandler *>(data)->text(s, len); });
    static const char open[] = "<rows>", close[] = "</rows>";
    bool ok = XML_Parse(p, open, int(sizeof open - 1), XML_FALSE) == XML_STATUS_OK;
    for (std::size_t at = 0; ok && at < size; at += 1 << 20) // the parser takes int lengths
        ok = XML_Parse(p, data + at, int(std::min<std::size_t>(size - at, 1 << 20)), XML_FALSE) == XML_STATUS_OK;
    ok = ok && XML_Parse(p, close, int(sizeof close - 1), XML_TRUE) == XML_STATUS_OK;
    if (!handler.failure().isEmpty())
        out.failure = handler.failure();
    else if (!ok)
        out.failure = QStringLiteral("the workbook is damaged (part %1: %2).")
                          .arg(QString::fromStdString(part), QString::fromUtf8(XML_ErrorString(XML_GetErrorCode(p))));
    handler.finish();
}

// The cells of a sheet, kept as the table keeps them so that the table takes them without a copy:
// every text in one store, which starts with the shared strings (so that a shared-string cell
// costs no copy), and each column's cells from its first row down while they come one row below
// the other. A column's cells that come otherwise wait, in file order, until the table is made.
class SheetCells {
public:
    explicit SheetCells(QByteArray sharedStrings) : m_store(std::move(sharedStrings)) {}

    // Appends the bytes of a run to the store; returns where they start.
    std::uint32_t append(std::string_view bytes)
    {
        if (std::size_t(m_store.size()) + bytes.size() > std::numeric_limits<std::uint32_t>::max())
            throw std::bad_alloc(); // what the table does with a store past 4 GB
        const auto at = std::uint32_t(m_store.size());
        m_store.append(bytes.data(), qsizetype(bytes.size()));
        return at;
    }

    // Records a used cell, its text the store's bytes [begin, begin + size); false with the reason
    // when the grid refuses it.
    bool add(int column, int row, std::uint32_t begin, std::uint32_t size, GridBuilder &grid, QString *why)
    {
        Column *c = std::size_t(column) < m_columns.size() ? &m_columns[std::size_t(column)] : nullptr;
        if (!grid.admit(column, row, size == 0 ? -1 : c ? c->end : 0, why))
            return false;
        if (size == 0)
            return true;
        if (!c) {
            m_columns.resize(std::size_t(column) + 1);
            c = &m_columns[std::size_t(column)];
        }
        c->end = std::max(c->end, row + 1);
        if (c->cells.empty())
            c->firstRow = row;
        if (c->inOrder && row == c->firstRow + int(c->cells.size())) {
            c->cells.push_back({begin, size});
        } else {
            c->inOrder = false;
            m_scattered.push_back({column, row, begin, size});
        }
        return true;
    }

    // Joins a batch in order whose columns continue where they end here and whose cells all fit the
    // grid, column by column; false (having done nothing) for any other batch.
    bool addInOrder(const CellBatch &batch, std::uint32_t base, GridBuilder &grid)
    {
        if (!batch.inOrder || !grid.fits(batch.lastColumn, batch.lastRow))
            return false;
        if (batch.columns.empty())
            return true;
        for (int column : batch.columns) {
            const Column *c = std::size_t(column) < m_columns.size() ? &m_columns[std::size_t(column)] : nullptr;
            if (c && !c->cells.empty() && (!c->inOrder || c->firstRow + int(c->cells.size()) != batch.rows[std::size_t(column)].first))
                return false;
        }
        if (std::size_t(batch.lastColumn) >= m_columns.size())
            m_columns.resize(std::size_t(batch.lastColumn) + 1);
        for (int column : batch.columns) {
            Column &c = m_columns[std::size_t(column)];
            const CellBatch::Rows &r = batch.rows[std::size_t(column)];
            if (c.cells.empty())
                c.firstRow = r.first;
            c.end = r.next;
        }
        for (const CellBatch::Cell &cell : batch.cells)
            m_columns[std::size_t(cell.column)].cells.push_back({cell.shared ? cell.offset : base + cell.offset, cell.size});
        QString unused;
        return grid.admit(batch.lastColumn, batch.lastRow, -1, &unused); // the used range; it fits
    }

    TextTable table()
    {
        TextTable table;
        table.adoptStore(std::move(m_store)); // a new table takes any store that append allowed
        for (std::size_t i = 0; i < m_columns.size(); ++i)
            table.setColumnFromStore(int(i), m_columns[i].firstRow, std::move(m_columns[i].cells));
        for (const Scattered &s : m_scattered)
            table.setCellFromStore(s.column, s.row, s.begin, s.size);
        m_columns.clear();
        m_scattered.clear();
        return table;
    }

private:
    struct Column {
        TextTable::Spans cells; // rows firstRow, firstRow + 1, ...
        int firstRow = 0;
        int end = 0; // one past the last row that holds a cell
        bool inOrder = true;
    };
    struct Scattered {
        int column, row;
        std::uint32_t begin, size;
    };
    QByteArray m_store;
    std::vector<Column> m_columns;
    std::vector<Scattered> m_scattered;
};

// Reads the worksheet part: finds <sheetData>, cuts its content into runs of whole rows as it is
// inflated, parses the runs on a few threads at once and joins their cells into the grid in file
// order. Only a bounded number of runs is in memory at a time.
class SheetReader {
public:
    // The shared strings' bytes become the start of the table's store.
    SheetReader(SharedStringsHandler &strings, const std::vector<CellText::NumberFormat> &formats,
                const CellText::Renderer &renderer, GridBuilder &grid, std::string part)
        : m_strings(strings), m_formats(formats), m_renderer(renderer), m_grid(grid), m_part(std::move(part)),
          m_cells(std::move(strings.bytes))
    {
        // With two processors or more, the runs are parsed on a thread for each processor but the one
        // that inflates, cuts and joins them, and parses them too while the others are behind.
        m_threads = std::clamp(usableProcessors() - 1, 0, 3);
    }
    ~SheetReader() { stopWorkers(); }

    bool read(Zip &zip, QString *why)
    {
        const zip_int64_t index = zip.locate(m_part);
        if (index < 0) {
            *why = QStringLiteral("the workbook is damaged (part %1 is missing).").arg(QString::fromStdString(m_part));
            return false;
        }
        const bool streamed = zip.stream(
            index, m_part, [this](const char *data, std::size_t size, bool last) { return take(data, size, last); }, why);
        if (!m_failure.isEmpty()) {
            *why = m_failure;
            return false;
        }
        if (!streamed)
            return false;
        if (m_state != State::Done) {
            *why = m_state == State::Prologue
                       ? QStringLiteral("the workbook is damaged (the first worksheet has no sheetData element).")
                       : QStringLiteral("the workbook is damaged (the first worksheet ends inside its cells).");
            return false;
        }
        return true;
    }

    // The table of what read found.
    TextTable table() { return m_grid.finish(m_cells.table()); }

private:
    enum class State { Prologue, Rows, Done };
    // Where a run that starts inside a row goes on: the row, the column of its next cell and the
    // row element's name as the sheet writes it (with its prefix).
    struct RowContinuation {
        int row, nextColumn;
        std::string rowName;
    };
    struct Job {
        std::string xml;
        CellBatch cells;
        std::optional<RowContinuation> continuation;
        bool done = false;
    };
    // How far the search for a cut in a long run has come: the markup up to `pos` is read, `depth`
    // elements are open there (the outermost a row named `rowName` when `inRow`), and `cut` is the
    // last place found where the run can be cut, between rows or between the cells of a row.
    struct LongRunSearch {
        std::size_t pos = 0;
        int depth = 0;
        bool inRow = false;
        std::string rowName;
        std::size_t cut = 0;
        bool cutInRow = false;
    };

    static constexpr std::size_t RunBytes = 256 * 1024; // a few runs in memory at a time, each worth a thread's while
    // A run grows past RunBytes up to the end of its row; a row longer than this is cut between
    // its cells, and what lies between rows is cut anywhere outside markup.
    static constexpr std::size_t LongRunBytes = 2 << 20;
    // No cell, nor anything else in a sheet, takes so much: a text of 32767 characters, escaped
    // or formatted run by run, stays well below.
    static constexpr std::size_t MaxElementBytes = 16 << 20;

    // Takes the next inflated chunk; false stops the inflating.
    bool take(const char *data, std::size_t size, bool last)
    {
        if (m_state == State::Done)
            return true; // what follows the cells does not matter
        m_buffer.append(data, size);
        m_partEnded = last;
        if (!scan(last))
            return false;
        if (m_state == State::Rows && m_buffer.size() > LongRunBytes && !cutLongRun())
            return false;
        if (m_state != State::Done && m_buffer.size() > MaxElementBytes) {
            fail(QStringLiteral("the workbook is damaged (part %1 holds a cell or other element of more than %2 MB).")
                     .arg(QString::fromStdString(m_part))
                     .arg(MaxElementBytes >> 20));
            return false;
        }
        if (last && m_state == State::Rows)
            fail(QStringLiteral("the workbook is damaged (the first worksheet ends inside its cells)."));
        if (last && m_state == State::Done && !finishRuns())
            return false;
        return m_failure.isEmpty();
    }

    void fail(const QString &why)
    {
        if (m_failure.isEmpty())
            m_failure = why;
    }

    // Finds where a markup item that starts with "<" at `at` ends: comments, CDATA sections and
    // processing instructions may hold "<" and ">" of their own. npos when the buffer ends first,
    // or with a failure for a document type declaration.
    std::size_t markupEnd(std::size_t at, bool *startTag, bool *endTag, std::string_view *name)
    {
        *startTag = *endTag = false;
        if (stillUnended(at))
            return std::string::npos;
        const std::size_t end = findMarkupEnd(at, startTag, endTag, name);
        if (end == std::string::npos && m_failure.isEmpty())
            markUnended(at);
        return end;
    }

    // Markup that has not ended in the buffer is looked at again only once the buffer holds twice
    // as much of it, or the whole part, so that a long one costs a few readings, not one for each
    // chunk.
    bool stillUnended(std::size_t at) const
    {
        return m_unended && m_unended->at == at && m_buffer.size() < m_unended->retryAt && !m_partEnded;
    }
    void markUnended(std::size_t at)
    {
        if (!stillUnended(at))
            m_unended = UnendedMarkup{at, at + 2 * (m_buffer.size() - at)};
    }

    std::size_t findMarkupEnd(std::size_t at, bool *startTag, bool *endTag, std::string_view *name)
    {
        auto until = [&](std::string_view close, std::size_t from) {
            const std::size_t e = m_buffer.find(close, from);
            return e == std::string::npos ? e : e + close.size();
        };
        const std::string_view b(m_buffer);
        if (b.substr(at, 4) == "<!--")
            return until("-->", at + 4);
        if (b.substr(at, 9) == "<![CDATA[")
            return until("]]>", at + 9);
        if (b.substr(at, 2) == "<?")
            return until("?>", at + 2);
        if (b.size() < at + 9)
            return std::string::npos;
        if (b.substr(at, 2) == "<!") {
            fail(QStringLiteral("the workbook is damaged (a part declares a document type)."));
            return std::string::npos;
        }
        // A tag: its name, then its end, skipping quoted attribute values (they may hold ">").
        std::size_t i = at + 1;
        if (b[i] == '/') {
            *endTag = true;
            ++i;
        } else {
            *startTag = true;
        }
        const std::size_t nameStart = i;
        while (i < b.size() && b[i] != '>' && b[i] != '/' && b[i] != ' ' && b[i] != '\t' && b[i] != '\r' && b[i] != '\n')
            ++i;
        if (i >= b.size())
            return std::string::npos;
        std::string_view full = b.substr(nameStart, i - nameStart);
        if (const std::size_t colon = full.rfind(':'); colon != std::string_view::npos)
            full = full.substr(colon + 1);
        *name = full;
        char quote = 0;
        for (; i < b.size(); ++i) {
            if (quote) {
                if (b[i] == quote)
                    quote = 0;
            } else if (b[i] == '"' || b[i] == '\'') {
                quote = b[i];
            } else if (b[i] == '>') {
                return i + 1;
            }
        }
        return std::string::npos;
    }

    // Whether the text names the sheet data anywhere. Searched by its rare "D", which cells of
    // numbers never hold, several times faster than memmem.
    static bool holdsSheetData(const char *data, std::size_t size)
    {
        constexpr std::string_view word = "sheetData";
        constexpr std::size_t d = 5; // where "D" is in the word
        for (const char *p = data + d; p < data + size;) {
            p = static_cast<const char *>(std::memchr(p, 'D', std::size_t(data + size - p)));
            if (!p)
                return false;
            if (std::size_t(data + size - p) >= word.size() - d && std::string_view(p - d, word.size()) == word)
                return true;
            ++p;
        }
        return false;
    }

    // Cuts runs of rows at the first "</row>" that ends past a run's size, found by memmem, as long
    // as nothing before it needs the tag-by-tag search: comments, CDATA sections, processing
    // instructions and declarations (none without "!" or "?") and the end of the sheet data. The
    // cuts are the ones that search makes. False when it must take over: at the end of the part,
    // for a run that holds any of these, or when rows end in a form other than "</row>".
    bool quickCuts(bool last)
    {
        constexpr std::string_view rowEnd = "</row>";
        while (!last && m_failure.isEmpty()) {
            const std::size_t size = m_buffer.size(), from = RunBytes - rowEnd.size();
            if (size < RunBytes)
                return true;
            const char *const data = m_buffer.data();
            const auto *hit = static_cast<const char *>(memmem(data + from, size - from, rowEnd.data(), rowEnd.size()));
            if (!hit)
                return size < 2 * RunBytes;
            const std::size_t cut = std::size_t(hit - data) + rowEnd.size();
            if (std::memchr(data, '!', cut) || std::memchr(data, '?', cut) || holdsSheetData(data, cut))
                return false;
            submit(cut);
            m_scan = 0;
        }
        return !last;
    }

    // Moves through the buffer as far as it holds whole markup, cutting runs of rows.
    bool scan(bool last)
    {
        if (m_state == State::Rows && m_scan == 0 && quickCuts(last))
            return m_failure.isEmpty();
        for (;;) {
            const char *const data = m_buffer.data();
            const std::size_t at = std::size_t(findByte(data + m_scan, data + m_buffer.size(), '<') - data);
            const std::size_t lt = at == m_buffer.size() ? std::string::npos : at;
            if (lt == std::string::npos) {
                m_scan = m_buffer.size();
                break;
            }
            // Among the rows only end tags, comments, CDATA and processing instructions matter; a
            // start tag holds no "<", so the search goes on right after its "<".
            if (m_state == State::Rows && lt + 1 < m_buffer.size() && m_buffer[lt + 1] != '!' && m_buffer[lt + 1] != '?') {
                if (m_buffer[lt + 1] != '/') {
                    m_scan = lt + 1;
                    continue;
                }
                // Of the end tags only those of rows and of the sheet data matter.
                const bool waiting = stillUnended(lt);
                std::size_t i = lt + 2;
                while (!waiting && i < m_buffer.size() && m_buffer[i] != '>' && m_buffer[i] != ' ' && m_buffer[i] != '\t' &&
                       m_buffer[i] != '\r' && m_buffer[i] != '\n')
                    ++i;
                if (waiting || i == m_buffer.size()) {
                    markUnended(lt);
                    m_scan = lt; // wait for more
                    break;
                }
                const std::string_view local = localName(std::string_view(m_buffer).substr(lt + 2, i - lt - 2));
                if (!is(local, "row") && !is(local, "sheetData")) {
                    m_scan = i;
                    continue;
                }
            }
            bool startTag, endTag;
            std::string_view name;
            const std::size_t end = markupEnd(lt, &startTag, &endTag, &name);
            if (end == std::string::npos) { // or refused
                m_scan = lt; // wait for more
                break;
            }
            m_scan = end;
            if (m_state == State::Prologue) {
                if (startTag && name == "sheetData") {
                    const bool empty = m_buffer[end - 2] == '/';
                    m_state = empty ? State::Done : State::Rows;
                    m_buffer.erase(0, end);
                    m_unended.reset();
                    m_scan = 0;
                    if (empty)
                        return finishRuns();
                }
                continue;
            }
            if (endTag && name == "sheetData") {
                if (lt > 0)
                    submit(lt, true);
                m_buffer.clear();
                m_unended.reset();
                m_scan = 0;
                m_state = State::Done;
                return finishRuns();
            }
            if (endTag && is(name, "row") && end >= RunBytes) {
                submit(end);
                m_scan = 0;
                if (!m_failure.isEmpty())
                    return false;
                if (quickCuts(last))
                    return m_failure.isEmpty();
            }
        }
        // Text of the prologue before <sheetData> need not be kept once scanned.
        if (m_state == State::Prologue && m_scan > 0) {
            m_buffer.erase(0, m_scan);
            m_unended.reset();
            m_scan = 0;
        }
        return m_failure.isEmpty();
    }

    // Cuts a run that has grown past LongRunBytes without the end of a row past RunBytes: at the
    // last place where an element that is no cell or row ends outside every row, or between the
    // cells of a row, or inside text between them (but not inside a reference). The search goes
    // on where it stopped as the buffer grows, so that a long row costs one reading.
    bool cutLongRun()
    {
        if (!m_longRun)
            m_longRun = LongRunSearch{0, m_continuation ? 1 : 0, m_continuation.has_value(),
                                      m_continuation ? m_continuation->rowName : std::string(), 0, false};
        LongRunSearch &s = *m_longRun;
        const std::string_view b(m_buffer);
        const auto canCut = [&s] { return s.depth == 0 || (s.depth == 1 && s.inRow); };
        while (s.pos < b.size()) {
            const std::size_t lt = std::size_t(findByte(b.data() + s.pos, b.data() + b.size(), '<') - b.data());
            if (lt == b.size()) {
                // Text up to the end: cut at its end, or before a reference that has not ended yet.
                if (canCut()) {
                    std::size_t at = b.size();
                    for (std::size_t i = b.size(); i > s.pos && i + 16 > b.size(); --i)
                        if (b[i - 1] == ';')
                            break;
                        else if (b[i - 1] == '&')
                            at = i - 1;
                    if (at > 0)
                        s.cut = at, s.cutInRow = s.depth == 1;
                }
                s.pos = b.size();
                break;
            }
            if (canCut() && lt > 0)
                s.cut = lt, s.cutInRow = s.depth == 1;
            bool startTag, endTag;
            std::string_view name;
            const std::size_t end = markupEnd(lt, &startTag, &endTag, &name);
            if (end == std::string::npos) { // or refused
                s.pos = lt; // wait for more
                break;
            }
            if (startTag && b[end - 2] != '/') {
                if (++s.depth == 1 && (s.inRow = is(name, "row")))
                    s.rowName = b.substr(lt + 1, b.find_first_of(" \t\r\n/>", lt + 1) - lt - 1);
            } else if (endTag) {
                if (s.depth == 0)
                    break; // an end tag that the rows do not open: for the parse to refuse
                if (--s.depth == 0)
                    s.inRow = false;
            }
            s.pos = end;
        }
        if (s.cut == 0 || !m_failure.isEmpty())
            return m_failure.isEmpty();
        LongRunSearch rest = s;
        const std::size_t cut = rest.cut;
        rest.pos -= cut;
        rest.cut = 0;
        m_scan = m_scan > cut ? m_scan - cut : 0;
        submit(cut, false, rest.cutInRow ? rest.rowName : std::string());
        m_longRun = std::move(rest);
        return m_failure.isEmpty();
    }

    void parse(Job &job) const
    {
        if (!scanRows(job)) {
            job.cells.clear();
            SheetHandler handler(job.cells, m_strings, m_formats, m_renderer);
            if (job.continuation)
                handler.continueRow(job.continuation->row, job.continuation->nextColumn);
            parseRows(job.xml.data(), job.xml.size(), handler, m_part, job.cells);
        }
    }

    // The run read by the sheet scanner; false when it is one for expat.
    bool scanRows(Job &job) const
    {
        SheetHandler handler(job.cells, m_strings, m_formats, m_renderer);
        if (job.continuation)
            handler.continueRow(job.continuation->row, job.continuation->nextColumn);
        RowScanner scanner(handler);
        if (!scanner.scan(job.xml))
            return false;
        if (!handler.failure().isEmpty())
            job.cells.failure = handler.failure();
        handler.finish();
        return true;
    }

    // Hands the first `size` bytes of the buffer to the workers as a run, first joining finished runs
    // so that only a few are held. Jobs and their buffers are used again, run after run, so that a
    // large sheet costs no fresh memory per run: the buffer becomes the job's and the job's old buffer
    // takes what follows the run.
    // `last`: no run follows; a sheet that is a single run is parsed here, without starting threads.
    // `insideRow`: the name of the row that the run stops inside, if it does. Such a run is parsed
    // here once the runs before it are joined, so that the run after it knows where the row goes on.
    void submit(std::size_t size, bool last = false, const std::string &insideRow = std::string())
    {
        std::unique_ptr<Job> job;
        if (m_spare.empty()) {
            job = std::make_unique<Job>();
        } else {
            job = std::move(m_spare.back());
            m_spare.pop_back();
        }
        std::swap(job->xml, m_buffer);
        m_buffer.assign(job->xml, size);
        m_unended.reset();
        job->xml.resize(size);
        m_longRun.reset();
        job->continuation = std::exchange(m_continuation, std::nullopt);
        if (job->continuation)
            job->xml.insert(0, '<' + job->continuation->rowName + '>');
        if (!insideRow.empty()) {
            job->xml += "</" + insideRow + '>';
            finishRuns();
            parse(*job);
            join(*job);
            m_continuation = RowContinuation{m_lastRow, job->cells.nextColumn, insideRow};
            recycle(std::move(job));
            return;
        }
        if (m_threads == 0 || (last && m_jobs.empty())) {
            parse(*job);
            join(*job);
            recycle(std::move(job));
            return;
        }
        startWorkers();
        {
            std::lock_guard lock(m_mutex);
            m_waiting.push_back(job.get());
            m_jobs.push_back(std::move(job));
        }
        m_work.notify_one();
        while (m_jobs.size() > std::size_t(m_threads + 2) && m_failure.isEmpty())
            joinFront();
    }

    // Joins the first run once it is parsed, parsing runs that no worker has taken meanwhile.
    void joinFront()
    {
        std::unique_ptr<Job> front;
        for (;;) {
            Job *job = nullptr;
            {
                std::unique_lock lock(m_mutex);
                if (m_waiting.empty())
                    m_finished.wait(lock, [this] { return m_jobs.front()->done; });
                if (m_jobs.front()->done) {
                    front = std::move(m_jobs.front());
                    m_jobs.pop_front();
                    break;
                }
                job = m_waiting.front();
                m_waiting.pop_front();
            }
            parseTaken(*job);
        }
        join(*front);
        recycle(std::move(front));
    }

    // Parses a run taken from the waiting ones and marks it parsed.
    void parseTaken(Job &job)
    {
        parse(job);
        std::lock_guard lock(m_mutex);
        job.done = true;
    }

    void recycle(std::unique_ptr<Job> job)
    {
        job->xml.clear();
        job->cells.clear();
        job->done = false;
        job->continuation.reset();
        m_spare.push_back(std::move(job));
    }

    bool finishRuns()
    {
        while (!m_jobs.empty() && m_failure.isEmpty())
            joinFront();
        return m_failure.isEmpty();
    }

    // Puts a parsed run's cells into the grid, in file order.
    void join(const Job &job)
    {
        if (!m_failure.isEmpty())
            return;
        if (const auto &past = job.cells.rowPastLastColumn)
            return fail(QStringLiteral("the workbook is damaged (row %1 of the first worksheet has cells past column XFD, "
                                       "the last column a worksheet can have).")
                            .arg(past->second ? m_lastRow + 2ll + past->first : past->first + 1ll));
        if (!job.cells.failure.isEmpty())
            return fail(job.cells.failure);
        const std::uint32_t base = m_cells.append(job.cells.bytes);
        if (!m_cells.addInOrder(job.cells, base, m_grid)) {
            QString why;
            for (const CellBatch::Cell &c : job.cells.cells) {
                const long long row = c.relative ? m_lastRow + 1ll + c.row : c.row;
                if (row > 1048575)
                    return fail(QStringLiteral("the workbook is damaged (more than %1 rows).").arg(Sheet::MaxRows));
                if (!m_cells.add(c.column, int(row), c.shared ? c.offset : base + c.offset, c.size, m_grid, &why))
                    return fail(why);
            }
        }
        m_lastRow = job.cells.endRowKnown ? job.cells.endRow : int(std::min(m_lastRow + 1ll + job.cells.endRow, (long long)Sheet::MaxRows));
    }

    void startWorkers()
    {
        if (!m_workers.empty())
            return;
        for (int i = 0; i < m_threads; ++i)
            m_workers.emplace_back([this] {
                for (;;) {
                    Job *job;
                    {
                        std::unique_lock lock(m_mutex);
                        m_work.wait(lock, [this] { return m_stop || !m_waiting.empty(); });
                        if (m_stop)
                            return;
                        job = m_waiting.front();
                        m_waiting.pop_front();
                    }
                    parseTaken(*job);
                    m_finished.notify_all();
                }
            });
    }

    void stopWorkers()
    {
        {
            std::lock_guard lock(m_mutex);
            m_stop = true;
        }
        m_work.notify_all();
        for (std::thread &t : m_workers)
            t.join();
        m_workers.clear();
    }

    const SharedStringsHandler &m_strings;
    const std::vector<CellText::NumberFormat> &m_formats;
    const CellText::Renderer &m_renderer;
    GridBuilder &m_grid;
    std::string m_part;
    SheetCells m_cells;
    int m_threads = 0; // besides this one
    State m_state = State::Prologue;
    std::string m_buffer;
    std::size_t m_scan = 0;
    std::optional<LongRunSearch> m_longRun;        // while the buffer is long
    // Where markup begins that has not ended in the buffer, and the buffer's size at which to look
    // at it again.
    struct UnendedMarkup {
        std::size_t at, retryAt;
    };
    std::optional<UnendedMarkup> m_unended;
    bool m_partEnded = false; // the buffer holds the rest of the part
    std::optional<RowContinuation> m_continuation; // when the buffer starts inside a row
    int m_lastRow = -1;
    QString m_failure;

    std::deque<std::unique_ptr<Job>> m_jobs; // in file order, parsed or not
    std::deque<Job *> m_waiting;             // not yet taken by a worker
    std::vector<std::unique_ptr<Job>> m_spare; // joined, to be used again
    std::vector<std::thread> m_workers;
    std::mutex m_mutex;
    std::condition_variable m_work;
    std::condition_variable m_finished;
    bool m_stop = false;
};

} // namespace

std::optional<TextTable> readWorksheet(Zip &zip, const std::string &part, SharedStringsHandler &strings,
                                       const std::vector<CellText::NumberFormat> &formats,
                                       const CellText::Renderer &renderer, GridBuilder &grid, QString *why)
{
    SheetReader sheet(strings, formats, renderer, grid, part);
    if (!sheet.read(zip, why))
        return std::nullopt;
    return sheet.table();
}

} // namespace WorkbookDetail::Xlsx
