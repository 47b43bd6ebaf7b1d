// The readers of each kind of CD image, and the sniffing that tells them
// apart by what a file holds, whatever its name.
#pragma once

#include "platform/internal.h"

#include <memory>
#include <string>

#include "platform/disc/discsectors.h"

enum class image_kind { iso, raw, cuesheet, clonecd, nero, device, unknown };

// The kind of image at `path`. For `unknown`, `looks` says what the file
// seemed to be instead ("a ZIP archive", "text", "empty", ...).
image_kind sniff_image(const std::string& path, std::string& looks);
// The problem of a file that is no image, from what it looked like.
std::string not_an_image(const std::string& looks);

// Each reader opens its kind; null, with the reason in `problem`.
std::unique_ptr<sector_source> open_iso_image(const std::string& path, std::string& problem);
std::unique_ptr<sector_source> open_raw_image(const std::string& path, std::string& problem);
std::unique_ptr<sector_source> open_cue_image(const std::string& path, std::string& problem);
std::unique_ptr<sector_source> open_clonecd_image(const std::string& path, std::string& problem);
std::unique_ptr<sector_source> open_nero_image(const std::string& path, std::string& problem);
std::unique_ptr<sector_source> open_cd_device(const std::string& path, std::string& problem);

// The .img beside a CloneCD .ccd, "" when it is missing.
std::string clonecd_data_file(const std::string& path);

// The reader of the image's kind; an unknown file gives a problem naming
// what it looked like.
std::unique_ptr<sector_source> open_disc_sectors(const std::string& path, std::string& problem);

// The file DOSBox is given to mount the image: the .img of a CloneCD .ccd
// (DOSBox knows raw dumps but not the .ccd), else the image itself.
std::string disc_data_file(const std::string& path);
