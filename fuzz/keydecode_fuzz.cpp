// The terminal key decoder over any bytes a terminal (or line noise) can
// send. A byte 0xFF in the input stands for the Esc delay running out at
// that point (no terminal sends 0xFF in UTF-8); every other byte is fed.
#include <cstdint>
#include <vector>

#include "platform/terminal/keydecode.h"

namespace {

inline constexpr unsigned char delaymark = 0xff;

// Keys come whole: an extended key is 0 and its scan code, never a lone 0.
void CheckWholeKeys(const std::vector<unsigned char>& codes, std::size_t from) {
    for (std::size_t i = from; i < codes.size(); ++i) {
        if (codes[i] != 0) continue;
        if (i + 1 == codes.size()) __builtin_trap();
        ++i;
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    KeyDecoder decoder;
    std::vector<unsigned char> codes;
    for (std::size_t i = 0; i < size; ++i) {
        std::size_t before = codes.size();
        if (data[i] == delaymark) {
            if (decoder.pending()) decoder.expire(codes);
            if (decoder.pending()) __builtin_trap();
        } else {
            decoder.feed(data[i], codes);
        }
        CheckWholeKeys(codes, before);
    }
    return 0;
}
