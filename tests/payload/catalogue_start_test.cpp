// Programs starting with their payload and catalogue: from the payload
// appended to them, from a ".dat" beside them, with plain files beside them,
// never from the working directory, and ending with status 255 and a line
// that says why when the catalogue is missing or damaged.
#include "byte_tools.h"
#include "memory_file.h"
#include "payload/catalogue_file.h"
#include "payload/zip_file.h"
#include "recording_machine.h"
#include "test_folder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include <sys/wait.h>

namespace {

namespace fs = std::filesystem;

void write_file(const fs::path& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

// The payload archive with the CRC of one member changed in both headers.
std::string payload_with_bad_crc(const std::string& member) {
  std::string zip = file_bytes(PAYLOAD_ZIP);
  size_t at = le32(zip, zip.rfind(std::string("PK\5\6", 4)) + 16);
  for (;;) {
    const central_entry entry{reinterpret_cast<const uint8_t*>(zip.data()) + at};
    if (std::string(reinterpret_cast<const char*>(entry.name()), entry.name_length()) == member) {
      put_le32(&zip, at + 16, entry.crc() ^ 0x00010000u);
      put_le32(&zip, entry.local_header_offset() + 14, entry.crc());
      return zip;
    }
    at += entry.length();
  }
}

class catalogue_start : public ::testing::Test {
protected:
  void SetUp() override {
    dir = empty_test_folder();
    fs::create_directories(dir / "bin");
    fs::create_directories(dir / "prefix" / "c");
    write_file(dir / "prefix" / "machine.ini",
               "[system]\nfamily = nt\ncodepage = utf-8\nwindows = C:\\WINDOWS\n"
               "desktop = C:\\Desktop\nshutdown = allowed\nrestart = record\n\n"
               "[drives]\nC = fixed:c\nZ = fixed:/\n");
  }
  void TearDown() override {
    if (!HasFailure())
      fs::remove_all(dir);
  }

  // Runs the program in the test's directory; gives its exit status.
  int run(const std::string& program, const std::string& arguments = "",
          const std::string& environment = "") {
    require_recording_machine((dir / "prefix").string());
    const std::string command = "cd '" + dir.string() + "' && " + environment +
                                " VOLMOBLD_PREFIX='" + (dir / "prefix").string() + "' '" + program +
                                "' " + arguments + " > out.txt 2> err.txt";
    const int status = std::system(command.c_str());
    out = file_bytes((dir / "out.txt").string());
    err = file_bytes((dir / "err.txt").string());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

  // A copy of the program in the folder bin, where plain files beside it go.
  std::string copied(const char* program) {
    const fs::path copy = dir / "bin" / fs::path(program).filename();
    fs::copy_file(program, copy);
    return copy.string();
  }

  // A catalogue compiled from the given source.
  std::string compiled(const std::string& source) {
    write_file(dir / "source.txt", source);
    const std::string command = std::string(COMPILE_CATALOGUE) + " '" +
                                (dir / "source.txt").string() + "' '" +
                                (dir / "compiled.msg").string() + "'";
    EXPECT_EQ(std::system(command.c_str()), 0);
    return file_bytes((dir / "compiled.msg").string());
  }

  fs::path dir;
  std::string out;
  std::string err;
};

const char* const shipped_entries = "0=Version\n6=AliceBlue\n785=Volumora\n1090=YellowGreen\n"
                                    "195=cp1250\n197=cp850\n199=iso-8859-2\n921=de_DE\n";

TEST_F(catalogue_start, takes_the_catalogue_from_the_payload_appended_to_the_program) {
  EXPECT_EQ(run(PROBE, "kelvane.cfg banner.png icudt18l.dat"), 0) << err;
  EXPECT_EQ(out, std::string(shipped_entries) + "kelvane.cfg: 125 bytes\nbanner.png: " +
                     std::to_string(fs::file_size(PAYLOAD_FILES_DIR "/banner.png")) +
                     " bytes\nicudt18l.dat: " +
                     std::to_string(fs::file_size(PAYLOAD_FILES_DIR "/icudt18l.dat")) + " bytes\n");
  EXPECT_EQ(err, "");
}

TEST_F(catalogue_start, the_payload_lies_behind_the_program_image) {
  const std::string program = file_bytes(PROBE);
  const std::string payload = file_bytes(PAYLOAD_ZIP);
  memory_file image(program);
  zip_file zip(&image);
  ASSERT_EQ(zip.error, file_ok);
  EXPECT_EQ(zip.base_offset(), static_cast<int64_t>(program.size() - payload.size()));
  EXPECT_EQ(program.substr(program.size() - payload.size()), payload);

  ASSERT_NE(std::system(("unzip -l '" + std::string(PROBE) + "' > '" + (dir / "list.txt").string() +
                         "' 2>&1")
                            .c_str()),
            -1);
  const std::string listing = file_bytes((dir / "list.txt").string());
  for (const char* member :
       {"kelvane.sys", "kelvane.cfg", "mouse.com", "ramdisk.exe", "volmo.exe", "korvane.png",
        "smallico.png", "welcome.png", "banner.png", "splash.run", "icudt18l.dat", "volmobld.msg"})
    EXPECT_NE(listing.find(std::string(" ") + member + "\n"), std::string::npos) << member;
  EXPECT_NE(listing.find("12 files"), std::string::npos) << listing;
}

TEST_F(catalogue_start, takes_the_catalogue_from_a_dat_beside_the_program) {
  const std::string program = copied(BARE_PROBE);
  fs::copy_file(PAYLOAD_ZIP, dir / "bin" / "catalogue_probe_bare.dat");
  EXPECT_EQ(run(program, "kelvane.cfg"), 0) << err;
  EXPECT_EQ(out, std::string(shipped_entries) + "kelvane.cfg: 125 bytes\n");
}

TEST_F(catalogue_start, a_catalogue_beside_the_program_overrides_the_member) {
  const std::string program = copied(PROBE);
  write_file(dir / "bin" / "volmobld.msg",
             compiled("785 \"Anders\"\n6 \"Rot\"\n197 8bit \"cp437\"\n"));
  write_file(dir / "bin" / "kelvane.cfg", "plain");
  EXPECT_EQ(run(program, "kelvane.cfg"), 0) << err;
  EXPECT_EQ(out,
            "0=\n6=Rot\n785=Anders\n1090=\n195=\n197=cp437\n199=\n921=\nkelvane.cfg: 5 bytes\n");
}

// The working directory is wherever the user happens to be: an archive, a
// catalogue, ICU's data or a picture planted there is never read, whichever
// program, with or without its payload appended, is started from there.
TEST_F(catalogue_start, nothing_in_the_working_directory_is_read) {
  const std::string bare = copied(BARE_PROBE);
  fs::copy_file(PAYLOAD_ZIP, dir / "bin" / "catalogue_probe_bare.dat");
  std::string planted = file_bytes(SHIPPED_CATALOGUE);
  put_le32(&planted, 0, 1092);
  write_file(dir / "volmobld.msg", planted);
  write_file(dir / "icudt18l.dat", "not an ICU data package");
  write_file(dir / "banner.png", "planted");
  write_file(dir / "kelvane.cfg", "planted");
  for (const char* dat : {"catalogue_probe.dat", "catalogue_probe_bare.dat"})
    write_file(dir / dat, payload_with_bad_crc("volmobld.msg"));
  const std::string own_sizes =
      "kelvane.cfg: 125 bytes\nbanner.png: " +
      std::to_string(fs::file_size(PAYLOAD_FILES_DIR "/banner.png")) + " bytes\nicudt18l.dat: " +
      std::to_string(fs::file_size(PAYLOAD_FILES_DIR "/icudt18l.dat")) + " bytes\n";
  for (const std::string& program : {std::string(PROBE), bare})
    for (const char* language : {"LANG=C", "VOLMOBLD_LANGUAGE=en"}) {
      SCOPED_TRACE(program + " " + language);
      EXPECT_EQ(run(program, "kelvane.cfg banner.png icudt18l.dat", std::string("env ") + language),
                0)
          << err;
      EXPECT_EQ(out.substr(out.find("kelvane.cfg")), own_sizes);
    }
}

// German whatever the locale; the English catalogue, built into the
// program, only when asked for: by the switch (the last one counts, and
// wins over the variable) or by the variable.
TEST_F(catalogue_start, english_is_taken_only_when_asked_for) {
  const char* const english = "781=Create Volumora Diskette\n1063=&Next >\n";
  const char* const german = "781=Volumora Diskette Erstellen\n1063=&Weiter >\n";
  const struct {
    const char* environment;
    const char* switches;
    const char* entries;
  } cases[] = {
      {"LANG=en_US.UTF-8", "", german},
      {"LANG=en_GB", "", german},
      {"LANG=en", "", german},
      {"LANG=de_DE.UTF-8 LC_MESSAGES=en_US.UTF-8", "", german},
      {"LC_ALL=en_US.UTF-8 LANG=en_US.UTF-8 LANGUAGE=en", "", german},
      {"LANG=C", "", german},
      {"LANG=C.UTF-8", "", german},
      {"VOLMOBLD_LANGUAGE=en", "", english},
      {"VOLMOBLD_LANGUAGE=en LANG=de_DE.UTF-8", "", english},
      {"VOLMOBLD_LANGUAGE=de LANG=en_US.UTF-8", "", german},
      {"VOLMOBLD_LANGUAGE=fr", "", german},
      {"VOLMOBLD_LANGUAGE=", "", german},
      {"LANG=C", "--language=en", english},
      {"LANG=C", "--language en", english},
      {"VOLMOBLD_LANGUAGE=en", "--language=de", german},
      {"LANG=C", "--language=en --language=de", german},
      {"LANG=C", "--language=de --language=fr --language en", english},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.environment) + " " + c.switches);
    EXPECT_EQ(run(PROBE, std::string(c.switches) + " =781 =1063",
                  std::string("env -u LC_ALL -u LC_MESSAGES ") + c.environment),
              0)
        << err;
    EXPECT_EQ(out, std::string(shipped_entries) + c.entries);
  }
}

TEST_F(catalogue_start, a_catalogue_beside_the_program_overrides_english_too) {
  const std::string program = copied(PROBE);
  write_file(dir / "bin" / "volmobld.msg", compiled("781 \"Eigener Titel\"\n"));
  EXPECT_EQ(run(program, "=781", "env VOLMOBLD_LANGUAGE=en"), 0) << err;
  EXPECT_NE(out.find("781=Eigener Titel\n"), std::string::npos) << out;
}

TEST_F(catalogue_start, without_an_archive_only_plain_files_are_found) {
  const std::string program = copied(BARE_PROBE);
  fs::copy_file(SHIPPED_CATALOGUE, dir / "bin" / "volmobld.msg");
  write_file(dir / "bin" / "kelvane.cfg", "plain");
  EXPECT_EQ(run(program, "kelvane.cfg banner.png"), 0) << err;
  EXPECT_EQ(out, std::string(shipped_entries) + "kelvane.cfg: 5 bytes\nbanner.png: none\n");
}

TEST_F(catalogue_start, a_damaged_member_is_never_read_whole) {
  const std::string program = copied(BARE_PROBE);
  write_file(dir / "bin" / "catalogue_probe_bare.dat", payload_with_bad_crc("banner.png"));
  EXPECT_EQ(run(program, "banner.png kelvane.cfg missing.png"), 0) << err;
  EXPECT_EQ(out, std::string(shipped_entries) +
                     "banner.png: none\nkelvane.cfg: 125 bytes\nmissing.png: none\n");
}

TEST_F(catalogue_start, an_empty_payload_file_reads_as_nothing) {
  const std::string program = copied(PROBE);
  write_file(dir / "bin" / "empty.png", "");
  EXPECT_EQ(run(program, "empty.png"), 0) << err;
  EXPECT_EQ(out, std::string(shipped_entries) + "empty.png: none\n");
}

// Without a catalogue nothing can be shown: the program ends with 255 and a
// line, in its own texts' language, that says what is missing and what to do.
TEST_F(catalogue_start, without_a_catalogue_the_program_says_why_and_ends_with_255) {
  const std::string bare = copied(BARE_PROBE);
  const std::string dat = (dir / "bin" / "catalogue_probe_bare.dat").string();
  const struct {
    const char* name;
    std::string dat_bytes; // empty: no ".dat" beside the program
    std::string german;
    std::string english;
  } cases[] = {
      {"no payload", "",
       "volmobld: das Datenarchiv des Programms fehlt: " + bare + " trägt keines, und " + dat +
           " gibt es nicht; das Programm erneut so kopieren, wie es gebaut wurde, oder sein "
           "Datenarchiv als " + dat + " daneben legen\n",
       "volmobld: the program's payload is missing: " + bare + " carries none and there is no " +
           dat + "; copy the program again as it was built, or put its payload beside it as " +
           dat + "\n"},
      {"damaged dat", "PK not a zip",
       "volmobld: das Datenarchiv " + dat + " des Programms ist beschädigt: das mit dem Programm "
           "gebaute an seine Stelle legen, oder es entfernen, um das Datenarchiv hinter " + bare +
           " zu nutzen\n",
       "volmobld: the program's payload " + dat + " is damaged: put the one built with the "
           "program in its place, or remove it to use the payload behind " + bare + "\n"},
      {"catalogue failing its CRC", payload_with_bad_crc("volmobld.msg"),
       "volmobld: das Datenarchiv in " + dat + " enthält keinen intakten Meldungskatalog: das "
           "Programm erneut so kopieren, wie es gebaut wurde\n",
       ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove(dat);
    if (!c.dat_bytes.empty())
      write_file(dat, c.dat_bytes);
    for (const std::string* expected : {&c.german, &c.english}) {
      if (expected->empty())
        continue;
      const bool english = expected == &c.english;
      EXPECT_EQ(run(bare, "", english ? "env VOLMOBLD_LANGUAGE=en" : "env LANG=en_GB.UTF-8"),
                255);
      EXPECT_EQ(err, *expected);
      EXPECT_EQ(out, "");
    }
  }
}

TEST_F(catalogue_start, a_damaged_catalogue_beside_the_program_is_named_and_ends_it_with_255) {
  const std::string program = copied(PROBE);
  const std::string good = file_bytes(SHIPPED_CATALOGUE);
  struct {
    const char* what;
    std::string bytes;
  } cases[] = {
      {"count 1090", good},
      {"count 1092", good},
      {"truncated offset table", good.substr(0, 2000)},
      {"short string area", good.substr(0, good.size() - 3)},
      {"offset outside the string area", good},
      {"text not terminated", good},
  };
  put_le32(&cases[0].bytes, 0, 1090);
  put_le32(&cases[1].bytes, 0, 1092);
  put_le32(&cases[4].bytes, catalogue_header_size + 4 * 785, le32(good, 4) + 2);
  cases[5].bytes[good.size() - 1] = 'x';
  const std::string said = "volmobld: der Meldungskatalog " + (dir / "bin" / "volmobld.msg").string() +
                           " ist nicht lesbar (beschädigt oder für eine andere Programmversion "
                           "gemacht): ihn entfernen oder einen intakten an seine Stelle legen\n";
  for (const auto& c : cases) {
    write_file(dir / "bin" / "volmobld.msg", c.bytes);
    EXPECT_EQ(run(program), 255) << c.what;
    EXPECT_EQ(err, said) << c.what;
    EXPECT_EQ(out, "") << c.what;
  }
}

TEST_F(catalogue_start, a_program_file_outside_every_drive_is_named_and_ends_it_with_255) {
  write_file(dir / "prefix" / "machine.ini",
             "[system]\nfamily = nt\nrestart = record\n\n[drives]\nC = fixed:c\n");
  EXPECT_EQ(run(PROBE), 255);
  // In German, as the catalogue it could not load would have spoken.
  EXPECT_EQ(err, "volmobld: die Programmdatei " + fs::canonical(PROBE).string() +
                     " liegt auf keinem Laufwerk der Maschine: ein Laufwerk, das sie enthält, in "
                     "[drives] in " +
                     (dir / "prefix").string() +
                     "/machine.ini eintragen, zum Beispiel \"Z = fixed:/\"\n");
  EXPECT_EQ(out, "");
}

#ifdef VOLMOBLD_PROGRAM
TEST_F(catalogue_start, the_built_program_carries_the_payload) {
  ASSERT_NE(std::system(("unzip -Z1 '" + std::string(VOLMOBLD_PROGRAM) + "' > '" +
                         (dir / "list.txt").string() + "' 2> /dev/null")
                            .c_str()),
            -1);
  EXPECT_EQ(file_bytes((dir / "list.txt").string()),
            "kelvane.sys\nkelvane.cfg\nmouse.com\nramdisk.exe\nvolmo.exe\nkorvane.png\n"
            "smallico.png\nwelcome.png\nbanner.png\nsplash.run\nicudt18l.dat\nvolmobld.msg\n");
}
#endif

} // namespace
