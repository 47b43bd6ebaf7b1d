// A host folder's names from the input, shown to DOS under each emulator's
// rule: every name the listing shows is found again by that name, no two
// entries are shown by one alias, an alias opens in DOS, and what DOSBox-X
// shows twice is the same name folded.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstdint>
#include <cstdlib>
#include <set>
#include <string>

#include "platform/text/dosname.h"
#include "platform/volume/folderlisting.h"

namespace {

void Check(bool holds) {
    if (!holds) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzedDataProvider input(data, size);
    dos_naming rule = input.ConsumeBool() ? dos_naming::dosbox_x : dos_naming::dosbox;
    set_dos_naming_rule(rule);
    folder_listing listing;
    listing.show_aliases();
    while (input.remaining_bytes() > 0) {
        std::string name = input.ConsumeRandomLengthString(40);
        if (name.empty() || name == "." || name == ".." || name.find('/') != std::string::npos ||
            name.find('\0') != std::string::npos)
            continue;
        listing.add({name, input.ConsumeBool()});
    }
    std::set<std::string> aliases;
    for (std::size_t index = 0; index < listing.size(); ++index) {
        const folder_entry& entry = listing.at(index);
        const std::string& shown = listing.dos_name(entry);
        std::string read;
        Check(dos_host_name_read(entry.name, rule, read) != shown.empty());
        if (shown.empty()) continue;
        Check(shown.size() <= 12);
        if (shown.find('~') != std::string::npos && shown != dos_upper(entry.name)) {
            Check(aliases.insert(shown).second);
            Check(listing.by_alias(shown) == &entry);
            Check(dos_name_opens(shown, rule));
        }
        for (const folder_entry* other : listing.sharing_dos_name(entry)) {
            Check(rule == dos_naming::dosbox_x);
            Check(listing.dos_name(*other) == shown);
        }
    }
    for (std::size_t position = 0; position < listing.size(); ++position) (void)listing.listed(position);
    return 0;
}
