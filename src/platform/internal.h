// Included first by every header of src/platform that the rooms above it
// must not use. They reach the platform through platform/dos/dosfs.h and
// the few headers meant for them (those that do not include this one). The
// platform's own libraries, its tests, fuzz targets and benchmarks define
// PELMO_PLATFORM_INTERNALS; any other file that includes such a header
// does not build.
#pragma once

#ifndef PELMO_PLATFORM_INTERNALS
#error "not for use above src/platform: include platform/dos/dosfs.h or a header meant for the rooms above"
#endif
