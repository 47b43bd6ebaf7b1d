// PELMO.CFG and CDDEFS.CFG as LoadConfig finds them in the current folder:
// the first part of the input is PELMO.CFG, the rest CDDEFS.CFG.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstdint>
#include <cstring>
#include <string>

#include "core/init.h"
#include "core/linklist.h"
#include "fuzzsupport.h"

namespace {

// A text field must keep its terminator whatever the file held.
template <std::size_t N>
void CheckTerminated(const char (&field)[N]) {
    if (std::memchr(field, 0, N) == nullptr) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzedDataProvider input(data, size);
    const std::filesystem::path& folder = FuzzOut();
    WriteFile(folder / "PELMO.CFG", input.ConsumeRandomLengthString(1000));
    WriteFile(folder / "CDDEFS.CFG", input.ConsumeRemainingBytesAsString());
    genconfigstruct config{};
    node* head = nullptr;
    CreateList(&head);
    std::filesystem::path current = std::filesystem::current_path();
    std::filesystem::current_path(folder);  // where LoadConfig looks
    LoadConfig(&config, &head);
    std::filesystem::current_path(current);
    CheckTerminated(config.tgconfig);
    CheckTerminated(config.logpath);
    CheckTerminated(config.falocation);
    for (node* item = head; item != nullptr; item = item->next) {
        CheckTerminated(item->formatname);
        CheckTerminated(item->areafile);
        CheckTerminated(item->descfile);
    }
    DestroyList(&head);
    return 0;
}
