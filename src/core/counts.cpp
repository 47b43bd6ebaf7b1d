#include "core/counts.h"

std::string Grouped(int64_t value) {
    // The magnitude in unsigned arithmetic, where even the least value has one.
    uint64_t magnitude = value < 0 ? 0 - static_cast<uint64_t>(value) : static_cast<uint64_t>(value);
    std::string digits = std::to_string(magnitude);
    std::string text;
    for (std::size_t i = 0; i < digits.size(); ++i) {
        if (i > 0 && (digits.size() - i) % 3 == 0) text += ',';
        text += digits[i];
    }
    return value < 0 ? "-" + text : text;
}

std::string Counted(int64_t value, const char* singular, const char* plural) {
    return Grouped(value) + " " + (value == 1 ? singular : plural);
}
