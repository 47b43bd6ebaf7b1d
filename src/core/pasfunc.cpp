/*
 * Converts by handling the length byte first and then copying exactly that many characters.
 */
#include "core/pasfunc.h"

#include <cstring>

void pstringtoc(char* destination, const unsigned char* source) {
    std::size_t length = source[0];
    std::memcpy(destination, source + 1, length);
    destination[length] = '\0';
}

// Capacity may be at most 255, the largest length a byte holds; with capacity 40, a 50-character
// source keeps its first 40.
void cstringtop(unsigned char* destination, const char* source, std::size_t capacity) {
    std::size_t length = std::strlen(source);
    if (length > capacity) length = capacity;
    destination[0] = static_cast<unsigned char>(length);
    std::memcpy(destination + 1, source, length);
}

std::string pstringtext(const unsigned char* field, std::size_t capacity) {
    std::size_t length = field[0] < capacity ? field[0] : capacity;
    return std::string(reinterpret_cast<const char*>(field) + 1, length);
}
