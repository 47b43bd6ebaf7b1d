// Picture dimensions from the headers of BMP, GIF, JPEG and PCX files.
#pragma once

// The kinds of header check_picture reads.
enum : int {
    picturebmp = 0,
    picturegif = 1,
    picturejpegfixed = 2,  // JPEG, its frame at fixed offsets
    picturejpegscan = 3,   // JPEG, its frame marker searched for
    picturepcx = 4,
};

// Writes "[WxHxC]" or "[WxH]" over the description; 1 when written.
unsigned char check_picture(const char* path, int kind, char** description);
