#include "LineScanner.h"

#if defined(__SSE2__)
#include <immintrin.h>
#endif

// A block's lines follow from the classes of its bytes, found by a few vector compares: for all its
// lines at once, which hold nothing but digits, at most one decimal separator and a sign in front.
// The borrow of a subtraction carries "this line holds such a byte" from the byte to the line's end:
// in E - B, where E has a bit at each line end and B at each byte of a kind, the bit of every line
// end with a byte of B in its line is cleared, and the borrow out of the block goes on into the next
// one as in a long subtraction.

namespace {

using LineScanner::BlockLines;
using LineScanner::BlockState;
using LineScanner::endsOf;
using LineScanner::lfAfter;

// Bit i of each mask stands for byte i of a 64-byte block.
struct BlockClasses {
    std::uint64_t lf = 0, cr = 0, digits = 0, separators = 0, signs = 0, unusual = 0; // unusual: NUL or >= 0x80
};

#if !defined(__SSE2__)
BlockClasses classesPlain(const char *p)
{
    BlockClasses m;
    for (int i = 0; i < 64; ++i) {
        const char c = p[i];
        const std::uint64_t bit = std::uint64_t(1) << i;
        m.lf |= c == '\n' ? bit : 0;
        m.cr |= c == '\r' ? bit : 0;
        m.digits |= c >= '0' && c <= '9' ? bit : 0;
        m.separators |= c == ',' || c == '.' ? bit : 0;
        m.signs |= c == '-' || c == '+' ? bit : 0;
        m.unusual |= c == '\0' || static_cast<unsigned char>(c) >= 0x80 ? bit : 0;
    }
    return m;
}
#endif

#if defined(__SSE2__)
std::uint64_t equalMask(__m128i x, char c) { return unsigned(_mm_movemask_epi8(_mm_cmpeq_epi8(x, _mm_set1_epi8(c)))); }

BlockClasses classesSse2(const char *p)
{
    BlockClasses m;
    for (int i = 0; i < 4; ++i) {
        const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i *>(p + 16 * i));
        const __m128i d = _mm_sub_epi8(x, _mm_set1_epi8('0'));
        const int at = 16 * i;
        m.lf |= equalMask(x, '\n') << at;
        m.cr |= equalMask(x, '\r') << at;
        m.digits |= std::uint64_t(unsigned(_mm_movemask_epi8(_mm_cmpeq_epi8(_mm_min_epu8(d, _mm_set1_epi8(9)), d))))
                    << at;
        // ',' and '.' are the two bytes that give '.' with bit 1 set.
        m.separators |= equalMask(_mm_or_si128(x, _mm_set1_epi8(2)), '.') << at;
        m.signs |= (equalMask(x, '-') | equalMask(x, '+')) << at;
        m.unusual |= (std::uint64_t(unsigned(_mm_movemask_epi8(x))) | equalMask(x, '\0')) << at;
    }
    return m;
}
#endif

#if defined(QUARLEN_HAVE_AVX2)
__attribute__((target("avx2"))) std::uint64_t equalMask(__m256i x, char c)
{
    return unsigned(_mm256_movemask_epi8(_mm256_cmpeq_epi8(x, _mm256_set1_epi8(c))));
}

__attribute__((target("avx2"))) BlockClasses classesAvx2(const char *p)
{
    BlockClasses m;
    for (int i = 0; i < 2; ++i) {
        const __m256i x = _mm256_loadu_si256(reinterpret_cast<const __m256i *>(p + 32 * i));
        const __m256i d = _mm256_sub_epi8(x, _mm256_set1_epi8('0'));
        const int at = 32 * i;
        m.lf |= equalMask(x, '\n') << at;
        m.cr |= equalMask(x, '\r') << at;
        m.digits |= std::uint64_t(unsigned(
                        _mm256_movemask_epi8(_mm256_cmpeq_epi8(_mm256_min_epu8(d, _mm256_set1_epi8(9)), d))))
                    << at;
        m.separators |= equalMask(_mm256_or_si256(x, _mm256_set1_epi8(2)), '.') << at;
        m.signs |= (equalMask(x, '-') | equalMask(x, '+')) << at;
        m.unusual |= (std::uint64_t(unsigned(_mm256_movemask_epi8(x))) | equalMask(x, '\0')) << at;
    }
    return m;
}
#endif

// a - b - borrow, the borrow going on to the next block.
std::uint64_t subtract(std::uint64_t a, std::uint64_t b, bool &borrow)
{
    std::uint64_t d = 0, r = 0;
    const bool first = __builtin_sub_overflow(a, b, &d);
    const bool second = __builtin_sub_overflow(d, std::uint64_t(borrow), &r);
    borrow = first || second;
    return r;
}

// Each set bit of `from` spread upward through the bits of `through`.
std::uint64_t fillUp(std::uint64_t from, std::uint64_t through)
{
    from |= through & (from << 1);
    through &= through << 1;
    from |= through & (from << 2);
    through &= through << 2;
    from |= through & (from << 4);
    through &= through << 4;
    from |= through & (from << 8);
    through &= through << 8;
    from |= through & (from << 16);
    through &= through << 16;
    return from | (through & (from << 32));
}

// The ends and the numbers among them. The state carried from block to block besides endsOf's:
// whether the block before ended in a line end (the next byte starts a line), whether its last,
// unfinished line holds a separator, and the borrows of the three subtractions.
BlockLines linesOf(const BlockClasses &m, bool lfAfter, BlockState &s)
{
    const std::uint64_t breaks = m.lf | m.cr;
    const BlockLines e = endsOf(m.lf, m.cr, lfAfter, s.afterCr);
    const std::uint64_t ends = e.ends;
    const std::uint64_t starts = (breaks << 1) | std::uint64_t(s.atStart);
    // Bytes that no simple number holds: anything but digits, separators and a sign in front.
    const std::uint64_t other = ~(m.digits | m.separators | breaks | (m.signs & starts));
    // Separators after the first of their line.
    const std::uint64_t seen = fillUp(m.separators | (std::uint64_t(s.separatorSeen) & ~breaks & 1u), ~breaks);
    const std::uint64_t laterSeparators = m.separators & ((seen << 1) | std::uint64_t(s.separatorSeen));
    const std::uint64_t numbers = ends & subtract(ends, other, s.other) & ~subtract(ends, m.digits, s.digit) &
                                  subtract(ends, laterSeparators, s.laterSeparator);
    s.atStart = breaks >> 63;
    s.separatorSeen = seen >> 63;
    s.unusual |= m.unusual;
    return {ends, numbers, e.crlf};
}

template <BlockClasses (*classes)(const char *)>
void scanWith(const char *p, std::size_t count, const char *end, BlockState &state, BlockLines *out)
{
    for (std::size_t i = 0; i < count; ++i)
        out[i] = linesOf(classes(p + 64 * i), lfAfter(p + 64 * i, end), state);
}

#if defined(QUARLEN_HAVE_AVX2)
__attribute__((target("avx2"))) void scanAvx2(const char *p, std::size_t count, const char *end, BlockState &state,
                                              BlockLines *out)
{
    for (std::size_t i = 0; i < count; ++i)
        out[i] = linesOf(classesAvx2(p + 64 * i), lfAfter(p + 64 * i, end), state);
}
#endif

#if !defined(__SSE2__)
void endsPlain(const char *p, std::size_t count, const char *end, BlockState &state, BlockLines *out)
{
    for (std::size_t i = 0; i < count; ++i) {
        const BlockClasses m = classesPlain(p + 64 * i);
        state.unusual |= m.unusual;
        out[i] = endsOf(m.lf, m.cr, lfAfter(p + 64 * i, end), state.afterCr);
    }
}
#else
void endsSse2(const char *p, std::size_t count, const char *end, BlockState &state, BlockLines *out)
{
    // The unusual bytes (NUL, or the high bit set) of all blocks gather in one vector.
    __m128i unusual = _mm_setzero_si128();
    for (std::size_t i = 0; i < count; ++i) {
        std::uint64_t lf = 0, cr = 0;
        for (int k = 0; k < 4; ++k) {
            const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i *>(p + 64 * i + 16 * k));
            lf |= equalMask(x, '\n') << (16 * k);
            cr |= equalMask(x, '\r') << (16 * k);
            unusual = _mm_or_si128(unusual, _mm_or_si128(x, _mm_cmpeq_epi8(x, _mm_setzero_si128())));
        }
        out[i] = endsOf(lf, cr, lfAfter(p + 64 * i, end), state.afterCr);
    }
    state.unusual |= unsigned(_mm_movemask_epi8(unusual));
}
#endif

#if defined(QUARLEN_HAVE_AVX2)
__attribute__((target("avx2"))) void endsAvx2(const char *p, std::size_t count, const char *end, BlockState &state,
                                              BlockLines *out)
{
    __m256i unusual = _mm256_setzero_si256();
    for (std::size_t i = 0; i < count; ++i) {
        const __m256i x0 = _mm256_loadu_si256(reinterpret_cast<const __m256i *>(p + 64 * i));
        const __m256i x1 = _mm256_loadu_si256(reinterpret_cast<const __m256i *>(p + 64 * i + 32));
        const std::uint64_t lf = equalMask(x0, '\n') | (equalMask(x1, '\n') << 32);
        const std::uint64_t cr = equalMask(x0, '\r') | (equalMask(x1, '\r') << 32);
        const __m256i zero = _mm256_setzero_si256();
        unusual = _mm256_or_si256(unusual, _mm256_or_si256(_mm256_or_si256(x0, _mm256_cmpeq_epi8(x0, zero)),
                                                           _mm256_or_si256(x1, _mm256_cmpeq_epi8(x1, zero))));
        out[i] = endsOf(lf, cr, lfAfter(p + 64 * i, end), state.afterCr);
    }
    state.unusual |= unsigned(_mm256_movemask_epi8(unusual));
}
#endif

using Scanner = void (*)(const char *, std::size_t, const char *, BlockState &, BlockLines *);

Scanner bestScanner(bool numbers)
{
#if defined(QUARLEN_HAVE_AVX2)
    if (__builtin_cpu_supports("avx2"))
        return numbers ? scanAvx2 : endsAvx2;
#endif
#if defined(__SSE2__)
    return numbers ? scanWith<classesSse2> : endsSse2;
#else
    return numbers ? scanWith<classesPlain> : endsPlain;
#endif
}

} // namespace

void LineScanner::scanBlocks(const char *p, std::size_t count, const char *end, BlockState &state, BlockLines *out)
{
    static const Scanner scanner = bestScanner(true);
    scanner(p, count, end, state, out);
}

void LineScanner::scanEnds(const char *p, std::size_t count, const char *end, BlockState &state, BlockLines *out)
{
    static const Scanner scanner = bestScanner(false);
    scanner(p, count, end, state, out);
}
