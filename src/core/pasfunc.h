// Conversions between the program's NUL-terminated strings and the
// length-prefixed strings of Telegard's records (a length byte, then the
// characters, no terminator).
#pragma once

#include <cstddef>
#include <string>

// Copies the n characters of the length-prefixed source and a terminator;
// destination must hold n + 1 bytes.
void pstringtoc(char* destination, const unsigned char* source);

// Stores source as a length-prefixed string in a field of the given
// capacity, cutting a longer source to the capacity so that a field is never
// overrun. Bytes after the stored characters are left as they were.
void cstringtop(unsigned char* destination, const char* source, std::size_t capacity);

// The field's capacity is its size less the length byte.
template <std::size_t N>
void cstringtop(unsigned char (&destination)[N], const char* source) {
    static_assert(N >= 1 && N <= 256);
    cstringtop(destination, source, N - 1);
}

// The characters of a length-prefixed field of a record read from a file,
// never more than the field's capacity even when a damaged length byte
// claims more.
std::string pstringtext(const unsigned char* field, std::size_t capacity);
template <std::size_t N>
std::string pstringtext(const unsigned char (&field)[N]) {
    return pstringtext(field, N - 1);
}
