// Splitting a text into lines at memory speed, and telling on the way which lines are numbers (the
// readers of data base files and text columns). Lines end at CR LF, LF or CR; a line
// end after the last line adds no empty line.
#pragma once

#include "NumberText.h"

#include <QByteArrayView>
#include <algorithm>
#include <cstddef>
#include <cstdint>

namespace LineScanner {

struct Line {
    const char *begin;
    qsizetype size;
    bool number; // NumberText::isReal(line), when asked for
};

// The line ends of a 64-byte block (bit i for byte i: the CR or LF that ends a line; the LF of a
// CR LF is not one) and, among them, the ends of lines of digits with at most one decimal separator
// and a sign in front, known to be numbers without further test.
struct BlockLines {
    std::uint64_t ends, numbers, crlf; // crlf: the ends that are the CR of a CR LF
};

// What a block needs to know of the blocks before it, and whether any block so far held a NUL or a
// byte of a non-ASCII character (`unusual` is not 0 then).
struct BlockState {
    bool afterCr = false, atStart = true, separatorSeen = false;
    bool other = false, digit = false, laterSeparator = false;
    std::uint64_t unusual = 0;
};

// Whether the processor's AVX2 may be asked for (then __builtin_cpu_supports("avx2") decides).
#if defined(__SSE2__) && defined(__x86_64__) && defined(__GNUC__)
#define QUARLEN_HAVE_AVX2 1
#endif

// Whether the byte after a 64-byte block is a LF (the second half of a CR LF that ends the block).
inline bool lfAfter(const char *block, const char *end) { return end - block > 64 && block[64] == '\n'; }

// The line ends of a block from its LF and CR bits (`numbers` left 0). `afterCr` says whether the
// block before ended in a CR (a LF after it is half of CR LF) and is carried on to the next block.
inline BlockLines endsOf(std::uint64_t lf, std::uint64_t cr, bool lfAfter, bool &afterCr)
{
    const std::uint64_t ends = cr | (lf & ~((cr << 1) | std::uint64_t(afterCr)));
    const std::uint64_t crlf = cr & ((lf >> 1) | (std::uint64_t(lfAfter) << 63));
    afterCr = cr >> 63;
    return {ends, 0, crlf};
}

// The lines of `count` whole blocks from p, with the widest vectors the processor has; `end` is the
// end of the text (the byte after the last block may be the LF of a CR LF).
void scanBlocks(const char *p, std::size_t count, const char *end, BlockState &state, BlockLines *out);
// The same without the number test (`numbers` is 0): only the line ends and the unusual bytes.
void scanEnds(const char *p, std::size_t count, const char *end, BlockState &state, BlockLines *out);

// Calls f(line) for each line of [p, end) in order, until it returns false (then so does this). f is
// called from the loop over the line ends of each block, so that a reader's work on a line joins the
// scan. With TestNumbers each line's `number` says whether NumberText::isReal takes it; without, it is
// false. When all lines were seen, *ascii (if given) tells whether [p, end) is ASCII without a NUL.
template <bool TestNumbers, class F> bool forEachLine(const char *p, const char *end, F &&f, bool *ascii = nullptr)
{
    constexpr std::size_t Blocks = 16;
    BlockLines blocks[Blocks];
    BlockState state;
    const char *lineStart = p;
    char last[64];
    for (const char *chunk = p;;) {
        std::size_t count = std::min<std::size_t>(Blocks, std::size_t(end - chunk) / 64);
        const bool final = count == 0;
        const char *scanned = chunk;
        if (final && chunk == end) {
            count = 0;
        } else {
            if (final) {
                // The last bytes, in a block filled up with blanks (neither a line end nor part of a number).
                std::fill(last, last + 64, ' ');
                std::copy(chunk, end, last);
                scanned = last;
                count = 1;
            }
            if constexpr (TestNumbers)
                scanBlocks(scanned, count, final ? last + 64 : end, state, blocks);
            else
                scanEnds(scanned, count, final ? last + 64 : end, state, blocks);
        }
        for (std::size_t i = 0; i < count; ++i) {
            const char *block = chunk + 64 * i;
            for (std::uint64_t left = blocks[i].ends; left != 0; left &= left - 1) {
                const unsigned e = unsigned(__builtin_ctzll(left));
                const char *lineEnd = block + e;
                Line line{lineStart, lineEnd - lineStart, false};
                if constexpr (TestNumbers) {
                    // isReal also refuses a number too large for a double: only short lines go by the bits.
                    line.number = ((blocks[i].numbers >> e) & 1u) != 0 && line.size <= 300;
                    if (!line.number) [[unlikely]]
                        line.number = NumberText::isReal(QByteArrayView(lineStart, line.size));
                }
                lineStart = lineEnd + 1 + ((blocks[i].crlf >> e) & 1u);
                if (!f(static_cast<const Line &>(line))) [[unlikely]]
                    return false;
            }
        }
        if (final) {
            if (lineStart < end) {
                // The last line, without a line end.
                const Line line{lineStart, end - lineStart,
                                TestNumbers && NumberText::isReal(QByteArrayView(lineStart, end - lineStart))};
                if (!f(line))
                    return false;
            }
            break;
        }
        chunk += 64 * count;
    }
    if (ascii)
        *ascii = state.unusual == 0;
    return true;
}

} // namespace LineScanner
