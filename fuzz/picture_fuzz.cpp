// Picture headers: the input as a file read by each of the five picture
// readers, and by GetResInfo under each picture extension.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "fuzzsupport.h"
#include "import/chkpic.h"
#include "import/descshape.h"
#include "import/miscfunc.h"

namespace {

const char* const extensions[] = {"BMP", "GIF", "JPG", "PCX"};

// A description buffer holding some text, as the file list import has it.
char* Description() {
    char* buffer = nullptr;
    imptchecklength(&buffer, "A picture of the sysop's cat");
    std::strcpy(buffer, "A picture of the sysop's cat");
    return buffer;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool ready = [] {
        EmptyFolder(FuzzCD() / "pics");
        return true;
    }();
    (void)ready;
    std::string bytes(reinterpret_cast<const char*>(data), size);
    for (const char* extension : extensions)
        WriteFile(FuzzCD() / "pics" / (std::string("picture.") + extension), bytes);
    for (int kind = 0; kind <= 4; ++kind) {
        char* description = Description();
        check_picture("E:\\PICS\\PICTURE.BMP", kind, &description);
        delete[] description;
    }
    for (const char* extension : extensions) {
        char* description = Description();
        std::string path = std::string("E:\\PICS\\PICTURE.") + extension;
        GetResInfo(path.c_str(), &description);
        delete[] description;
    }
    return 0;
}
