// Picture dimensions from the headers of BMP, GIF, JPEG and PCX files, put
// in front of an imported picture's description.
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
// The picture text of the file at `path` on the CD, by its extension
// (.BMP, .GIF, .JPG, .PCX), written over the description, which is made or
// grown for it. When the file is no picture that can be read, the
// description is left as it was; an empty one is freed (null).
void GetResInfo(const char* path, char** description);
