// A CD-ROM drive (/dev/sr0) read like an image, straight from the disc,
// without mounting it.
#include <fcntl.h>
#include <linux/cdrom.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/disc/discreaders.h"

namespace {

// The drive's answer to whether a disc is in it; the open itself must not
// wait for one (O_NONBLOCK), or an empty tray would hang the import.
std::string tray_problem(const std::string& path) {
    int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return std::string("cannot open the CD-ROM drive: ") + std::strerror(errno);
    int status = ::ioctl(fd, CDROM_DRIVE_STATUS, CDSL_CURRENT);
    ::close(fd);
    if (status == CDS_NO_DISC || status == CDS_TRAY_OPEN) return "no disc in the CD-ROM drive";
    if (status == CDS_DRIVE_NOT_READY) return "the CD-ROM drive is not ready";
    return "";  // a disc, or a device that does not answer (not a CD drive): reading tells
}

}  // namespace

std::unique_ptr<sector_source> open_cd_device(const std::string& path, std::string& problem) {
    problem = tray_problem(path);
    if (!problem.empty()) return nullptr;
    std::unique_ptr<sector_source> disc = open_layout(path, sectorlayout{}, problem);
    if (disc && disc->blocks() == 0) {
        problem = "no disc in the CD-ROM drive";
        return nullptr;
    }
    return disc;
}
