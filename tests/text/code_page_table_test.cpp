// Every code page a Windows machine can have, as the machine's code page of a
// program linked as the real one is: the name as a user writes it in
// machine.ini starts the machine, and a text characteristic of the page
// becomes the bytes glibc's iconv gives for that page and comes back whole.
#include "shell_command.h"
#include "temporary_machine.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct code_page_case {
  const char* name;  // as machine.ini says it
  const char* iconv; // glibc's name of the same Windows table
  const char* text;  // UTF-8
};

// The Euro sign wherever the page has one.
const code_page_case cases[] = {
    {"cp874", "CP874", "ภาษาไทย €"},
    {"windows-874", "CP874", "ภาษาไทย €"},
    {"cp1250", "CP1250", "Łódź €"},
    {"cp1251", "CP1251", "Привет €"},
    {"windows-1251", "CP1251", "Привет €"},
    {"ibm-1251", "CP1251", "Привет"},
    {"cp1252", "CP1252", "Ärger €"},
    {"cp1253", "CP1253", "Ελλάδα €"},
    {"cp1254", "CP1254", "İstanbul ğ €"},
    {"cp1255", "CP1255", "שלום €"},
    {"cp1256", "CP1256", "سلام €"},
    {"cp1257", "CP1257", "Ąžuolas €"},
    {"cp1258", "CP1258", "Đơn €"},
    {"cp437", "CP437", "Grüße ½"},
    {"cp737", "CP737", "Ελλάδα"},
    {"cp775", "CP775", "Ąžuolas"},
    {"cp850", "CP850", "Ärger ß"},
    {"cp852", "CP852", "Łódź"},
    {"cp855", "CP855", "Привет"},
    {"cp857", "CP857", "İstanbul ğ"},
    {"cp858", "CP858", "Ärger €"},
    {"cp860", "CP860", "São João"},
    {"cp861", "CP861", "Þórður"},
    {"cp862", "CP862", "שלום"},
    {"cp863", "CP863", "Québec"},
    {"cp864", "CP864", "٣٤٥ ½"},
    {"cp865", "CP865", "Søren Æ"},
    {"cp866", "CP866", "Привет"},
    {"cp869", "CP869", "Ελλάδα"},
    {"cp932", "CP932", "日本語 ｶﾅ"},
    {"shift_jis", "CP932", "日本語 ｶﾅ"},
    {"cp936", "CP936", "中文 简体"},
    {"gbk", "CP936", "中文 简体"},
    // 똠 is in Windows' Unified Hangul Code only, not in IBM's page 949.
    {"cp949", "CP949", "한국어 똠"},
    {"cp950", "CP950", "中文 繁體 €"},
    {"big5", "CP950", "中文 繁體"},
};

std::string iconv_hex(const code_page_case& c) {
  return output_of("printf %s " + shell_quoted(c.text) + " | iconv -f UTF-8 -t " + c.iconv +
                   " | od -An -tx1 | tr -d ' \\n'");
}

TEST(code_page_table, each_page_starts_its_machine_and_converts_as_windows_does) {
  for (const code_page_case& c : cases) {
    temporary_prefix prefix;
    std::string ini = machine_ini("C = fixed:c\nZ = fixed:/\n");
    ini.replace(ini.find("codepage = utf-8"), 16, std::string("codepage = ") + c.name);
    prefix.put("machine.ini", ini);
    prefix.make_directory("c");
    command_result probe =
        run_command("VOLMOBLD_PREFIX=" + shell_quoted(prefix.path()) + " " +
                    shell_quoted(PROBE_PATH) + " " + shell_quoted(c.text) + " 2>&1");
    EXPECT_EQ(probe.status, 0) << c.name << ": " << probe.output;
    std::string expected = iconv_hex(c);
    ASSERT_FALSE(expected.empty()) << "iconv has no " << c.iconv;
    EXPECT_EQ(probe.output, expected + " kept\n") << c.name << " " << c.text;
  }
}

// Outside the page a character becomes the substitution character and is
// lost; a page the program has no converter for stops the machine at its
// line.
TEST(code_page_table, what_a_page_lacks_is_lost_and_an_unknown_page_refused) {
  temporary_prefix prefix;
  std::string ini = machine_ini("C = fixed:c\nZ = fixed:/\n");
  std::string greek = ini;
  greek.replace(greek.find("codepage = utf-8"), 16, "codepage = cp1253");
  prefix.put("machine.ini", greek);
  prefix.make_directory("c");
  std::string run = "VOLMOBLD_PREFIX=" + shell_quoted(prefix.path()) + " " +
                    shell_quoted(PROBE_PATH) + " " + shell_quoted("Яa") + " 2>&1";
  EXPECT_EQ(output_of(run), "1a61 lost\n");
  // koi8-r is a table ICU knows and the payload does not carry.
  for (const char* name : {"cp-nowhere", "koi8-r"}) {
    std::string unknown = ini;
    unknown.replace(unknown.find("codepage = utf-8"), 16, std::string("codepage = ") + name);
    prefix.put("machine.ini", unknown);
    command_result refused = run_command(run);
    EXPECT_NE(refused.status, 0) << name;
    EXPECT_NE(refused.output.find("machine.ini:3: "), std::string::npos) << refused.output;
    EXPECT_NE(refused.output.find(std::string("'") + name + "'"), std::string::npos)
        << refused.output;
  }
}

} // namespace
