/*
 * Bytes as terminals send them go through a KeyDecoder, and the tests compare the key codes that
 * come out: one code for a character, a 0 and a scan code for an extended key. feed adds codes as
 * soon as the bytes settle them, while expire plays the part of the Esc delay and settles what is
 * still held back. The decoder keeps state between bytes, so the table tests use a fresh one for
 * each run, and the tests of split input keep one decoder on purpose.
 */
#include <gtest/gtest.h>

#include <random>
#include <set>
#include <string>
#include <vector>

#include "platform/terminal/keydecode.h"

namespace {

using Codes = std::vector<unsigned char>;

// The decoder is the caller's and keeps an unfinished sequence from one call to the next. The
// result holds just the codes that this call's bytes produced.
Codes Decode(KeyDecoder& decoder, const std::string& bytes) {
    Codes codes;
    // Bytes above 127 are negative where char is signed; the cast restores their value from 128 to
    // 255.
    for (char byte : bytes) decoder.feed(static_cast<unsigned char>(byte), codes);
    return codes;
}

// The bytes as one burst, then the Esc delay passes.
Codes DecodeBurst(const std::string& bytes) {
    KeyDecoder decoder;
    Codes codes = Decode(decoder, bytes);
    // A lone Esc stays undecided until this call, since more bytes could still make it the start
    // of a sequence.
    decoder.expire(codes);
    return codes;
}

Codes Ext(unsigned char scan) { return {0, scan}; }

// The first member names the terminal in one table and the situation in the others; it serves only
// to label a failure.
struct Case {
    const char* terminal;
    std::string bytes;
    Codes codes;
};

TEST(KeyDecode, TerminalSequences) {
    // Different spellings must meet in one code: Home arrives as [H, OH, [1~ or [7~ and gives 71
    // each time. Modifiers are dropped, so Ctrl with Up, sent as [1;5A, gives the same 72 as Up
    // alone.
    const Case cases[] = {
        {"xterm", "\x1b[A", Ext(72)},
        {"xterm", "\x1b[B", Ext(80)},
        {"xterm", "\x1b[C", Ext(77)},
        {"xterm", "\x1b[D", Ext(75)},
        {"xterm", "\x1b[H", Ext(71)},
        {"xterm", "\x1b[F", Ext(79)},
        {"xterm", "\x1bOP", Ext(59)},
        {"xterm", "\x1bOQ", Ext(60)},
        {"xterm", "\x1bOR", Ext(61)},
        {"xterm", "\x1bOS", Ext(62)},
        {"xterm", "\x1b[15~", Ext(63)},
        {"xterm", "\x1b[17~", Ext(64)},
        {"xterm", "\x1b[18~", Ext(65)},
        {"xterm", "\x1b[19~", Ext(66)},
        {"xterm", "\x1b[20~", Ext(67)},
        {"xterm", "\x1b[21~", Ext(68)},
        {"xterm", "\x1b[2~", Ext(82)},
        {"xterm", "\x1b[3~", Ext(83)},
        {"xterm", "\x1b[5~", Ext(73)},
        {"xterm", "\x1b[6~", Ext(81)},
        {"xterm application cursor", "\x1bOA", Ext(72)},
        {"xterm application cursor", "\x1bOB", Ext(80)},
        {"xterm application cursor", "\x1bOH", Ext(71)},
        {"xterm application cursor", "\x1bOF", Ext(79)},
        {"vt220", "\x1b[1~", Ext(71)},
        {"vt220", "\x1b[4~", Ext(79)},
        {"vt220", "\x1b[11~", Ext(59)},
        {"vt220", "\x1b[14~", Ext(62)},
        {"linux", "\x1b[[A", Ext(59)},
        {"linux", "\x1b[[C", Ext(61)},
        {"linux", "\x1b[[E", Ext(63)},
        {"rxvt", "\x1b[7~", Ext(71)},
        {"rxvt", "\x1b[8~", Ext(79)},
        {"rxvt ctrl", "\x1b[2^", Ext(82)},
        {"rxvt shift", "\x1b[3$", Ext(83)},
        {"rxvt ctrl shift", "\x1b[5@", Ext(73)},
        {"rxvt shift", "\x1b[a", Ext(72)},
        {"rxvt ctrl", "\x1bOd", Ext(75)},
        {"rxvt ctrl", "\x1b[13^", Ext(61)},
        {"modifier", "\x1b[1;5A", Ext(72)},
        {"modifier", "\x1b[1;2P", Ext(59)},
        {"modifier", "\x1b[3;5~", Ext(83)},
        {"modifier", "\x1b[21;8~", Ext(68)},
        {"old modifier", "\x1bO5D", Ext(75)},
        {"back tab", "\x1b[Z", Ext(15)},
        {"keypad", "\x1bOM", {13}},
        {"keypad", "\x1bOp", {'0'}},
        {"keypad", "\x1bOy", {'9'}},
        {"keypad", "\x1bOk", {'+'}},
    };
    // The label leaves out the leading Esc byte, which would otherwise act on the terminal that
    // shows the message.
    for (const Case& c : cases) EXPECT_EQ(DecodeBurst(c.bytes), c.codes) << c.terminal << " " << c.bytes.substr(1);
}

TEST(KeyDecode, PlainKeysAndTypedCharacters) {
    // Characters arrive as UTF-8 and leave as code page 437. The overlong bytes C1 81 would spell
    // 'A' in a form that UTF-8 forbids, so they give nothing. The zero byte is built by count
    // because a plain literal would end before it, and the cut character is split into two
    // literals because \xc3A would be read as one hex escape.
    const Case cases[] = {
        {"enter", "\r", {13}},
        {"enter as line feed", "\n", {13}},
        {"backspace as DEL", "\x7f", {8}},
        {"backspace as ^H", "\b", {8}},
        {"tab", "\t", {9}},
        {"ctrl letter", "\x01", {1}},
        {"ctrl space would fake an extended key", std::string(1, '\0'), {}},
        {"ascii", "aZ ~", {'a', 'Z', ' ', '~'}},
        {"accent", "\u00e9\u00c7", {130, 128}},
        {"block and box", "\u2591\u2550", {176, 205}},
        {"no such character", "\u20ac", {}},
        {"a picture is no key", "\u263a", {}},
        {"overlong", "\xc1\x81\xe0\x81\x81", {}},
        {"stray continuation", "\x80\xbf", {}},
        {"cut character",
         "\xc3"
         "A",
         {'A'}},
        {"lone esc", "\x1b", {27}},
        {"esc twice", "\x1b\x1b", {27, 27}},
        {"esc then a sequence", "\x1b\x1b[B", {27, 0, 80}},
    };
    for (const Case& c : cases) EXPECT_EQ(DecodeBurst(c.bytes), c.codes) << c.terminal;
}

TEST(KeyDecode, UnknownSequencesAreSwallowedWhole) {
    // Nothing of an unknown sequence may leak out as typed text, such as the ~ of F12. A new Esc
    // or an Enter cuts an unfinished sequence short, and the key that did the cutting still
    // counts.
    const Case cases[] = {
        {"F12", "\x1b[24~", {}},
        {"device attributes", "\x1b[?1;2c", {}},
        {"mouse", "\x1b[<0;12;5M", {}},
        {"focus", "\x1b[I", {}},
        {"paste mark", "\x1b[200~", {}},
        {"keypad 5", "\x1bOE\x1b[E", {}},
        {"linux unknown", "\x1b[[Z", {}},
        {"alt letter", "\x1bx", {}},
        {"too long", "\x1b[" + std::string(40, '1') + "~", {}},
        {"followed by a key", "\x1b[24~q", {'q'}},
        {"cut by a new sequence", "\x1b[1;\x1b[C", Ext(77)},
        {"cut by enter", "\x1b[1\r", {13}},
    };
    for (const Case& c : cases) EXPECT_EQ(DecodeBurst(c.bytes), c.codes) << c.terminal;
}

// Pasted text types its characters into a field, and nothing else: no
// line end, no control character, no key sequence; outside a field a paste
// gives nothing at all. Keys typed after the paste are keys again.
TEST(KeyDecode, BracketedPaste) {
    struct PasteCase {
        const char* what;
        std::string bytes;
        Codes infield;
        Codes elsewhere;
    };
    // The terminal puts these marks around pasted text, and they must not produce codes
    // themselves.
    const std::string begin = "\x1b[200~", end = "\x1b[201~";
    // Inside a paste, Esc and q are dropped together, as an Alt letter is outside one. In the case
    // with P and two line ends, the first lies inside the paste and vanishes; the second follows
    // the end mark and is Enter.
    const PasteCase cases[] = {
        {"plain text", begin + "ab c" + end, {'a', 'b', ' ', 'c'}, {}},
        {"line ends left out", begin + "on\r\ne\nto\r" + end, {'o', 'n', 'e', 't', 'o'}, {}},
        {"control characters left out", begin + "a\tb\x01\x7f\bc" + end, {'a', 'b', 'c'}, {}},
        {"key sequences left out", begin + "x\x1b[Ay\x1bOPz\x1b[5~" + end, {'x', 'y', 'z'}, {}},
        {"a lone esc left out",
         begin +
             "\x1b"
             "q" +
             end,
         {},
         {}},
        {"UTF-8 as code page 437", begin + "\u00e9\u2591" + end, {130, 176}, {}},
        {"keys after the paste", begin + "P\r" + end + "\r\x1b[B", {'P', 13, 0, 80}, {13, 0, 80}},
        {"keys before the paste", "\x1b[A" + begin + "Q" + end, {0, 72, 'Q'}, {0, 72}},
        {"two pastes", begin + "a" + end + "b" + begin + "\nc" + end, {'a', 'b', 'c'}, {'b'}},
        {"an empty paste", begin + end + "z", {'z'}, {'z'}},
    };
    for (const PasteCase& c : cases) {
        for (bool field : {true, false}) {
            KeyDecoder decoder;
            // This is set before the first byte, so the same bytes can be checked once for a field
            // and once for elsewhere.
            decoder.accept_paste(field);
            Codes codes = Decode(decoder, c.bytes);
            decoder.expire(codes);
            EXPECT_EQ(codes, field ? c.infield : c.elsewhere) << c.what << (field ? " in a field" : " elsewhere");
        }
    }
}

// An Esc inside a paste that waits out the delay is pasted text, not the
// Esc key; the paste's end may come in a later read.
TEST(KeyDecode, APasteArrivingInPieces) {
    KeyDecoder decoder;
    decoder.accept_paste(true);
    EXPECT_EQ(Decode(decoder, "\x1b[200~ab\x1b"), (Codes{'a', 'b'}));
    Codes codes;
    // The delay drops the waiting Esc but does not end the paste: the c that follows is still
    // pasted text.
    decoder.expire(codes);
    EXPECT_EQ(codes, Codes{});
    EXPECT_EQ(Decode(decoder, "c\x1b[20"), Codes{'c'});
    // These bytes complete the end mark begun in the call before, so the \r after them is the
    // Enter key again.
    EXPECT_EQ(Decode(decoder, "1~\r"), Codes{13});
}

TEST(KeyDecode, SequencesArrivingInPieces) {
    KeyDecoder decoder;
    EXPECT_EQ(Decode(decoder, "\x1b"), Codes{});
    EXPECT_TRUE(decoder.pending());
    EXPECT_EQ(Decode(decoder, "[1;"), Codes{});
    EXPECT_TRUE(decoder.pending());
    EXPECT_EQ(Decode(decoder, "5B"), Ext(80));
    EXPECT_FALSE(decoder.pending());
    // A character split between reads is held back like a key sequence. Its third byte completes
    // U+2592, which is 177 in code page 437.
    EXPECT_EQ(Decode(decoder, "\xe2\x96"), Codes{});
    EXPECT_TRUE(decoder.pending());
    EXPECT_EQ(Decode(decoder, "\x92"), Codes{177});
}

TEST(KeyDecode, EscDelayTellsEscFromASequence) {
    KeyDecoder decoder;
    Codes codes = Decode(decoder, "\x1b");
    decoder.expire(codes);
    EXPECT_EQ(codes, Codes{27});
    EXPECT_FALSE(decoder.pending());
    // What comes after the delay is typed text, not the rest of a sequence.
    EXPECT_EQ(Decode(decoder, "[A"), (Codes{'[', 'A'}));

    // A sequence cut short by the delay is dropped, not typed.
    codes = Decode(decoder, "\x1b[1;");
    decoder.expire(codes);
    EXPECT_EQ(codes, Codes{});
    codes = Decode(decoder, "\xc3");
    decoder.expire(codes);
    EXPECT_EQ(codes, Codes{});
    // After the lone lead byte has expired, x is decoded on its own, so no half character lingers
    // in the decoder.
    EXPECT_EQ(Decode(decoder, "x"), Codes{'x'});
}

// Whatever the terminal sends, a 0 is always followed by a scan code of the
// table, so no caller ever reads half an extended key.
TEST(KeyDecode, RandomBytesGiveOnlyWholeKeys) {
    // Back tab is 15 and F1 to F10 are 59 to 68; the rest are the cursor and editing keys.
    const std::set<unsigned char> scans = {15, 59, 60, 61, 62, 63, 64, 65, 66, 67, 68,
                                           71, 72, 73, 75, 77, 79, 80, 81, 82, 83};
    // A fixed seed repeats the same run, so a failure can be reproduced.
    std::mt19937 random(437);
    std::uniform_int_distribution<int> pick(0, 11);
    const std::string pieces[] = {"\x1b", "[", "O", "1", ";", "~", "A", "\x7f", "\xc3", "\xa9", "5", "["};
    KeyDecoder decoder;
    Codes codes;
    for (int i = 0; i < 200000; ++i) {
        int which = pick(random);
        // Piece 11 comes up once in twelve draws and i is a multiple of 7 once in seven, so the
        // delay runs out about once in 84 steps, often in the middle of a sequence.
        if (which == 11 && i % 7 == 0) decoder.expire(codes);
        for (char byte : pieces[which]) decoder.feed(static_cast<unsigned char>(byte), codes);
    }
    decoder.expire(codes);
    // With no codes at all the loop below would check nothing and still pass.
    ASSERT_FALSE(codes.empty());
    for (std::size_t i = 0; i < codes.size(); ++i) {
        if (codes[i] != 0) continue;
        // This has to stop the test before the next line reads codes[i + 1], which would lie past
        // the end if the last code were a 0.
        ASSERT_LT(i + 1, codes.size());
        EXPECT_TRUE(scans.count(codes[i + 1])) << "scan " << int(codes[i + 1]);
        // Steps over the scan code, so that it is not taken for the first code of another key.
        ++i;
    }
}

}  // namespace
