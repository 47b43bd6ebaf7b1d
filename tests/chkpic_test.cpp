/*
 * Builds small picture files byte by byte and checks the size text that check_picture and
 * GetResInfo make from them. The builders return whole headers as strings; Checked stores one in a
 * scratch folder, asks for its text and returns that text or "(none)". The GetResInfo test goes
 * through E: paths set up by CdImport instead. The text lives in a heap array passed by address,
 * which the caller frees with delete[].
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "import/chkpic.h"
#include "import/descshape.h"
#include "import/miscfunc.h"
#include "support/cdimport.h"
#include "support/scratch.h"

using namespace std::string_literals;

namespace {

// Low byte first: 320 is 0x0140 and becomes 40 01. Bits above the sixteenth are dropped.
std::string Le16(int value) { return {static_cast<char>(value & 0xFF), static_cast<char>((value >> 8) & 0xFF)}; }
std::string Be16(int value) { return {static_cast<char>((value >> 8) & 0xFF), static_cast<char>(value & 0xFF)}; }

// Width lies at offset 6, height at 8 and the flags at 10. The last literal needs its s suffix,
// because a plain "\0\0" would be appended as an empty C string.
std::string Gif(int width, int height, unsigned char flags) {
    return "GIF89a" + Le16(width) + Le16(height) + static_cast<char>(flags) + "\0\0"s;
}

std::string Bmp(int width, int height, int bits) {
    std::string header = "BM" + std::string(52, '\0');
    // Two bytes are enough for the 32-bit width and height fields, since the zero fill supplies
    // their upper halves.
    header.replace(18, 2, Le16(width));
    header.replace(22, 2, Le16(height));
    header.replace(26, 2, Le16(1));
    header.replace(28, 2, Le16(bits));
    return header;
}

// The corners are inclusive, so xmin 0 and xmax 639 mean 640 columns. The header comes to 3 + 1 +
// 8 + 116 = 128 bytes.
std::string Pcx(int xmin, int ymin, int xmax, int ymax, int bits) {
    return "\x0A\x05\x01"s + static_cast<char>(bits) + Le16(xmin) + Le16(ymin) + Le16(xmax) + Le16(ymax) +
           std::string(116, '\0');
}

// A JFIF file whose start-of-frame segment lies at `frameoffset`.
std::string Jpeg(int width, int height, int components, std::size_t frameoffset = 20) {
    // This literal is 20 bytes long, so the default frameoffset leaves it unchanged; a larger one
    // pads it with zeros.
    std::string file = "\xFF\xD8\xFF\xE0\x00\x10JFIF\x00\x01\x01\x00\x00\x01\x00\x01\x00\x00"s;
    file.resize(frameoffset, '\0');
    // 17 for three components but 11 for one, so the bytes right after FF C0 differ between colour
    // and greyscale files.
    int length = 8 + 3 * components;
    file += "\xFF\xC0"s + Be16(length) + "\x08"s + Be16(height) + Be16(width) + static_cast<char>(components);
    file += std::string(static_cast<std::size_t>(3 * components) + 100, '\0');
    return file;
}

std::string Checked(const std::string& bytes, int kind) {
    ScratchDir scratch;
    scratch.write("PICTURE", bytes);
    char* description = nullptr;
    imptchecklength(&description, "old text that is replaced");
    // Known text goes in first, so that a failed read can be shown to leave the buffer alone.
    std::strcpy(description, "old text");
    unsigned char found = check_picture("PICTURE", kind, &description);
    std::string text = found != 0 ? description : "(none)";
    if (found == 0) {
        EXPECT_STREQ(description, "old text");
    }
    delete[] description;
    return text;
}

TEST(CheckPicture, ReadsTheHeaderFieldsOfEachKind) {
    struct Case {
        const char* name;
        std::string bytes;
        int kind;
        std::string expected;
    };
    // The low three bits of the GIF flags give the colours: 7 means 2^8 = 256, 0 means 2.
    // Sixteen-bit arithmetic shows in two cases: 1 << 15 becomes -32768, and 39999 - 0 + 1 = 40000
    // becomes -25536. Kind 2 turns the letters JFIF into numbers: "JF" is 0x4A46 = 19014, "IF" is
    // 0x4946 = 18758.
    std::vector<Case> cases = {
        {"GIF flags 0xF7", Gif(320, 200, 0xF7), 1, "[320x200x256]"},
        {"GIF flags 0x80", Gif(16, 16, 0x80), 1, "[16x16x2]"},
        {"BMP 8 bits", Bmp(640, 480, 8), 0, "[640x480x256]"},
        {"BMP 24 bits", Bmp(640, 480, 24), 0, "[640x480]"},
        {"BMP 15 bits shows as 16-bit", Bmp(640, 480, 15), 0, "[640x480x-32768]"},
        {"PCX", Pcx(0, 0, 639, 479, 8), 4, "[640x480x256]"},
        {"PCX wide", Pcx(0, 0, 39999, 9, 1), 4, "[-25536x10x2]"},
        {"baseline JPEG", Jpeg(1024, 768, 3), 3, "[1024x768]"},
        {"JPEG marker across two blocks", Jpeg(800, 600, 3, 2050), 3, "[800x600]"},
        {"JPEG marker in the second block", Jpeg(800, 600, 3, 5000), 3, "[800x600]"},
        {"greyscale JPEG has no such marker", Jpeg(640, 480, 1), 3, "(none)"},
        {"greyscale JPEG at fixed offsets", Jpeg(640, 480, 1), 2, "[19014x18758]"},
    };
    for (const Case& c : cases) EXPECT_EQ(Checked(c.bytes, c.kind), c.expected) << c.name;
}

TEST(CheckPicture, FilesShorterThanTheirFieldsGiveNoText) {
    struct Case {
        const char* name;
        std::string bytes;
        int kind;
    };
    // The cuts fall inside or just before a needed field: GIF flags are byte 10, the BMP bit count
    // is bytes 28 and 29, PCX ymax is bytes 10 and 11, and the JPEG width is bytes 27 and 28.
    std::vector<Case> cases = {
        {"empty", "", 1},
        {"three bytes", "GIF", 1},
        {"GIF without flags", Gif(320, 200, 0xF7).substr(0, 10), 1},
        {"BMP without bit count", Bmp(640, 480, 8).substr(0, 29), 0},
        {"PCX without ymax", Pcx(0, 0, 639, 479, 8).substr(0, 11), 4},
        {"JPEG cut inside its frame", Jpeg(1024, 768, 3).substr(0, 28), 3},
        {"JPEG too short for fixed offsets", "\xFF\xD8\xFF\xE0\x00\x10JF"s, 2},
    };
    for (const Case& c : cases) EXPECT_EQ(Checked(c.bytes, c.kind), "(none)") << c.name;
}

TEST(CheckPicture, AMissingFileGivesNoText) {
    ScratchDir scratch;
    char* description = nullptr;
    imptchecklength(&description, "");
    EXPECT_EQ(check_picture("NOSUCH.GIF", 1, &description), 0);
    EXPECT_STREQ(description, "");
    delete[] description;
}

TEST(GetResInfo, ChoosesTheReaderByExtension) {
    CdImport rig;
    rig.cd("pics/photo.gif", Gif(320, 200, 0xF7));
    rig.cd("pics/scan.jpg", Jpeg(640, 480, 1));
    rig.cd("pics/real.jpg", Jpeg(1024, 768, 3));
    rig.cd("pics/notes.txt", Gif(320, 200, 0xF7));
    rig.cd("pics/noext", Gif(320, 200, 0xF7));
    struct Case {
        const char* path;
        std::string expected;
    };
    // The same GIF bytes give text as .GIF but none as .TXT or without an extension, so the name
    // decides and not the content. SCAN.JPG lacks the colour marker and gets the fixed-offset
    // numbers, while REAL.JPG gets its true size.
    std::vector<Case> cases = {
        {"E:\\PICS\\PHOTO.GIF", "[320x200x256]"},
        {"E:\\PICS\\SCAN.JPG", "[19014x18758]"},
        {"E:\\PICS\\REAL.JPG", "[1024x768]"},
        {"E:\\PICS\\NOTES.TXT", "(null)"},
        {"E:\\PICS\\NOEXT", "(null)"},
        {"E:\\PICS\\MISSING.GIF", "(null)"},
    };
    for (const Case& c : cases) {
        char* description = nullptr;
        GetResInfo(c.path, &description);
        EXPECT_EQ(description != nullptr ? std::string(description) : "(null)", c.expected) << c.path;
        delete[] description;
    }
    // A buffer that already holds text must survive an extension with no reader.
    char* kept = nullptr;
    imptchecklength(&kept, "text");
    std::strcpy(kept, "text");
    GetResInfo("E:\\PICS\\NOTES.TXT", &kept);
    EXPECT_STREQ(kept, "text");
    delete[] kept;
}

}  // namespace
