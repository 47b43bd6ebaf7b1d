/*
 * Reads the size of a picture, and for some formats its number of colours, from the file's header
 * and writes them as text such as "[640x480x256]". GetResInfo picks the format by extension and
 * makes room for the text; check_picture opens the file, lets ReadPicture fetch the fields through
 * Header, and formats the result. A field that cannot be read yields no text at all rather than a
 * partial one.
 */
#include "import/chkpic.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <optional>

#include "import/descshape.h"
#include "import/miscfunc.h"
#include "platform/dos/dosfs.h"

namespace {

// A start-of-frame marker with the segment length 17: a baseline frame of
// three components. Greyscale frames are shorter and are not matched.
constexpr unsigned char framemarker[4] = {0xFF, 0xC0, 0x00, 0x11};
constexpr std::size_t searchblock = 2048;

// colours stays empty for JPEG and for depths that ColourCount refuses; the text then has two
// numbers instead of three.
struct Picture {
    int16_t width = 0;
    int16_t height = 0;
    std::optional<int16_t> colours;
};

// Reads header fields at fixed offsets; a file too short for a field gives
// nothing, so that no made-up size is shown.
class Header {
public:
    explicit Header(DosFile& file) : input(file) {}

    std::optional<int> byte(long offset) {
        unsigned char value = 0;
        if (!input.seek(offset) || input.read(&value, 1) != 1) return std::nullopt;
        return value;
    }
    // Low byte first: the bytes 0x40 0x01 give 320.
    std::optional<int> le16(long offset) {
        unsigned char value[2];
        if (!input.seek(offset) || input.read(value, 2) != 2) return std::nullopt;
        return value[0] | (value[1] << 8);
    }
    // High byte first, as JPEG stores its numbers: 0x01 0x40 gives 320.
    std::optional<int> be16(long offset) {
        unsigned char value[2];
        if (!input.seek(offset) || input.read(value, 2) != 2) return std::nullopt;
        return (value[0] << 8) | value[1];
    }

private:
    DosFile& input;
};

int16_t Word(int value) { return static_cast<int16_t>(static_cast<uint16_t>(value)); }

// 2 to the power given, for the powers that a 16-bit count can show.
std::optional<int16_t> ColourCount(int power) {
    // A depth of 8 gives 256; a 24-bit BMP gives nothing here, and its size is shown alone.
    if (power < 0 || power > 15) return std::nullopt;
    return Word(1 << power);
}

// The offset of the first frame marker from offset 4 on, a marker that
// spans two blocks included.
std::optional<long> FindFrameMarker(DosFile& file) {
    if (!file.seek(4)) return std::nullopt;
    // The extra bytes leave room for the carried ones in front of a full block.
    unsigned char block[searchblock + sizeof framemarker];
    std::size_t carried = 0;  // bytes of the previous block kept in front
    long blockstart = 4;      // file offset of block[carried]
    for (;;) {
        std::size_t count = file.read(block + carried, searchblock);
        if (count == 0) return std::nullopt;
        std::size_t available = carried + count;
        // The bound keeps the compare within bytes that were read; with fewer than four available
        // the loop does not run.
        for (std::size_t i = 0; i + sizeof framemarker <= available; ++i)
            if (std::memcmp(block + i, framemarker, sizeof framemarker) == 0)
                return blockstart - static_cast<long>(carried) + static_cast<long>(i);
        // One byte less than the marker is kept, enough to complete a split marker but too little
        // to hold a whole one already tested.
        carried = std::min(available, sizeof framemarker - 1);
        // memmove, because after a short read the two ranges can overlap.
        std::memmove(block, block + available - carried, carried);
        // Example: after a full first block, blockstart is 2052 and carried 3, so a match at i = 1
        // lies at 2052 - 3 + 1 = 2050, two bytes before the block boundary.
        blockstart += static_cast<long>(count);
    }
}

std::optional<Picture> ReadPicture(DosFile& file, int kind) {
    Header header(file);
    if (!header.byte(3)) return std::nullopt;  // not even the first four bytes
    std::optional<int> width, height, power;
    switch (kind) {
    case picturebmp:
        width = header.le16(18);
        height = header.le16(22);
        power = header.le16(28);
        break;
    case picturegif: {
        width = header.le16(6);
        height = header.le16(8);
        std::optional<int> flags = header.byte(10);
        // The low three bits hold the colour depth less one: 7 means 8 bits, so 256 colours.
        if (flags) power = (*flags & 7) + 1;
        break;
    }
    case picturejpegfixed:
        width = header.be16(6);
        height = header.be16(8);
        break;
    case picturejpegscan: {
        std::optional<long> marker = FindFrameMarker(file);
        if (!marker) return std::nullopt;
        // Marker, segment length and sample precision take five bytes; the height follows, ahead
        // of the width.
        height = header.be16(*marker + 5);
        width = header.be16(*marker + 7);
        break;
    }
    case picturepcx: {
        std::optional<int> xmin = header.le16(4), ymin = header.le16(6);
        std::optional<int> xmax = header.le16(8), ymax = header.le16(10);
        if (xmin && ymin && xmax && ymax) {
            // The corners are inclusive: 0 to 319 is 320 pixels wide.
            width = *xmax - *xmin + 1;
            height = *ymax - *ymin + 1;
        }
        power = header.byte(3);
        break;
    }
    default:
        return std::nullopt;
    }
    if (!width || !height) return std::nullopt;
    // A BMP, GIF or PCX that ends before its colour field is refused, while a JPEG passes without
    // one.
    bool colourkind = kind == picturebmp || kind == picturegif || kind == picturepcx;
    if (colourkind && !power) return std::nullopt;
    Picture picture{Word(*width), Word(*height), std::nullopt};
    if (power) picture.colours = ColourCount(*power);
    return picture;
}

}  // namespace

// Returns 1 when the text was written. On 0 the description is untouched, so GetResInfo can try
// another kind on the same buffer. *description must already be allocated, as its size limits the
// text.
unsigned char check_picture(const char* path, int kind, char** description) {
    DosFile file;
    if (!file.open(path, "rb")) return 0;
    std::optional<Picture> picture = ReadPicture(file, kind);
    file.close();
    if (!picture) return 0;
    std::size_t room = dyn_sizeof(description) - 1;  // the end mark stays
    if (picture->colours)
        std::snprintf(*description, room, "[%ix%ix%i]", picture->width, picture->height, *picture->colours);
    else
        std::snprintf(*description, room, "[%ix%i]", picture->width, picture->height);
    return 1;
}

void GetResInfo(const char* path, char** description) {
    char extension[5];
    dos_fnsplit(path, nullptr, nullptr, nullptr, extension);
    if (extension[0] == 0) return;
    // Room for the longest usual text is made first, since check_picture cuts its output to the
    // buffer it is given.
    imptchecklength(description, "[00000x00000x00000] ");
    // The comparisons are exact: an extension in lower case would match none of them.
    if (std::strcmp(extension, ".BMP") == 0) {
        check_picture(path, picturebmp, description);
    } else if (std::strcmp(extension, ".GIF") == 0) {
        check_picture(path, picturegif, description);
    } else if (std::strcmp(extension, ".JPG") == 0) {
        // The fixed offsets are tried only when the scan finds no frame marker or the file ends
        // before the size.
        if (check_picture(path, picturejpegscan, description) == 0) check_picture(path, picturejpegfixed, description);
    } else if (std::strcmp(extension, ".PCX") == 0) {
        check_picture(path, picturepcx, description);
    }
    // A description still empty here, after an unlisted extension or a failed read, is released.
    if ((*description)[0] == 0) dyn_free(description);
}
