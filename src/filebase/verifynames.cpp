/*
 * Finds file records that are wrong by name alone, and separately tells whether a path on the CD
 * is a folder. Both number the records from 1 and return finished texts, which the caller reports
 * as errors.
 */
#include "filebase/verifynames.h"

#include "core/pasfunc.h"
#include "filebase/fareas.h"
#include "import/listedname.h"
#include "platform/dos/dosfs.h"
#include "platform/text/dosname.h"

std::vector<std::string> UnwrittenRecordNames(const std::vector<fbrec>& files) {
    std::vector<std::string> errors;
    for (std::size_t index = 0; index < files.size(); ++index) {
        const fbrec& record = files[index];
        // A length byte beyond the field is passed over before the name is taken from it; the
        // check against the .FAD reports such a record.
        if (record.fbname[0] > sizeof record.fbname - 1 || RecordNameWritten(RecordName(record))) continue;
        std::string name = RecordFileName(record);
        std::string which = "file " + std::to_string(index + 1) + " \"" + pstringtext(record.fbname) + "\"";
        // Under DOS a download of such a name opens the device.
        if (dos_device_name(name))
            errors.push_back(which + " is a DOS device name: a download opens the device, not a file");
        else
            errors.push_back(which + " is not a DOS name PELMO writes: no DOS program opens it by this name");
    }
    return errors;
}

// An empty result means no folder, so the caller can choose another message.
std::string FolderRecord(std::size_t number, const std::string& path) {
    if (!dos_is_folder(path.c_str())) return "";
    return "file " + std::to_string(number) + " " + path + " is a folder on the CD, not a file users can download";
}
