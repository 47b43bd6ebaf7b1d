// A file description list (FILES.BBS) through the file list import, with
// the column settings of the definition taken from the input too. The CD
// folder holds a few real files, pictures among them, so that listed names
// can meet files on disk and the picture readers run.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstdint>
#include <string>

#include "core/init.h"
#include "core/pasfunc.h"
#include "fuzzsupport.h"
#include "import/imptdesc.h"
#include "import/logfunc.h"
#include "ui/display.h"

namespace {

void MakeArea() {
    EmptyFolder(FuzzCD() / "area");
    WriteFile(FuzzCD() / "area" / "pic.gif", std::string("GIF89a\x40\x01\xc8\x00\xf7\x00\x00", 13));
    WriteFile(FuzzCD() / "area" / "tool.zip", "PK\x03\x04");
    WriteFile(FuzzCD() / "area" / "LONGNAME.TXT", "text");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool ready = [] {
        ScreenInit();
        MakeArea();
        return true;
    }();
    (void)ready;
    FuzzedDataProvider input(data, size);
    node definition{};
    std::snprintf(definition.descfile, sizeof definition.descfile, "%s", "FILES.BBS");
    definition.desclineskip = input.ConsumeIntegralInRange<int16_t>(0, 3);
    definition.descpos = input.ConsumeIntegralInRange<int16_t>(-2, 80);
    definition.extdescpos = input.ConsumeIntegralInRange<int16_t>(-2, 80);
    genconfigstruct config = FuzzConfig();
    config.gifspec = input.ConsumeBool() ? -1 : 0;
    WriteFile(FuzzCD() / "area" / "files.bbs", input.ConsumeRemainingBytesAsString());
    ForgetOutput();

    farearec area{};
    InitArea(&config, &area);
    cstringtop(area.name, "Fuzzed area");
    cstringtop(area.filename, "AREA");
    cstringtop(area.dlpath, "E:\\AREA\\");
    int64_t files = 0;
    int64_t bytes = 0;
    Logfile log(&config);
    importfiles(&config, area, definition, files, bytes, log);
    log.close();
    CheckOutput();
    return 0;
}
