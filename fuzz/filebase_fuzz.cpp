// A hostile file base through /V, /L and /R: FAREAS.DAT, a .FA and a .FAD
// of base name A, and the /R target, all from the input. None may crash,
// and /R may delete no file but the .FA and .FAD that a record made by
// PELMO names with a plain DOS base name in its own FA location.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "filebase/arealist.h"
#include "filebase/fareas.h"
#include "filebase/remove.h"
#include "filebase/verify.h"
#include "fuzzsupport.h"
#include "platform/dos/dosfs.h"

namespace fs = std::filesystem;

namespace {

// Files that hostile base names and FA locations would reach first.
std::vector<fs::path> Sentinels() {
    const fs::path& out = FuzzOut();
    return {out / "A.FA",      out / "A.FAD",      out / "data" / "A.FA", out / "data" / "FAREAS.FA",
            FuzzCD() / "A.FA", FuzzRoot() / "A.FA"};
}

std::string Read(const fs::path& path) {
    std::string bytes;
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr) return "(missing)";
    char buffer[4096];
    for (std::size_t got; (got = std::fread(buffer, 1, sizeof buffer, file)) > 0;) bytes.append(buffer, got);
    std::fclose(file);
    return bytes;
}

fs::path Canonical(const std::string& path) { return fs::weakly_canonical(fs::absolute(path)); }

// The files /R may delete: those named by the records it can remove.
std::set<fs::path> Deletable() {
    std::set<fs::path> files;
    FareasImage image;
    ReadFareas("C:\\DATA\\FAREAS.DAT", image);
    for (const farearec& area : image.areas) {
        if (!MadeByPelmo(area) || !PlainDosBaseName(BaseName(area))) continue;
        for (const char* extension : {".FA", ".FAD"}) {
            std::string host = dos_host_path(AreaFilePath(area, extension).c_str());
            if (!host.empty()) files.insert(Canonical(host));
        }
    }
    return files;
}

void Reset() {
    ForgetOutput();
    std::error_code ignored;
    for (const char* name : {"FAREAS.BAK", "FAREAS.TMP", "PELMO.LCK"}) fs::remove(FuzzOut() / "data" / name, ignored);
    genconfigstruct config = FuzzConfig();
    WriteFile(FuzzOut() / "PELMO.CFG", std::string(reinterpret_cast<const char*>(&config), sizeof config));
    for (const fs::path& sentinel : Sentinels()) WriteFile(sentinel, "sentinel");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static std::FILE* null = std::fopen("/dev/null", "w");
    FuzzedDataProvider input(data, size);
    Reset();
    std::string target = input.ConsumeRandomLengthString(20);
    WriteFile(FuzzOut() / "fa" / "A.FA", input.ConsumeRandomLengthString(1000));
    WriteFile(FuzzOut() / "fa" / "A.FAD", input.ConsumeRandomLengthString(1000));
    std::string fareas = input.ConsumeRemainingBytesAsString();
    WriteFile(FuzzOut() / "data" / "FAREAS.DAT", fareas);

    fs::path current = fs::current_path();
    fs::current_path(FuzzOut());  // where PELMO.CFG is
    std::set<fs::path> deletable = Deletable();
    VerifyAreas(null, null);
    ListAreas(null, null);
    std::string yes = "/Y";
    char* arguments[] = {target.data(), yes.data()};
    RemoveAreas(2, arguments, null, null);
    fs::current_path(current);

    for (const fs::path& sentinel : Sentinels())
        if (Read(sentinel) != "sentinel" && deletable.count(Canonical(sentinel)) == 0) __builtin_trap();
    std::string now = Read(FuzzOut() / "data" / "FAREAS.DAT");
    std::string backup = Read(FuzzOut() / "data" / "FAREAS.BAK");
    // Either nothing was removed, or the old file is the backup and the new
    // one a shorter file of the same tail.
    bool untouched = now == fareas && backup == "(missing)";
    bool removed = backup == fareas && now.size() < fareas.size() && now.size() % 411 == fareas.size() % 411;
    if (!untouched && !removed) __builtin_trap();
    return 0;
}
