// Replays one fuzz target of fuzz/ inside the test suite, in every build: the target's seeds (the
// tests' fixtures and the committed corpus), the reproducers of the bugs it found
// (tests/fuzz/regressions/NAME), then mutated inputs for a few seconds.
//
//   QUARLEN_FUZZ_SECONDS  how long to mutate (default 3)
//   QUARLEN_FUZZ_SEED     the random seed of the mutations (default fixed, so a run repeats)
//   QUARLEN_FUZZ_TIMEOUT  seconds one input may take before it counts as a hang (default 60)
//   QUARLEN_FUZZ_INPUT    run only these files (separated by ':'), e.g. a saved failure
//
// An input that crashes, trips a sanitizer, breaks an invariant or hangs is written to
// "fuzz-NAME-failure" in the working folder before the program dies, and the message says so; the
// libFuzzer program of the fuzz build (fuzz_NAME FILE) and this one (QUARLEN_FUZZ_INPUT=FILE) replay it.
#include "FuzzSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <unistd.h>
#include <vector>

#include "Sanitizer.h"
#ifdef QUARLEN_HAS_SANITIZER
#include <sanitizer/common_interface_defs.h>
#endif

namespace fs = std::filesystem;

namespace {

// ---- the input being run, written out when the process dies --------------------------------------

const std::string *current = nullptr;
std::string currentName; // the file the input came from, or empty for a mutated one
// Made before any input runs, so that the signal handler only writes.
std::string failurePath;
std::string failureNote;

void saveCurrent()
{
    if (!current)
        return;
    const int fd = ::open(failurePath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd < 0)
        return;
    for (std::size_t done = 0; done < current->size();) {
        const ssize_t n = ::write(fd, current->data() + done, current->size() - done);
        if (n <= 0)
            break;
        done += std::size_t(n);
    }
    ::close(fd);
    if (!currentName.empty()) {
        [[maybe_unused]] const ssize_t a = ::write(2, "\nThe input is the file ", 23);
        [[maybe_unused]] const ssize_t b = ::write(2, currentName.data(), currentName.size());
    }
    [[maybe_unused]] const ssize_t n = ::write(2, failureNote.data(), failureNote.size());
    current = nullptr;
}

void onSignal(int signal)
{
    if (signal == SIGALRM) {
        static const char hang[] = "\nThe input runs longer than QUARLEN_FUZZ_TIMEOUT seconds: a hang.\n";
        [[maybe_unused]] const ssize_t n = ::write(2, hang, sizeof hang - 1);
        signal = SIGABRT;
    }
    saveCurrent();
    std::signal(signal, SIG_DFL);
    std::raise(signal);
}

int envInt(const char *name, int fallback)
{
    const char *v = std::getenv(name);
    return v && *v ? std::atoi(v) : fallback;
}

void prepare()
{
    static bool done = false;
    if (done)
        return;
    done = true;
    failurePath = (fs::current_path() / ("fuzz-" FUZZ_TARGET "-failure")).string();
    failureNote = "\nThe failing input is in " + failurePath +
                  "; replay it with QUARLEN_FUZZ_INPUT=" + failurePath + "\n";
#ifdef QUARLEN_HAS_SANITIZER
    // The sanitizer reports memory faults itself and calls back before it ends the process.
    __sanitizer_set_death_callback(saveCurrent);
    for (int s : {SIGABRT, SIGALRM})
        std::signal(s, onSignal);
#else
    for (int s : {SIGSEGV, SIGABRT, SIGBUS, SIGFPE, SIGILL, SIGALRM})
        std::signal(s, onSignal);
#endif
    int argc = 1;
    static char name[] = "fuzz_" FUZZ_TARGET;
    static char *args[] = {name, nullptr};
    char **argv = args;
    if (LLVMFuzzerInitialize)
        LLVMFuzzerInitialize(&argc, &argv);
}

void run(const std::string &input, const std::string &name = {})
{
    currentName = name;
    static const unsigned timeout = unsigned(envInt("QUARLEN_FUZZ_TIMEOUT", 60));
    current = &input;
    alarm(timeout);
    LLVMFuzzerTestOneInput(reinterpret_cast<const std::uint8_t *>(input.data()), input.size());
    alarm(0);
    current = nullptr;
}

// ---- inputs ----------------------------------------------------------------------------------------

std::string readFile(const fs::path &path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::vector<std::string> split(const std::string &text, char by)
{
    std::vector<std::string> parts;
    std::size_t start = 0;
    for (;;) {
        const std::size_t end = text.find(by, start);
        parts.push_back(text.substr(start, end - start));
        if (end == std::string::npos)
            return parts;
        start = end + 1;
    }
}

// FUZZ_SEEDS holds folders, each optionally with "/*.ext" to take only files of that extension.
std::vector<fs::path> seedFiles()
{
    std::vector<fs::path> files;
    for (std::string entry : split(FUZZ_SEEDS "|" FUZZ_REGRESSIONS, '|')) {
        std::string extension;
        if (const std::size_t star = entry.rfind("/*"); star != std::string::npos) {
            extension = entry.substr(star + 2);
            entry.resize(star);
        }
        std::error_code ec;
        if (!fs::is_directory(entry, ec))
            continue;
        for (const fs::directory_entry &e : fs::directory_iterator(entry))
            if (e.is_regular_file() && (extension.empty() || e.path().extension() == extension) &&
                e.path().filename().string()[0] != '.')
                files.push_back(e.path());
    }
    std::sort(files.begin(), files.end());
    return files;
}

std::vector<std::string> dictionary()
{
    std::vector<std::string> tokens;
    if (std::string(FUZZ_DICT).empty())
        return tokens;
    std::ifstream in(FUZZ_DICT);
    // libFuzzer's format: name="text" with \\, \" and \xHH escapes; other lines are comments.
    for (std::string line; std::getline(in, line);) {
        const std::size_t open = line.find('"');
        const std::size_t close = line.rfind('"');
        if (line.empty() || line[0] == '#' || open == std::string::npos || close <= open)
            continue;
        std::string token;
        for (std::size_t i = open + 1; i < close; ++i) {
            if (line[i] == '\\' && i + 1 < close) {
                if (line[i + 1] == 'x' && i + 3 < close) {
                    token += char(std::stoi(line.substr(i + 2, 2), nullptr, 16));
                    i += 3;
                } else {
                    token += line[++i];
                }
            } else {
                token += line[i];
            }
        }
        tokens.push_back(token);
    }
    return tokens;
}

class Mutator {
public:
    Mutator(unsigned seed, std::vector<std::string> seeds, std::vector<std::string> tokens)
        : m_random(seed)
        , m_seeds(std::move(seeds))
        , m_tokens(std::move(tokens))
    {
    }

    std::string next()
    {
        std::string s = m_seeds[below(m_seeds.size())];
        const std::size_t rounds = 1 + below(below(8) + 1);
        for (std::size_t i = 0; i < rounds; ++i)
            mutate(s);
        if (s.size() > MaxLength)
            s.resize(MaxLength);
        return s;
    }

private:
    static constexpr std::size_t MaxLength = 1 << 20;

    std::size_t below(std::size_t n)
    {
        return n == 0 ? 0 : std::uniform_int_distribution<std::size_t>(0, n - 1)(m_random);
    }
    char byte() { return char(below(256)); }
    // Small edits are more likely near the front, where the structure of most formats lives.
    std::size_t position(const std::string &s)
    {
        return below(2) ? below(std::min<std::size_t>(s.size(), 64) + 1) : below(s.size() + 1);
    }

    void mutate(std::string &s)
    {
        static const char interesting[] = {'\0', '\xFF', '\x7F', '\x80', '\r', '\n', ' ', ',',
                                           '-',  '0',    '1',    '9',    '(',  ')',  'E'};
        switch (below(10)) {
        case 0: // flip a bit
            if (!s.empty())
                s[below(s.size())] ^= char(1 << below(8));
            break;
        case 1: // an interesting byte
            if (!s.empty())
                s[position(s) % s.size()] = interesting[below(sizeof interesting)];
            break;
        case 2: // random bytes in
            s.insert(position(s), std::string(1 + below(8), '\0'));
            for (std::size_t i = 0, at = below(s.size()); i < 8 && at + i < s.size(); ++i)
                s[at + i] = byte();
            break;
        case 3: { // a range out
            if (s.empty())
                break;
            const std::size_t at = below(s.size());
            s.erase(at, 1 + below(std::min<std::size_t>(s.size() - at, 64)));
            break;
        }
        case 4: { // a range copied elsewhere
            if (s.empty())
                break;
            const std::size_t at = below(s.size());
            const std::string piece = s.substr(at, 1 + below(std::min<std::size_t>(s.size() - at, 256)));
            s.insert(below(s.size() + 1), piece);
            break;
        }
        case 5: // a dictionary word
            if (!m_tokens.empty())
                s.insert(position(s), m_tokens[below(m_tokens.size())]);
            break;
        case 6: { // the front of this input and the back of another
            const std::string &other = m_seeds[below(m_seeds.size())];
            s = s.substr(0, below(s.size() + 1)) + other.substr(below(other.size() + 1));
            break;
        }
        case 7: { // a number changed
            const std::size_t at = s.find_first_of("0123456789", below(s.size() + 1));
            if (at == std::string::npos)
                break;
            const std::size_t end = s.find_first_not_of("0123456789", at);
            static const char *numbers[] = {"0",
                                            "1",
                                            "-1",
                                            "7",
                                            "8",
                                            "255",
                                            "256",
                                            "65535",
                                            "65536",
                                            "2147483648",
                                            "99999999999999999999"};
            s.replace(at, (end == std::string::npos ? s.size() : end) - at,
                      numbers[below(std::size(numbers))]);
            break;
        }
        case 8: // cut off
            s.resize(below(s.size() + 1));
            break;
        default: { // a 16- or 32-bit field set to an edge value, little endian
            if (s.size() < 4)
                break;
            static const std::uint32_t edges[] = {0,      1,      0x7F,    0xFF,       0x100,
                                                  0x7FFF, 0xFFFF, 0x10000, 0x7FFFFFFF, 0xFFFFFFFF};
            const std::uint32_t v = edges[below(std::size(edges))];
            const std::size_t at = below(s.size() - 3);
            for (std::size_t i = 0, n = below(2) ? 2 : 4; i < n; ++i)
                s[at + i] = char(v >> (8 * i) & 0xFF);
        }
        }
    }

    std::mt19937 m_random;
    std::vector<std::string> m_seeds;
    std::vector<std::string> m_tokens;
};

std::vector<std::string> onlyInputs()
{
    std::vector<std::string> files;
    if (const char *v = std::getenv("QUARLEN_FUZZ_INPUT"); v && *v)
        files = split(v, ':');
    return files;
}

} // namespace

TEST(FuzzReplay, SeedsAndRegressions)
{
    prepare();
    const std::vector<std::string> only = onlyInputs();
    if (!only.empty()) {
        for (const std::string &f : only) {
            ASSERT_TRUE(fs::is_regular_file(f)) << f;
            run(readFile(f), f);
        }
        return;
    }
    const std::vector<fs::path> files = seedFiles();
    ASSERT_FALSE(files.empty()) << "no seeds found in " << FUZZ_SEEDS;
    for (const fs::path &f : files) {
        run(readFile(f), f.string());
    }
}

TEST(FuzzReplay, MutatedInputs)
{
    prepare();
    if (!onlyInputs().empty())
        GTEST_SKIP() << "QUARLEN_FUZZ_INPUT is set";
    std::vector<std::string> seeds;
    for (const fs::path &f : seedFiles())
        seeds.push_back(readFile(f));
    seeds.emplace_back();
    const unsigned seed = unsigned(envInt("QUARLEN_FUZZ_SEED", 20240613));
    const int seconds = envInt("QUARLEN_FUZZ_SECONDS", 3);
    Mutator mutator(seed, std::move(seeds), dictionary());
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    long long count = 0;
    do {
        run(mutator.next());
        ++count;
    } while (std::chrono::steady_clock::now() < end);
    std::printf("%lld mutated inputs in %d s (QUARLEN_FUZZ_SEED=%u)\n", count, seconds, seed);
}
