/*
 * Holds the portable float writer and parser to the standard library's to_chars and from_chars,
 * for float and double. Text from Portable is compared with text from Standard, first on chosen
 * values and then on random bit patterns; after that the two parsers must accept and refuse the
 * same spellings, and written floats must parse back to the same bytes. The generators have fixed
 * seeds, so a failing value turns up again on the next run.
 */
#include "host/core/FloatText.h"

#include <gtest/gtest.h>

#include <charconv>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>

using host::FloatText;

namespace {

// The browser build writes and reads floats with the portable forms; the desktop's save files,
// preferences and messages use the standard library's. Both must give the same text.
template <class T> std::string Standard(T v) {
    char buf[64];
    // Without a format or precision, to_chars gives the shortest text that reads back as the same
    // value, so 64 chars are ample. It writes no closing null, so the string has to end at r.ptr.
    auto r = std::to_chars(buf, buf + sizeof buf, v);
    return std::string(buf, r.ptr);
}
template <class T> std::string Portable(T v) {
    char buf[FloatText::MaxChars];
    return std::string(buf, FloatText::PortableWrite(v, buf));
}
// A float takes the low 32 bits and drops the rest: 0x3F800000 gives 1.0f. Copying the bytes keeps
// the exact pattern, subnormals and infinities included.
template <class T> T FromBits(uint64_t bits) {
    T v;
    if constexpr (sizeof(T) == 4) {
        uint32_t b = static_cast<uint32_t>(bits);
        std::memcpy(&v, &b, sizeof v);
    } else {
        std::memcpy(&v, &bits, sizeof v);
    }
    return v;
}

TEST(FloatText, PortableWriteMatchesTheStandardLibrary) {
    // Picked around the edges: signed zero, the largest and smallest values, whole numbers where
    // floats start to step by 2, and the switch of notation. The shorter form wins and a tie goes
    // to fixed, so 1e-3f is "0.001" but 1e-4f is "1e-04".
    const float floats[] = {0.0f,
                            -0.0f,
                            1.0f,
                            0.1f,
                            0.3f,
                            1.5f,
                            -2.25f,
                            100.0f,
                            1e7f,
                            1.5e7f,
                            123456792.0f,
                            1e-3f,
                            1e-4f,
                            1e-5f,
                            3.4028235e38f,
                            1.17549435e-38f,
                            1e-45f,
                            0.0166667f,
                            std::numeric_limits<float>::infinity(),
                            -std::numeric_limits<float>::infinity(),
                            16777216.0f,
                            33554432.0f,
                            8388608.5f,
                            9.999999e-5f};
    for (float f : floats)
        EXPECT_EQ(Portable(f), Standard(f)) << Standard(f);
    const double doubles[] = {0.0,
                              0.1,
                              1.0 / 3,
                              1e21,
                              1e22,
                              1e23,
                              5e-324,
                              1.7976931348623157e308,
                              0.016666666666666666,
                              9007199254740993.0,
                              123456789012.5,
                              2e-7,
                              1e100};
    for (double d : doubles)
        EXPECT_EQ(Portable(d), Standard(d)) << Standard(d);

    // Every kind of value, drawn by bit pattern: exponents, subnormals, powers of two and all.
    std::mt19937_64 bits(7);
    for (int i = 0; i < 40000; ++i) {
        float f = FromBits<float>(bits());
        // True for NaN alone, which is left out of the comparison; infinities stay in.
        if (f != f) continue;
        ASSERT_EQ(Portable(f), Standard(f)) << Standard(f);
    }
    for (int i = 0; i < 40000; ++i) {
        double d = FromBits<double>(bits());
        if (d != d) continue;
        ASSERT_EQ(Portable(d), Standard(d)) << Standard(d);
    }
    // Short decimals, the values designers and players write, near powers of two included.
    for (int i = -2000; i <= 2000; ++i) {
        float f = static_cast<float>(i) / 64.0f + 0.1f;
        ASSERT_EQ(Portable(f), Standard(f));
        // The remainder keeps the sign of i, so the exponents run from -149, the smallest
        // subnormal, to 149, where everything from 128 up is infinity. Powers of two matter
        // because the gap to the next float below is half the gap above.
        ASSERT_EQ(Portable(std::ldexp(1.0f, i % 150)), Standard(std::ldexp(1.0f, i % 150)));
    }
}

TEST(FloatText, PortableParseAcceptsWhatTheStandardLibraryAccepts) {
    const char* texts[] = {
        "0",        "-0",       "1",     "1.",           ".5",           "-.5",     "1e3",       "1E3",
        "1e+3",     "1e-3",     "2.5e",  "1e+",          "+1",           " 1",      "1 ",        "",
        "-",        ".",        "e5",    "0x10",         "1,5",          "inf",     "-inf",      "INF",
        "infinity", "Infinity", "infin", "nan",          "NaN",          "nan(x1)", "nan(",      "1e50",
        "-1e50",    "1e-50",    "1e-40", "3.4028235e38", "3.4028236e38", "1e-45",   "0.0166667", "00012.50",
        "1..2",     "--1"};
    for (const char* t : texts) {
        SCOPED_TRACE(t);
        std::string_view s(t);
        float standard = 0;
        auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), standard);
        // from_chars stops at the first character it can't use and still reports success, so "1e+"
        // reads as 1 with two characters left. Asking for the end of the text turns that into a
        // refusal.
        bool standardOk = ec == std::errc() && end == s.data() + s.size() && !s.empty();
        float portable = 0;
        bool portableOk = FloatText::PortableParse(s, portable);
        ASSERT_EQ(portableOk, standardOk);
        // Bytes are compared so that "-0" must keep its sign; a NaN has to be accepted but its
        // bits may differ.
        if (standardOk && standard == standard) {
            EXPECT_EQ(std::memcmp(&portable, &standard, sizeof portable), 0);
        }
        double standardD = 0, portableD = 0;
        auto [endD, ecD] = std::from_chars(s.data(), s.data() + s.size(), standardD);
        // Range depends on the type: "1e50" is refused as a float and accepted as a double.
        EXPECT_EQ(FloatText::PortableParse(s, portableD),
                  ecD == std::errc() && endD == s.data() + s.size() && !s.empty());
    }
}

TEST(FloatText, WrittenTextReadsBackAsTheSameValue) {
    std::mt19937 bits(11);
    for (int i = 0; i < 20000; ++i) {
        float f = FromBits<float>(bits());
        if (f != f) continue;
        float back = 0;
        ASSERT_TRUE(FloatText::PortableParse(Portable(f), back)) << Portable(f);
        ASSERT_EQ(std::memcmp(&back, &f, sizeof f), 0) << Portable(f);
        ASSERT_EQ(FloatText::Write(f), Standard(f));
    }
}

} // namespace
