// Where each field of the FAT12/FAT16 on-disk records lies, and its size:
// the boot sector with its BIOS parameter block, and the 32-byte directory
// entry with its long-name form. Numeric fields are little-endian.
#ifndef PLATFORM_FAT_FAT_LAYOUT_H
#define PLATFORM_FAT_FAT_LAYOUT_H

#include <cstddef>
#include <cstdint>

namespace platform::fat {

// Boot sector (sector 0). Offsets, then the field's size in bytes.
constexpr size_t bs_jump = 0;                  // 3
constexpr size_t bs_oem_name = 3;              // 8
constexpr size_t bpb_bytes_per_sector = 11;    // 2
constexpr size_t bpb_sectors_per_cluster = 13; // 1
constexpr size_t bpb_reserved_sectors = 14;    // 2
constexpr size_t bpb_fat_count = 16;           // 1
constexpr size_t bpb_root_entries = 17;        // 2
constexpr size_t bpb_total_sectors_16 = 19;    // 2, 0 when the 32-bit field holds it
constexpr size_t bpb_media = 21;               // 1
constexpr size_t bpb_sectors_per_fat = 22;     // 2
constexpr size_t bpb_sectors_per_track = 24;   // 2
constexpr size_t bpb_heads = 26;               // 2
constexpr size_t bpb_hidden_sectors = 28;      // 4
constexpr size_t bpb_total_sectors_32 = 32;    // 4
// The DOS 4.0 extension:
constexpr size_t bs_drive_number = 36;     // 1
constexpr size_t bs_boot_signature = 38;   // 1, extended_boot_signature
constexpr size_t bs_volume_id = 39;        // 4
constexpr size_t bs_volume_label = 43;     // 11
constexpr size_t bs_file_system_type = 54; // 8
constexpr size_t bs_boot_code = 62;        // up to the signature
constexpr size_t bs_signature = 510;       // 2: 0x55 0xAA

// Sizes of the fields that are not numbers.
constexpr size_t bs_jump_size = 3;
constexpr size_t bs_oem_name_size = 8;
constexpr size_t bs_volume_label_size = 11;
constexpr size_t bs_file_system_type_size = 8;

constexpr uint8_t extended_boot_signature = 0x29;
constexpr uint8_t boot_signature_first = 0x55;
constexpr uint8_t boot_signature_second = 0xAA;

// Directory entry.
constexpr size_t dir_entry_size = 32;
constexpr size_t dir_name = 0;                // 11: 8 of base, blank-padded
constexpr size_t dir_extension = 8;           // 3, blank-padded
constexpr size_t dir_attributes = 11;         // 1
constexpr size_t dir_case_bits = 12;          // 1
constexpr size_t dir_created_hundredths = 13; // 1
constexpr size_t dir_created_time = 14;       // 2
constexpr size_t dir_created_date = 16;       // 2
constexpr size_t dir_accessed_date = 18;      // 2
constexpr size_t dir_modified_time = 22;      // 2
constexpr size_t dir_modified_date = 24;      // 2
constexpr size_t dir_first_cluster = 26;      // 2
constexpr size_t dir_file_size = 28;          // 4

constexpr size_t dir_name_size = 11;
constexpr size_t dir_base_size = 8;
constexpr size_t dir_extension_size = 3;

// What the first name byte says of the slot.
constexpr uint8_t slot_end = 0x00; // this slot and all after it are free
constexpr uint8_t slot_deleted = 0xE5;
constexpr uint8_t slot_escaped_e5 = 0x05; // a name that begins with the byte 0xE5

constexpr uint8_t attribute_read_only = 0x01;
constexpr uint8_t attribute_volume_label = 0x08;
constexpr uint8_t attribute_directory = 0x10;
constexpr uint8_t attribute_archive = 0x20;
constexpr uint8_t attribute_long_name = 0x0F;
constexpr uint8_t attribute_long_name_mask = 0x3F;

// Bits of dir_case_bits: the part is shown in lower case.
constexpr uint8_t case_lower_base = 0x08;
constexpr uint8_t case_lower_extension = 0x10;

// Long-name part: its sequence number in the first byte, the check sum of
// the 8.3 name it belongs to, and 13 UTF-16 units in three runs.
constexpr size_t ldir_sequence = 0;  // 1
constexpr size_t ldir_checksum = 13; // 1
constexpr uint8_t ldir_sequence_mask = 0x1F;
constexpr uint8_t ldir_last_part = 0x40;
constexpr size_t ldir_units = 13;
constexpr size_t ldir_unit_offsets[ldir_units] = {1, 3, 5, 7, 9, 14, 16, 18, 20, 22, 24, 28, 30};

} // namespace platform::fat

#endif
