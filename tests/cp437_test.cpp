/*
 * Checks the code page 437 table in both directions. The upper half is compared with iconv, chosen
 * codes of both halves with literal UTF-8 text, and the codes from 32 up are turned into glyphs
 * and looked up again.
 */
#include <gtest/gtest.h>
#include <iconv.h>

#include <string>

#include "platform/text/cp437.h"

namespace {

// The C library's own IBM437 converter, for the upper half of the table.
char32_t LibraryGlyph(unsigned char code) {
    iconv_t converter = iconv_open("UTF-32LE", "IBM437");
    EXPECT_NE(converter, reinterpret_cast<iconv_t>(-1));
    char in[1] = {static_cast<char>(code)};
    // Zeroed so that a conversion that writes nothing yields glyph 0, a value the printable check
    // below refuses.
    unsigned char out[4] = {};
    char* inp = in;
    char* outp = reinterpret_cast<char*>(out);
    size_t inleft = 1, outleft = 4;
    iconv(converter, &inp, &inleft, &outp, &outleft);
    iconv_close(converter);
    // Naming the byte order in UTF-32LE keeps a byte order mark out of the four bytes and makes
    // this sum independent of the host: code 130 arrives as E9 00 00 00 and becomes 0xE9.
    return static_cast<char32_t>(out[0] | out[1] << 8 | out[2] << 16 | out[3] << 24);
}

TEST(Cp437, UpperHalfMatchesTheLibraryConverter) {
    // Codes below 128 stay out: the table gives pictures to control codes, such as U+2190 for 27,
    // where the library gives control characters.
    for (int code = 128; code < 256; ++code)
        EXPECT_EQ(cp437_glyph(static_cast<unsigned char>(code)), LibraryGlyph(static_cast<unsigned char>(code)))
            << "code " << code;
}

TEST(Cp437, ExactGlyphs) {
    struct {
        unsigned char code;
        const char* utf8;
    } cases[] = {
        {0, " "},        {1, "\u263A"},   {7, "\u2022"},   {10, "\u25D9"},  {13, "\u266A"},  {27, "\u2190"},
        {31, "\u25BC"},  {'A', "A"},      {127, "\u2302"}, {130, "\u00E9"}, {176, "\u2591"}, {177, "\u2592"},
        {179, "\u2502"}, {184, "\u2555"}, {190, "\u255B"}, {196, "\u2500"}, {205, "\u2550"}, {212, "\u2558"},
        {213, "\u2552"}, {219, "\u2588"}, {225, "\u00DF"}, {255, "\u00A0"},
    };
    for (const auto& c : cases) {
        std::string out;
        cp437_append_utf8(out, c.code);
        EXPECT_EQ(out, c.utf8) << "code " << int(c.code);
    }
}

// No code can put a control character on the terminal.
TEST(Cp437, EveryCodeIsAPrintableCharacter) {
    for (int code = 0; code < 256; ++code) {
        char32_t glyph = cp437_glyph(static_cast<unsigned char>(code));
        EXPECT_GE(glyph, U' ') << "code " << code;
        EXPECT_FALSE(glyph >= 0x7F && glyph < 0xA0) << "code " << code;
        // Surrogates are no characters of their own and have no valid UTF-8 form.
        EXPECT_FALSE(glyph >= 0xD800 && glyph < 0xE000) << "code " << code;
        std::string out;
        cp437_append_utf8(out, static_cast<unsigned char>(code));
        // UTF-8 builds its longer sequences from bytes of 0x80 and up, so a byte below 0x20 here
        // would be a real control code.
        for (unsigned char byte : out) EXPECT_TRUE(byte >= 0x20 && byte != 0x7F) << "code " << code;
    }
}

TEST(Cp437, TypedCharactersFindTheirCode) {
    for (int code = 32; code < 256; ++code) {
        // The glyph of 127 is U+2302, which the reverse lookup refuses further down.
        if (code == 127) continue;
        unsigned char found = 0;
        ASSERT_TRUE(cp437_code(cp437_glyph(static_cast<unsigned char>(code)), &found)) << "code " << code;
        EXPECT_EQ(found, code);
    }
    unsigned char found = 0;
    EXPECT_FALSE(cp437_code(U'\u263A', &found));  // the picture of 1 is not a key
    EXPECT_FALSE(cp437_code(U'\u2302', &found));
    EXPECT_FALSE(cp437_code(U'\u20AC', &found));  // not in the code page
    EXPECT_FALSE(cp437_code(U'\n', &found));
}

}  // namespace
