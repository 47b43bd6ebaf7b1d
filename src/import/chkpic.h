// Picture dimensions from the headers of BMP, GIF, JPEG and PCX files, put
// in front of an imported picture's description.
#pragma once

// Kinds: 0 BMP, 1 GIF, 2 JPEG (fixed offsets), 3 JPEG (marker search), 4 PCX.
// Writes "[WxHxC]" or "[WxH]" over the description; 1 when written.
unsigned char check_picture(const char* path, int kind, char** description);
// The picture text of the file at `path` on the CD, by its extension
// (.BMP, .GIF, .JPG, .PCX), written over the description, which is made or
// grown for it. When the file is no picture that can be read, the
// description is left as it was; an empty one is freed (null).
void GetResInfo(const char* path, char** description);
