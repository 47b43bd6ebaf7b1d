// Telegard's CONFIG.TG: the data path and the index limits read from a file
// holding the input.
#include <cstdint>
#include <string>

#include "core/tgfunc.h"
#include "fuzzsupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::string path = (FuzzRoot() / "CONFIG.TG").string();
    WriteFile(path, std::string(reinterpret_cast<const char*>(data), size));
    std::string datapath = GetTGDataPath(path.c_str());
    if (datapath.size() > 79) __builtin_trap();
    int16_t otherlimit = 0;
    int16_t filelimit = 0;
    GetTGAreaLimits(path.c_str(), &otherlimit, &filelimit);
    return 0;
}
