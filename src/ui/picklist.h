// Pick lists (a framed, scrolling pop-up list) and spin lists (one step of
// a setting through a fixed set of names). Entries are char[50] each.
#pragma once

#include <cstddef>
#include <cstdint>

using listentry = char[50];

// The chosen index, or -1 for Esc or when the window does not fit. Takes
// any number of entries: counts and indexes are 64-bit.
int64_t picklist(int16_t x, const char* title, listentry* entries, int64_t count, int16_t fgcolor, int16_t bgcolor,
                 int16_t titlefgcolor, int16_t titlebgcolor, int16_t hifgcolor, int16_t hibgcolor, int16_t framefgcolor,
                 int16_t framebgcolor);
void printlistrange(listentry* entries, int16_t width, int16_t x, int16_t y, int64_t current, int64_t first,
                    int64_t last, int16_t fgcolor, int16_t bgcolor, int16_t hifgcolor, int16_t hibgcolor);
// The length of the longest of the first count entries.
std::size_t LongestEntry(const listentry* entries, int64_t count);
void printlistitem(const char* string, int16_t width, int16_t x, int16_t y, int16_t fgcolor, int16_t bgcolor);
