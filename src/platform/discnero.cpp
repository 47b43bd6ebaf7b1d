// A Nero image (.nrg), read through libcdio's own Nero driver: the
// image's first track is the data track that holds the file system.
#include <cdio/cdio.h>
#include <cdio/device.h>
#include <cdio/logging.h>
#include <cdio/read.h>
#include <cdio/track.h>

#include <mutex>

#include "platform/discreaders.h"

namespace {

// libcdio's default log handler writes to the terminal and ends the
// process on errors; every problem is reported by the readers themselves.
void ignore_library_message(cdio_log_level_t, const char*) {}

class nero_disc : public sector_source {
public:
    nero_disc(CdIo_t* opened, lsn_t first, uint32_t count) : disc(opened), start(first), total(count) {}
    ~nero_disc() override { cdio_destroy(disc); }
    nero_disc(const nero_disc&) = delete;
    nero_disc& operator=(const nero_disc&) = delete;

    uint32_t blocks() const override { return total; }
    bool read(uint32_t block, unsigned char* out) const override {
        if (block >= total) return false;
        return cdio_read_data_sectors(disc, out, start + static_cast<lsn_t>(block), cdblocksize, 1) ==
               DRIVER_OP_SUCCESS;
    }

private:
    CdIo_t* disc;
    lsn_t start;
    uint32_t total;
};

}  // namespace

void silence_cdio() {
    static std::once_flag once;
    std::call_once(once, [] { cdio_log_set_handler(ignore_library_message); });
}

std::unique_ptr<sector_source> open_nero_image(const std::string& path, std::string& problem) {
    silence_cdio();
    CdIo_t* disc = cdio_open_nrg(path.c_str());
    if (disc == nullptr) {
        problem = "a Nero image that the CD library cannot read";
        return nullptr;
    }
    track_t track = cdio_get_first_track_num(disc);
    track_format_t format = cdio_get_track_format(disc, track);
    lsn_t first = cdio_get_track_lsn(disc, track), last = cdio_get_track_last_lsn(disc, track);
    if ((format != TRACK_FORMAT_DATA && format != TRACK_FORMAT_XA) || first == CDIO_INVALID_LSN ||
        last == CDIO_INVALID_LSN || last < first) {
        cdio_destroy(disc);
        problem = "the Nero image's first track is no data track";
        return nullptr;
    }
    return std::make_unique<nero_disc>(disc, first, static_cast<uint32_t>(last - first + 1));
}
