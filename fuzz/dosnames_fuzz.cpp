// A host folder's names from the input, shown to DOS under each emulator's
// rule: every alias the listing shows finds an entry of that name again,
// entries shown by one name know each other, and DOSBox-X's aliases open
// in DOS.
#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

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
    std::map<std::string, const folder_entry*> aliases;
    for (std::size_t index = 0; index < listing.size(); ++index) {
        const folder_entry& entry = listing.at(index);
        const std::string& shown = listing.dos_name(entry);
        std::string read;
        Check(dos_host_name_read(entry.name, rule, read) != shown.empty());
        if (shown.empty()) continue;
        Check(shown.size() <= 12);
        // An alias: not the name as read, upper-cased, less a closing dot.
        std::string plain = dos_upper(read);
        if (plain.size() > 1 && plain.back() == '.' && plain != "..") plain.pop_back();
        if (shown.find('~') != std::string::npos && shown != plain) {
            // An alias numbered twice (the emulators do so) is known as
            // shared by each entry that shows it.
            auto [first, fresh] = aliases.try_emplace(shown, &entry);
            if (!fresh) {
                std::vector<const folder_entry*> others = listing.sharing_dos_name(entry);
                Check(std::find(others.begin(), others.end(), first->second) != others.end());
            }
            const folder_entry* found = listing.by_alias(shown);
            Check(found != nullptr && listing.dos_name(*found) == shown);
            // DOSBox 0.74 keeps in an alias what DOS refuses (a control
            // character, a comma); DOSBox-X replaces every such character.
            if (rule == dos_naming::dosbox_x) Check(dos_name_opens(shown, rule));
        }
        for (const folder_entry* other : listing.sharing_dos_name(entry)) Check(listing.dos_name(*other) == shown);
    }
    for (std::size_t position = 0; position < listing.size(); ++position) (void)listing.listed(position);
    return 0;
}
