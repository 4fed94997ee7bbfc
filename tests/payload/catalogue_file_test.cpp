// Reading catalogue files, and compiling them from the translator's source.
#include "byte_tools.h"
#include "memory_file.h"
#include "payload/catalogue_file.h"
#include "payload/zip_format.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <string>
#include <vector>

#include <sys/wait.h>

namespace {

namespace fs = std::filesystem;

const std::string shipped = file_bytes(SHIPPED_CATALOGUE);

struct loaded_catalogue {
  explicit loaded_catalogue(const std::string& bytes) {
    memory_file file(bytes);
    ok = read_catalogue(file, entries, &strings);
  }
  ~loaded_catalogue() { delete[] strings; }
  std::u16string wide(int i) const { return static_cast<const char16_t*>(entries[i]); }
  std::string narrow(int i) const { return static_cast<const char*>(entries[i]); }

  const void* entries[catalogue_count] = {};
  char* strings = nullptr;
  bool ok = false;
};

size_t offset_field(int index) {
  return catalogue_header_size + 4 * static_cast<size_t>(index);
}

TEST(catalogue_file, the_shipped_catalogue_holds_the_texts_at_their_indices) {
  loaded_catalogue c(shipped);
  ASSERT_TRUE(c.ok);
  EXPECT_EQ(c.wide(0), u"Version");
  EXPECT_EQ(c.wide(6), u"AliceBlue");
  EXPECT_EQ(c.wide(1090), u"YellowGreen");
  EXPECT_EQ(c.wide(785), u"Volumora");
  EXPECT_EQ(c.narrow(195), "cp1250");
  EXPECT_EQ(c.narrow(197), "cp850");
  EXPECT_EQ(c.narrow(199), "iso-8859-2");
  EXPECT_EQ(c.narrow(921), "de_DE");
  EXPECT_EQ(c.wide(226), u"Die Diskette in Laufwerk %s ist schreibgeschützt. ");
  EXPECT_EQ(c.wide(227), u"Die Diskette in Laufwerk %s ist schreibgeschützt.  Entfernen Sie bitte "
                         u"den Schreibschutz oder verwenden Sie eine andere Diskette.");
  EXPECT_EQ(c.wide(1044), u"Drücken Sie \"Weiter >\" zum Fortsetzen.");
  EXPECT_EQ(c.wide(712), u"Zum vollständigen Entfernen von Volumora muß der Computer neu gestartet "
                         u"werden. \n\nSoll der Computer jetzt neu gestartet werden?");
  EXPECT_EQ(c.wide(2), u"Sie haben kein Diskettenlaufwerk im System installiert.");
}

// The translation keeps what the program relies on: the same texts empty,
// the colour names and 8-bit entries unchanged, and in every text the same
// placeholders in the same order; every other text is translated.
TEST(catalogue_file, the_english_catalogue_matches_the_german_one_entry_by_entry) {
  loaded_catalogue german(shipped);
  loaded_catalogue english(file_bytes(ENGLISH_CATALOGUE));
  ASSERT_TRUE(german.ok);
  ASSERT_TRUE(english.ok);
  auto placeholders = [](const std::u16string& text) {
    std::u16string found;
    for (size_t at = text.find(u'%'); at != std::u16string::npos; at = text.find(u'%', at + 2))
      found += text.substr(at, 2);
    return found;
  };
  auto is_one_word = [](const std::u16string& text) {
    return !text.empty() && text.find_first_of(u" &%<.") == std::u16string::npos;
  };
  std::vector<int> same_in_both;
  for (int i = 0; i < catalogue_count; ++i) {
    SCOPED_TRACE(i);
    if (catalogue_entry_is_narrow(i)) {
      EXPECT_EQ(english.narrow(i), german.narrow(i));
      continue;
    }
    const std::u16string de = german.wide(i), en = english.wide(i);
    EXPECT_EQ(en.empty(), de.empty());
    EXPECT_EQ(placeholders(en), placeholders(de));
    if (i >= 6 && is_one_word(de) && i != 205 && i != 672 && i != 910)
      EXPECT_EQ(en, de) << "colour names stay";
    else if (!de.empty() && en == de)
      same_in_both.push_back(i);
  }
  EXPECT_EQ(english.wide(781), u"Create Volumora Diskette");
  EXPECT_EQ(english.wide(1063), u"&Next >");
  EXPECT_EQ(english.wide(227), u"The diskette in drive %s is write-protected.  Please remove the "
                               u"write protection or use another diskette.");
  // Words that read the same in English; OK differs in its mnemonic only.
  EXPECT_EQ(english.wide(81), u"&OK");
  EXPECT_EQ(same_in_both, (std::vector<int>{0, 783}));
}

TEST(catalogue_file, the_colour_names_are_658_and_ascending) {
  loaded_catalogue c(shipped);
  ASSERT_TRUE(c.ok);
  std::u16string previous;
  int colours = 0;
  for (int i = 6; i < catalogue_count; ++i) {
    if (catalogue_entry_is_narrow(i))
      continue;
    const std::u16string text = c.wide(i);
    bool colour_like = !text.empty() && text[0] >= u'A' && text[0] <= u'Z' && text != u"Volumora" &&
                       text != u"Fehler" && text != u"Beschreibung" && text != u"Liesmich";
    for (char16_t ch : text)
      colour_like = colour_like && ch < 128 && isalnum(ch);
    if (!colour_like)
      continue;
    EXPECT_LT(previous, text) << "at " << i;
    previous = text;
    ++colours;
  }
  EXPECT_EQ(colours, 658);
}

struct damage_case {
  const char* what;
  void (*damage)(std::string* bytes);
};

void PrintTo(const damage_case& c, std::ostream* out) {
  *out << c.what;
}

const damage_case damage_cases[] = {
    {"count 1090", [](std::string* b) { put_le32(b, 0, 1090); }},
    {"count 1092", [](std::string* b) { put_le32(b, 0, 1092); }},
    {"empty file", [](std::string* b) { b->clear(); }},
    {"header only", [](std::string* b) { b->resize(catalogue_header_size); }},
    {"truncated offset table", [](std::string* b) { b->resize(offset_field(700)); }},
    {"string area shorter than stated", [](std::string* b) { b->resize(b->size() - 1); }},
    {"string area of 4 GiB", [](std::string* b) { put_le32(b, 4, 0xFFFFFFF0u); }},
    {"string area of size 0", [](std::string* b) { put_le32(b, 4, 0); }},
    {"offset past the string area",
     [](std::string* b) { put_le32(b, offset_field(500), le32(*b, 4)); }},
    {"offset far outside", [](std::string* b) { put_le32(b, offset_field(3), 0x80000000u); }},
    {"odd offset of a UTF-16 text",
     [](std::string* b) { put_le32(b, offset_field(785), le32(*b, offset_field(785)) + 1); }},
    {"last text not terminated",
     [](std::string* b) {
       (*b)[b->size() - 2] = 'x';
       (*b)[b->size() - 1] = 'y';
     }},
};

class damaged_catalogues : public ::testing::TestWithParam<damage_case> {};

TEST_P(damaged_catalogues, are_refused) {
  std::string bytes = shipped;
  GetParam().damage(&bytes);
  loaded_catalogue c(bytes);
  EXPECT_FALSE(c.ok);
  EXPECT_EQ(c.strings, nullptr);
}

INSTANTIATE_TEST_SUITE_P(catalogue_file, damaged_catalogues, ::testing::ValuesIn(damage_cases),
                         named_by_what());

TEST(catalogue_file, 8bit_texts_are_padded_so_that_every_entry_starts_even) {
  loaded_catalogue c(shipped);
  ASSERT_TRUE(c.ok);
  auto distance = [&](int from, int to) {
    return static_cast<const char*>(c.entries[to]) - static_cast<const char*>(c.entries[from]);
  };
  EXPECT_EQ(c.entries[0], c.strings);
  EXPECT_EQ(distance(195, 196), 8); // "cp1250", its zero and one more
  EXPECT_EQ(distance(197, 198), 6); // "cp850" and its zero
  for (int i = 0; i < catalogue_count; ++i)
    EXPECT_EQ(distance(0, i) % 2, 0) << i;
}

// --- The compiler --------------------------------------------------------

class catalogue_compiler : public ::testing::Test {
protected:
  void SetUp() override {
    dir = fs::path(::testing::TempDir()) /
          ("catalogue_compiler_" +
           std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    fs::remove_all(dir);
    fs::create_directories(dir);
  }
  void TearDown() override { fs::remove_all(dir); }

  // Runs the compiler on the source; gives its exit status and its message.
  int compile(const std::string& source, std::string* message) {
    std::ofstream(dir / "source.txt", std::ios::binary) << source;
    const std::string command = std::string(COMPILE_CATALOGUE) + " " +
                                (dir / "source.txt").string() + " " + (dir / "out.msg").string() +
                                " 2> " + (dir / "message.txt").string();
    const int status = std::system(command.c_str());
    *message = file_bytes((dir / "message.txt").string());
    return WEXITSTATUS(status);
  }

  fs::path dir;
};

TEST_F(catalogue_compiler, lays_out_the_texts_one_after_another) {
  std::string message;
  ASSERT_EQ(
      compile("# comment\n\n2 \"Ab\\n\\\"c\\\\\"\r\n195 8bit \"cp850\"\n0 \"\"  \n", &message), 0)
      << message;
  const std::string out = file_bytes((dir / "out.msg").string());
  ASSERT_EQ(out.size(), catalogue_strings_start + le32(out, 4));
  EXPECT_EQ(le32(out, 0), 1091u);
  loaded_catalogue c(out);
  ASSERT_TRUE(c.ok);
  EXPECT_EQ(c.wide(2), u"Ab\n\"c\\");
  EXPECT_EQ(c.narrow(195), "cp850");
  EXPECT_EQ(c.wide(0), u"");
  EXPECT_EQ(c.wide(1090), u"");
  uint32_t previous = 0;
  for (int i = 0; i < catalogue_count; ++i) {
    EXPECT_GE(le32(out, offset_field(i)), previous);
    previous = le32(out, offset_field(i));
  }
}

TEST_F(catalogue_compiler, refuses_a_faulty_source_and_names_the_line) {
  struct {
    const char* source;
    const char* message;
  } const cases[] = {
      {"1 \"a\"\n\n1 \"b\"\n", ":3: duplicate index 1 (first on line 1)"},
      {"1091 \"a\"\n", ":1: index 1091 is out of range"},
      {"99999999999 \"a\"\n", ":1: expected an index"},
      {"-1 \"a\"\n", ":1: expected an index"},
      {"12\"a\"\n", ":1: expected a blank after the index"},
      {"12 a\n", ":1: expected the text in double quotes"},
      {"# fine\n12 \"a\n", ":2: the text has no closing double quote"},
      {"12 \"a\\t\"\n", ":1: unknown escape \\t"},
      {"12 \"a\" b\n", ":1: unexpected characters after the closing double quote"},
      {"12 \"a\" \"b\"\n", ":1: unexpected characters after the closing double quote"},
      {"12 \"\xff\"\n", ":1: the text is not valid UTF-8"},
      {"195 8bit \"cp\xc3\xa9\"\n", ":1: an 8bit text must be ASCII"},
      {"195 \"cp850\"\n", ":1: entry 195 is read as 8-bit text and must be marked 8bit"},
      {"12 8bit \"x\"\n", ":1: entry 12 is read as UTF-16 and cannot be 8bit"},
      {"12 8bit\"x\"\n", ":1: expected a blank after 8bit"},
  };
  for (const auto& c : cases) {
    std::string message;
    EXPECT_EQ(compile(c.source, &message), 1) << c.source;
    EXPECT_NE(message.find(c.message), std::string::npos) << message;
    EXPECT_FALSE(fs::exists(dir / "out.msg")) << c.source;
  }
}

} // namespace
