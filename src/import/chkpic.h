// Picture dimensions from the headers of BMP, GIF, JPEG and PCX files.
#pragma once

// Kinds: 0 BMP, 1 GIF, 2 JPEG (fixed offsets), 3 JPEG (marker search), 4 PCX.
// Writes "[WxHxC]" or "[WxH]" over the description; 1 when written.
unsigned char check_picture(const char* path, int kind, char** description);
