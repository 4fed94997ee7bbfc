// The archive reader over archives made by real tools, whole and damaged.
#include "byte_tools.h"
#include "memory_file.h"
#include "payload/zip_file.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace {

const std::string archives = TEST_ARCHIVES_DIR;

std::string member_source(const std::string& name) {
  return file_bytes(archives + "/members/" + name);
}

template <class T> std::unique_ptr<T> own(T* object) {
  return std::unique_ptr<T>(object);
}

// Reads a member to its end in pieces of the given size; the error code
// afterwards goes to error.
std::string read_all(input_file& file, uint32_t piece, uint8_t* error) {
  std::string data;
  std::vector<char> buffer(piece);
  for (;;) {
    uint32_t count = 0;
    file.read(buffer.data(), piece, &count);
    data.append(buffer.data(), count);
    if (count == 0 || file.error != file_ok)
      break;
  }
  *error = file.error;
  return data;
}

// Where the records of a plain archive lie, to damage them on purpose.
struct layout {
  explicit layout(const std::string& bytes) {
    end = bytes.rfind(std::string("PK\5\6", 4));
    size_t at = le32(bytes, end + 16);
    for (uint16_t i = 0;
         i < platform::le16(reinterpret_cast<const uint8_t*>(bytes.data()) + end + 10); ++i) {
      central.push_back(at);
      local.push_back(le32(bytes, at + 42));
      const auto* record = reinterpret_cast<const uint8_t*>(bytes.data()) + at;
      at += central_entry{record}.length();
    }
  }
  size_t end;
  std::vector<size_t> central;
  std::vector<size_t> local;
};

// --- Archives made by real tools --------------------------------------------

struct archive_case {
  const char* file;
  // The packer names members by their file names only.
  bool flat_names;
};

void PrintTo(const archive_case& c, std::ostream* out) {
  *out << c.file;
}

const char* const member_names[] = {"kelvane.cfg", "big.txt", "random.bin", "empty.txt",
                                    "sub/Dir/Name.TXT"};

class archives_made_by_tools : public ::testing::TestWithParam<archive_case> {
protected:
  void SetUp() override {
    archive = std::make_unique<memory_file>(file_bytes(archives + "/" + GetParam().file));
    zip = std::make_unique<zip_file>(archive.get());
  }

  std::string archived_name(const std::string& name) const {
    return GetParam().flat_names ? name.substr(name.rfind('/') + 1) : name;
  }

  std::unique_ptr<memory_file> archive;
  std::unique_ptr<zip_file> zip;
};

TEST_P(archives_made_by_tools, every_member_reads_back_whole_and_in_pieces_of_odd_sizes) {
  ASSERT_EQ(zip->error, file_ok);
  EXPECT_EQ(zip->base_offset(), 0);
  for (const char* name : member_names) {
    const std::string expected = member_source(name);
    for (uint32_t piece : {1u << 20, 1u, 7u, 4093u, 32769u}) {
      if (piece == 1 && expected.size() > 5000)
        continue;
      auto member = own(zip->open_read(archived_name(name).c_str()));
      ASSERT_NE(member, nullptr) << name;
      EXPECT_EQ(member->size(), static_cast<int64_t>(expected.size()));
      uint8_t error = 0;
      EXPECT_EQ(read_all(*member, piece, &error), expected) << name << " in pieces of " << piece;
      EXPECT_EQ(error, file_ok) << name;
    }
  }
}

TEST_P(archives_made_by_tools, the_listing_names_every_member_in_order) {
  auto listing = own(zip->open_dir());
  ASSERT_NE(listing, nullptr);
  EXPECT_EQ(listing->name(), nullptr);
  for (const char* name : member_names) {
    ASSERT_TRUE(listing->next());
    const std::string wanted = archived_name(name);
    EXPECT_EQ(listing->name(), std::u16string(wanted.begin(), wanted.end()));
    EXPECT_EQ(listing->size(), static_cast<int64_t>(member_source(name).size()));
    EXPECT_EQ(listing->attributes(), 0);
  }
  EXPECT_FALSE(listing->next());
  EXPECT_EQ(listing->error, end_of_data);
  EXPECT_EQ(listing->name(), nullptr);
  EXPECT_EQ(listing->open(), nullptr);
  listing->error = file_ok;
  EXPECT_FALSE(listing->next());
  EXPECT_EQ(listing->size(), 0);
}

INSTANTIATE_TEST_SUITE_P(zip_reader, archives_made_by_tools,
                         ::testing::Values(archive_case{"infozip-deflated.zip", false},
                                           archive_case{"infozip-stored.zip", false},
                                           archive_case{"infozip-comment.zip", false},
                                           archive_case{"infozip-descriptors.zip", false},
                                           archive_case{"python-deflated.zip", false},
                                           archive_case{"python-stored.zip", false},
                                           archive_case{"python-descriptors.zip", false},
                                           archive_case{"comment-65513.zip", false},
                                           archive_case{"packer.zip", true}),
                         [](const ::testing::TestParamInfo<archive_case>& info) {
                           std::string name = info.param.file;
                           name = name.substr(0, name.find('.'));
                           for (char& c : name)
                             if (c == '-')
                               c = '_';
                           return name;
                         });

// --- Reading --------------------------------------------------------------

class zip_reader : public ::testing::Test {
protected:
  static std::string archive_bytes(const char* file) { return file_bytes(archives + "/" + file); }
};

TEST_F(zip_reader, members_read_interleaved_give_their_own_bytes) {
  memory_file archive(archive_bytes("infozip-deflated.zip"));
  zip_file zip(&archive);
  auto big = own(zip.open_read("big.txt"));
  auto random = own(zip.open_read("random.bin"));
  auto big_again = own(zip.open_read("big.txt"));
  ASSERT_TRUE(big && random && big_again);
  std::string got[3];
  input_file* streams[3] = {big.get(), random.get(), big_again.get()};
  char buffer[5003];
  for (bool more = true; more;) {
    more = false;
    for (int i = 0; i < 3; ++i) {
      uint32_t count = 0;
      streams[i]->read(buffer, i == 2 ? 77 : sizeof buffer, &count);
      got[i].append(buffer, count);
      more = more || count > 0;
    }
  }
  EXPECT_EQ(got[0], member_source("big.txt"));
  EXPECT_EQ(got[1], member_source("random.bin"));
  EXPECT_EQ(got[2], member_source("big.txt"));
  for (input_file* stream : streams)
    EXPECT_EQ(stream->error, file_ok);
}

TEST_F(zip_reader, rewind_starts_the_member_over) {
  memory_file archive(archive_bytes("infozip-deflated.zip"));
  zip_file zip(&archive);
  auto member = own(zip.open_read("big.txt"));
  ASSERT_NE(member, nullptr);
  char buffer[1000];
  uint32_t count = 0;
  member->read(buffer, sizeof buffer, &count);
  EXPECT_EQ(member->rewind(), 0);
  uint8_t error = 0;
  EXPECT_EQ(read_all(*member, 65536, &error), member_source("big.txt"));
  EXPECT_EQ(error, file_ok);
}

TEST_F(zip_reader, names_match_whatever_the_ascii_case_and_separator) {
  memory_file archive(archive_bytes("names.zip"));
  zip_file zip(&archive);
  memory_file nested(archive_bytes("infozip-deflated.zip"));
  zip_file nested_zip(&nested);
  struct {
    zip_file* in;
    const char* request;
    bool found;
  } const cases[] = {
      {&zip, "cafe.txt", true},
      {&zip, "CAFE.TXT", true},
      {&zip, "back/slash.txt", true},
      {&zip, "BACK\\SLASH.TXT", true},
      {&zip, "caf\xc3\xa9.txt", false},
      {&zip, "caf\xe9.txt", false},
      {&zip, "cafe.tx", false},
      {&zip, "cafe.txtx", false},
      {&nested_zip, "SUB\\DIR\\NAME.TXT", true},
      {&nested_zip, "sub/dir/name.txt", true},
      {&nested_zip, "sub/dir", false},
  };
  for (const auto& c : cases) {
    auto member = own(c.in->open_read(c.request));
    EXPECT_EQ(member != nullptr, c.found) << c.request;
    EXPECT_EQ(c.in->error, c.found ? file_ok : open_failed) << c.request;
  }
}

TEST_F(zip_reader, a_name_above_127_is_listed_byte_for_byte_but_never_matches) {
  memory_file archive(archive_bytes("names.zip"));
  zip_file zip(&archive);
  auto listing = own(zip.open_dir());
  ASSERT_TRUE(listing->next());
  EXPECT_EQ(listing->name(), std::u16string(u"caf\u00c3\u00a9.txt"));
  EXPECT_FALSE(listing->matches(u"caf\u00c3\u00a9.txt"));
  EXPECT_FALSE(listing->matches(u"caf\u00e9.txt"));
  ASSERT_TRUE(listing->next());
  EXPECT_TRUE(listing->matches(u"CAFE.TXT"));
}

TEST_F(zip_reader, method_12_is_not_supported) {
  memory_file archive(archive_bytes("bzip2.zip"));
  zip_file zip(&archive);
  EXPECT_EQ(zip.open_read("kelvane.cfg"), nullptr);
  EXPECT_EQ(zip.error, not_supported);
  auto deflated = own(zip.open_read("sub/Dir/Name.TXT"));
  EXPECT_NE(deflated, nullptr);
  EXPECT_EQ(zip.error, file_ok);
}

TEST_F(zip_reader, an_end_record_more_than_65535_bytes_from_the_end_is_not_found) {
  memory_file far(archive_bytes("comment-65514.zip"));
  zip_file zip(&far);
  EXPECT_EQ(zip.error, bad_format);
  EXPECT_EQ(zip.open_dir(), nullptr);
  EXPECT_EQ(zip.open_read("kelvane.cfg"), nullptr);
}

TEST_F(zip_reader, an_archive_behind_other_data_is_found_and_its_offsets_corrected) {
  std::string image(123457, '\x90');
  // A stray signature in front of the archive must not be taken for its end.
  image.replace(5000, 4, std::string("PK\5\6", 4));
  memory_file archive(image + archive_bytes("infozip-deflated.zip"));
  zip_file zip(&archive);
  ASSERT_EQ(zip.error, file_ok);
  EXPECT_EQ(zip.base_offset(), 123457);
  auto member = own(zip.open_read("kelvane.cfg"));
  ASSERT_NE(member, nullptr);
  uint8_t error = 0;
  EXPECT_EQ(read_all(*member, 100, &error), member_source("kelvane.cfg"));
  EXPECT_EQ(error, file_ok);
}

TEST_F(zip_reader, an_archive_stream_that_cannot_seek_is_refused) {
  class stream_only : public input_file {
  public:
    void read(void*, uint32_t, uint32_t* count) override { *count = 0; }
    int64_t rewind() override { return 0; }
    int64_t size() override { return 0; }
  } stream;
  zip_file zip(&stream);
  EXPECT_EQ(zip.error, not_supported);
  EXPECT_EQ(zip.open_read("x"), nullptr);
}

// --- Damaged archives --------------------------------------------------------

// Where a damage shows: the archive refuses to open, the member refuses to
// open, or reading the member ends in an error.
enum class fails_at { archive, member, reading };

struct damage_case {
  const char* what;
  const char* file;
  const char* member;
  void (*damage)(std::string* bytes, const layout& at);
  fails_at where;
  uint8_t code;
};

// Members in the Info-ZIP archives, in order: kelvane.cfg, big.txt,
// random.bin, empty.txt, sub/Dir/Name.TXT.
void PrintTo(const damage_case& c, std::ostream* out) {
  *out << c.what;
}

const damage_case damage_cases[] = {
    {"empty file", "infozip-deflated.zip", "kelvane.cfg",
     [](std::string* b, const layout&) { b->clear(); }, fails_at::archive, bad_format},
    {"cut inside the end record", "infozip-deflated.zip", "kelvane.cfg",
     [](std::string* b, const layout& at) { b->resize(at.end + 10); }, fails_at::archive,
     bad_format},
    {"cut inside the central directory", "infozip-deflated.zip", "kelvane.cfg",
     [](std::string* b, const layout& at) { b->resize(at.central[2] + 20); }, fails_at::archive,
     bad_format},
    {"cut inside a member's data", "infozip-deflated.zip", "kelvane.cfg",
     [](std::string* b, const layout& at) { b->resize(at.local[1] + 500); }, fails_at::archive,
     bad_format},
    {"cut after the first member's header", "infozip-deflated.zip", "kelvane.cfg",
     [](std::string* b, const layout&) { b->resize(40); }, fails_at::archive, bad_format},
    {"no entries", "infozip-deflated.zip", "kelvane.cfg",
     [](std::string* b, const layout& at) {
       put_le16(b, at.end + 8, 0);
       put_le16(b, at.end + 10, 0);
     },
     fails_at::archive, bad_format},
    {"this disk not 0", "infozip-deflated.zip", "kelvane.cfg",
     [](std::string* b, const layout& at) { put_le16(b, at.end + 4, 1); }, fails_at::archive,
     bad_format},
    {"directory disk not 0", "infozip-deflated.zip", "kelvane.cfg",
     [](std::string* b, const layout& at) { put_le16(b, at.end + 6, 1); }, fails_at::archive,
     bad_format},
    {"entries on this disk differ from the total", "infozip-deflated.zip", "kelvane.cfg",
     [](std::string* b, const layout& at) { put_le16(b, at.end + 8, 4); }, fails_at::archive,
     bad_format},
    {"more entries than the directory holds", "infozip-deflated.zip", "kelvane.cfg",
     [](std::string* b, const layout& at) {
       put_le16(b, at.end + 8, 900);
       put_le16(b, at.end + 10, 900);
     },
     fails_at::archive, bad_format},
    {"directory past the end record", "infozip-deflated.zip", "kelvane.cfg",
     [](std::string* b, const layout& at) { put_le32(b, at.end + 12, le32(*b, at.end + 12) + 1); },
     fails_at::archive, bad_format},
    {"directory offset and size wrap around", "infozip-deflated.zip", "kelvane.cfg",
     [](std::string* b, const layout& at) { put_le32(b, at.end + 16, 0xFFFFFFF0u); },
     fails_at::archive, bad_format},
    {"last entry's name overruns the directory", "infozip-deflated.zip", "kelvane.cfg",
     [](std::string* b, const layout& at) { put_le16(b, at.central[4] + 28, 0xFFFF); },
     fails_at::archive, bad_format},
    {"first entry's comment overruns the directory", "infozip-deflated.zip", "kelvane.cfg",
     [](std::string* b, const layout& at) { put_le16(b, at.central[0] + 32, 0x8000); },
     fails_at::archive, bad_format},
    {"wrong local header signature", "infozip-deflated.zip", "big.txt",
     [](std::string* b, const layout& at) { (*b)[at.local[1]] = 'X'; }, fails_at::member,
     bad_format},
    {"local method differs", "infozip-deflated.zip", "big.txt",
     [](std::string* b, const layout& at) { put_le16(b, at.local[1] + 8, 0); }, fails_at::member,
     bad_format},
    {"local CRC differs", "infozip-deflated.zip", "big.txt",
     [](std::string* b, const layout& at) { put_le32(b, at.local[1] + 14, 1); }, fails_at::member,
     bad_format},
    {"local header beyond the archive", "infozip-deflated.zip", "big.txt",
     [](std::string* b, const layout& at) { put_le32(b, at.central[1] + 42, 0x7FFFFFF0); },
     fails_at::member, bad_format},
    {"compressed size beyond the archive", "infozip-descriptors.zip", "big.txt",
     [](std::string* b, const layout& at) { put_le32(b, at.central[1] + 20, 0x10000000); },
     fails_at::member, bad_format},
    {"a size deflate cannot reach", "infozip-descriptors.zip", "kelvane.cfg",
     [](std::string* b, const layout& at) { put_le32(b, at.central[0] + 24, 0xFFFFFFF0u); },
     fails_at::member, bad_format},
    {"stored sizes differ", "infozip-stored.zip", "kelvane.cfg",
     [](std::string* b, const layout& at) {
       put_le32(b, at.central[0] + 24, le32(*b, at.central[0] + 24) + 1);
       put_le32(b, at.local[0] + 22, le32(*b, at.local[0] + 22) + 1);
     },
     fails_at::member, bad_format},
    {"flipped CRC, deflated", "infozip-deflated.zip", "big.txt",
     [](std::string* b, const layout& at) {
       put_le32(b, at.central[1] + 16, le32(*b, at.central[1] + 16) ^ 1);
       put_le32(b, at.local[1] + 14, le32(*b, at.local[1] + 14) ^ 1);
     },
     fails_at::reading, bad_format},
    {"flipped CRC, data descriptor", "infozip-descriptors.zip", "kelvane.cfg",
     [](std::string* b, const layout& at) {
       put_le32(b, at.central[0] + 16, le32(*b, at.central[0] + 16) ^ 0x80000000u);
     },
     fails_at::reading, bad_format},
    {"flipped data byte, stored", "infozip-stored.zip", "random.bin",
     [](std::string* b, const layout& at) { (*b)[at.local[2] + 30 + 10 + 777] ^= 4; },
     fails_at::reading, bad_format},
    {"flipped data byte, deflated", "infozip-deflated.zip", "big.txt",
     [](std::string* b, const layout& at) { (*b)[at.local[1] + 30 + 7 + 1500] ^= 0x10; },
     fails_at::reading, bad_format},
    {"deflated member shorter than stated", "infozip-deflated.zip", "big.txt",
     [](std::string* b, const layout& at) {
       put_le32(b, at.central[1] + 24, le32(*b, at.central[1] + 24) + 5);
       put_le32(b, at.local[1] + 22, le32(*b, at.local[1] + 22) + 5);
     },
     fails_at::reading, bad_format},
    {"deflated member longer than stated", "infozip-deflated.zip", "big.txt",
     [](std::string* b, const layout& at) {
       put_le32(b, at.central[1] + 24, le32(*b, at.central[1] + 24) - 5);
       put_le32(b, at.local[1] + 22, le32(*b, at.local[1] + 22) - 5);
     },
     fails_at::reading, bad_format},
};

class damaged_archives : public ::testing::TestWithParam<damage_case> {};

TEST_P(damaged_archives, end_in_their_error_code_and_never_in_good_data) {
  const damage_case& c = GetParam();
  std::string bytes = file_bytes(archives + "/" + c.file);
  c.damage(&bytes, layout(bytes));
  memory_file archive(bytes);
  zip_file zip(&archive);
  if (c.where == fails_at::archive) {
    EXPECT_EQ(zip.error, c.code);
    EXPECT_EQ(zip.open_dir(), nullptr);
    EXPECT_EQ(zip.open_read(c.member), nullptr);
    return;
  }
  ASSERT_EQ(zip.error, file_ok);
  auto member = own(zip.open_read(c.member));
  if (c.where == fails_at::member) {
    EXPECT_EQ(member, nullptr);
    EXPECT_EQ(zip.error, c.code);
    return;
  }
  ASSERT_NE(member, nullptr);
  // A reader that stops after exactly the stated size learns of the damage too.
  std::vector<char> buffer(static_cast<size_t>(member->size()));
  uint32_t count = 0;
  member->read(buffer.data(), static_cast<uint32_t>(buffer.size()), &count);
  EXPECT_EQ(member->error, c.code);
  member->error = file_ok;
  member->read(buffer.data(), static_cast<uint32_t>(buffer.size()), &count);
  EXPECT_EQ(count, 0u);
  EXPECT_EQ(member->error, c.code);
}

INSTANTIATE_TEST_SUITE_P(zip_reader, damaged_archives, ::testing::ValuesIn(damage_cases),
                         named_by_what());

TEST_F(zip_reader, a_failing_medium_gives_read_failed_and_spares_the_other_members) {
  const std::string bytes = archive_bytes("infozip-deflated.zip");
  const layout at(bytes);

  memory_file broken_directory(bytes);
  broken_directory.fail_at = static_cast<int64_t>(at.central[1]);
  EXPECT_EQ(zip_file(&broken_directory).error, read_failed);

  memory_file broken_member(bytes);
  broken_member.fail_at = static_cast<int64_t>(at.local[1]) + 20000;
  zip_file zip(&broken_member);
  ASSERT_EQ(zip.error, file_ok);
  auto big = own(zip.open_read("big.txt"));
  ASSERT_NE(big, nullptr);
  uint8_t error = 0;
  read_all(*big, 4096, &error);
  EXPECT_EQ(error, read_failed);
  auto small = own(zip.open_read("kelvane.cfg"));
  ASSERT_NE(small, nullptr);
  EXPECT_EQ(read_all(*small, 4096, &error), member_source("kelvane.cfg"));
  EXPECT_EQ(error, file_ok);
}

} // namespace
