/*
 * Checks how configuration text becomes drive mappings and printer settings. Some tests hand text
 * and a program directory straight to parse_settings, while two go through load_settings with a
 * temporary directory, one without a file and one with. Entries that are malformed or out of range
 * are dropped, so the default or an earlier value stays. One test changes HOME for the whole
 * process and puts it back at its end.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <string>

#include "platform/settings.h"
#include "tests/support/screen_harness.h"

namespace qx {
namespace {

using Kind = PrinterSetting::Kind;

TEST(Settings, DefaultsWithoutAFile) {
  test::TempDir tmp;
  const PlatformSettings s = load_settings(tmp.path());
  EXPECT_EQ(s.drives.program_dir, tmp.path());
  EXPECT_EQ(s.drives.current_root, "/");
  EXPECT_TRUE(s.drives.drives.empty());
  EXPECT_EQ(s.printer.kind, Kind::kSpooler);
  EXPECT_EQ(s.printer.target, "lp");
}

TEST(Settings, DriveLettersMapToHostDirectories) {
  // Keys are trimmed and accepted in lower case, so "  b = data/b  " before a carriage return
  // gives B the path /opt/qx/data/b. A digit, a two-letter key, an empty path or a line without an
  // equals sign adds no drive, and the last line counts without a newline.
  const PlatformSettings s = parse_settings(
      "# data diskettes\r\n"
      "A=/media/floppy\r\n"
      "  b = data/b  \r\n"  // relative to the program directory
      "C=/elsewhere\n"      // C: is always the host file system
      "1=/x\n"
      "D=\n"
      "AB=/y\n"
      "no equals sign\n"
      "COLOR=blue\n"
      "E=/e",
      "/opt/qx");
  EXPECT_EQ(s.drives.drives,
            (std::map<char, std::string>{{'A', "/media/floppy"}, {'B', "/opt/qx/data/b"},
                                         {'E', "/e"}}));
  EXPECT_EQ(s.drives.program_dir, "/opt/qx");
}

TEST(Settings, PrinterChoices) {
  struct Case {
    const char* text;
    Kind kind;
    const char* target;
  } cases[] = {
      {"PRINTER=spool", Kind::kSpooler, "lp"},
      {"printer=spool:lpr -P office", Kind::kSpooler, "lpr -P office"},
      {"PRINTER=spool:", Kind::kSpooler, "lp"},
      {"PRINTER=file:/tmp/print.out", Kind::kFile, "/tmp/print.out"},
      {"PRINTER=file:out/print.txt", Kind::kFile, "/opt/qx/out/print.txt"},
      {"PRINTER=file:/a\nPRINTER=bogus", Kind::kFile, "/a"},  // unknown value changes nothing
      {"PRINTER=file:", Kind::kSpooler, "lp"},
  };
  for (const Case& c : cases) {
    // Parsing starts from the defaults for each case, so a bare "file:" ends at the spooler with
    // "lp".
    const PlatformSettings s = parse_settings(c.text, "/opt/qx");
    EXPECT_EQ(s.printer.kind, c.kind) << c.text;
    EXPECT_EQ(s.printer.target, c.target) << c.text;
  }
}

TEST(Settings, PathsFromTheHomeDirectory) {
  const char* old = std::getenv("HOME");
  // The copy is needed because the setenv below may invalidate the pointer that getenv returned.
  const std::string saved = old ? old : "";
  ::setenv("HOME", "/home/me", 1);
  const PlatformSettings s =
      parse_settings("B=~/portfolio\nA=~\nD=~x/data\nPRINTER=pdf:~/printouts", "/opt/qx");
  // The tilde stands for the home directory only when alone or before a slash; "~x/data" is an
  // ordinary relative path.
  EXPECT_EQ(s.drives.drives, (std::map<char, std::string>{{'A', "/home/me"},
                                                          {'B', "/home/me/portfolio"},
                                                          {'D', "/opt/qx/~x/data"}}));
  EXPECT_EQ(s.printer.kind, Kind::kPdf);
  EXPECT_EQ(s.printer.target, "/home/me/printouts");
  ::unsetenv("HOME");  // without a home, "~" is an ordinary name
  EXPECT_EQ(parse_settings("B=~/p", "/opt/qx").drives.drives.at('B'), "/opt/qx/~/p");
  if (old) ::setenv("HOME", saved.c_str(), 1);
}

TEST(Settings, PrinterTimeoutInWholeSeconds) {
  using std::chrono::seconds;
  struct Case {
    const char* text;
    seconds limit;
  } cases[] = {
      {"", seconds(10)},
      {"PRINTER_TIMEOUT=30", seconds(30)},
      // Whichever order: the printer line does not reset it.
      {"printer_timeout = 1\nPRINTER=file:/a", seconds(1)},
      {"PRINTER_TIMEOUT=3600", seconds(3600)},
      {"PRINTER_TIMEOUT=3601", seconds(10)},
      {"PRINTER_TIMEOUT=0", seconds(10)},
      {"PRINTER_TIMEOUT=-5", seconds(10)},
      {"PRINTER_TIMEOUT=2.5", seconds(10)},
      {"PRINTER_TIMEOUT=", seconds(10)},
  };
  // Whole numbers from 1 to 3600 are accepted; 0, 3601, -5, 2.5 and an empty value leave 10
  // seconds.
  for (const Case& c : cases)
    EXPECT_EQ(parse_settings(c.text, "/opt/qx").printer.stall_limit, c.limit) << c.text;
}

TEST(Settings, TheFileIsFoundInTheProgramDirectoryInAnyCase) {
  test::TempDir tmp;
  test::write_host_file(tmp / "qx3.cfg", "B=disk_b\nPRINTER=file:printout\n");
  const PlatformSettings s = load_settings(tmp.path());
  EXPECT_EQ(s.drives.drives.at('B'), tmp / "disk_b");
  EXPECT_EQ(s.printer.kind, Kind::kFile);
  EXPECT_EQ(s.printer.target, tmp / "printout");
}

}  // namespace
}  // namespace qx
