/*
 * Builds zip and LZH archives in memory and returns their bytes as a string. The zip goes through
 * libarchive, which hands its output to a callback that appends to the string, while the LZH
 * headers are put together here byte by byte. Failures of libarchive become exceptions, so a test
 * does not go on with half an archive.
 */
#include "support/archives.h"

#include <archive.h>
#include <archive_entry.h>

#include <cstdint>
#include <stdexcept>

namespace {

// libarchive takes the returned count as the bytes consumed, so the whole length is reported.
// `data` is the string given to archive_write_open.
la_ssize_t Collect(archive*, void* data, const void* bytes, size_t length) {
    static_cast<std::string*>(data)->append(static_cast<const char*>(bytes), length);
    return static_cast<la_ssize_t>(length);
}

// The status codes fall as they get worse: a warning passes, while ARCHIVE_FAILED and
// ARCHIVE_FATAL throw.
void Check(archive* writer, int status) {
    if (status < ARCHIVE_WARN) throw std::runtime_error(archive_error_string(writer));
}

// Lowest byte first: 0x1234 in 2 bytes gives 34 12.
void Little(std::string& out, uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) out += static_cast<char>(value >> (8 * i) & 0xFF);
}

// CRC-16 as LHA keeps it (polynomial 0xA001, reflected, starting at 0).
uint16_t Crc16(const std::string& data) {
    // A single byte 0x01 ends as 0xC0C1 after its eight shifts.
    uint16_t crc = 0;
    for (unsigned char byte : data) {
        crc ^= byte;
        for (int bit = 0; bit < 8; ++bit) crc = static_cast<uint16_t>(crc & 1 ? (crc >> 1) ^ 0xA001 : crc >> 1);
    }
    return crc;
}

}  // namespace

std::string ZipArchive(const std::vector<archivemember>& members) {
    std::string out;
    archive* writer = archive_write_new();
    Check(writer, archive_write_set_format_zip(writer));
    Check(writer, archive_write_set_bytes_per_block(writer, 0));  // no padding after the archive
    Check(writer, archive_write_open(writer, &out, nullptr, Collect, nullptr));
    for (const archivemember& member : members) {
        // The method applies to the entries whose headers follow, so it is set again before each
        // header.
        Check(writer, member.deflated ? archive_write_zip_set_compression_deflate(writer)
                                      : archive_write_zip_set_compression_store(writer));
        archive_entry* entry = archive_entry_new();
        archive_entry_set_pathname(entry, member.name.c_str());
        archive_entry_set_filetype(entry, AE_IFREG);
        archive_entry_set_perm(entry, 0644);
        // The size goes into the header before the data, and the write below must deliver just as
        // many bytes.
        archive_entry_set_size(entry, static_cast<la_int64_t>(member.data.size()));
        archive_entry_set_mtime(entry, 800000000, 0);
        Check(writer, archive_write_header(writer, entry));
        if (archive_write_data(writer, member.data.data(), member.data.size()) !=
            static_cast<la_ssize_t>(member.data.size()))
            throw std::runtime_error("zip member not written");
        archive_entry_free(entry);
    }
    // Closing writes the zip's central directory through Collect, so `out` is complete only after
    // this.
    Check(writer, archive_write_close(writer));
    archive_write_free(writer);
    return out;
}

std::string LzhArchive(const std::vector<archivemember>& members) {
    std::string out;
    for (const archivemember& member : members) {
        std::string header = member.lzhmethod;
        Little(header, static_cast<uint32_t>(member.data.size()), 4);  // packed size
        Little(header, static_cast<uint32_t>(member.data.size()), 4);  // original size
        Little(header, 0x1F6E0000, 4);                                 // DOS time and date
        header += '\x20';                                              // attribute: archive
        header += '\0';                                                // header level 0
        header += static_cast<char>(member.name.size());
        header += member.name;
        Little(header, Crc16(member.data), 2);
        // The size and checksum bytes stand before the header and count neither themselves nor
        // each other. With a five-character method the header is 22 bytes plus the name, so
        // "A.TXT" gives 27; the size has one byte, which limits the name to 233 characters.
        unsigned sum = 0;
        for (unsigned char byte : header) sum += byte;
        out += static_cast<char>(header.size());
        out += static_cast<char>(sum & 0xFF);
        out += header + member.data;
    }
    // A zero where the next header's size would stand ends the list.
    out += '\0';  // the end of the archive
    return out;
}
