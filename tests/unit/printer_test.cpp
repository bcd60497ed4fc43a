// The printer device: bytes reach the file or the spooler unchanged, and a
// spooler that cannot start, dies or fails is a printer fault.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>

#include "platform/printer.h"
#include "tests/support/screen_harness.h"

namespace qx {
namespace {

using test::TempDir;
using test::read_host_file_or_empty;
using test::write_host_file;

// A page as the report channel sends it: CR LF line ends, form feeds, and
// code page 437 bytes.
const std::string kPage = std::string("  MARKET VALUE\r\n\xC4\xC4\xC4 12.50\r\n\f", 25);

std::string script(const TempDir& tmp, const std::string& name, const std::string& body) {
  const std::string path = tmp / name;
  write_host_file(path, "#!/bin/sh\n" + body + "\n");
  EXPECT_EQ(::chmod(path.c_str(), 0755), 0);
  return path;
}

TEST(FilePrinter, AppendsTheBytesExactly) {
  TempDir tmp;
  write_host_file(tmp / "printer.out", "earlier\r\n");
  auto p = make_printer({PrinterSetting::Kind::kFile, tmp / "printer.out"});
  ASSERT_EQ(p->open(), DosError::kNone);
  ASSERT_EQ(p->write(kPage), DosError::kNone);
  ASSERT_EQ(p->write("\f"), DosError::kNone);
  ASSERT_EQ(p->close(), DosError::kNone);
  ASSERT_EQ(p->open(), DosError::kNone);
  ASSERT_EQ(p->write("again"), DosError::kNone);
  ASSERT_EQ(p->close(), DosError::kNone);
  EXPECT_EQ(read_host_file_or_empty(tmp / "printer.out"), "earlier\r\n" + kPage + "\fagain");
}

TEST(FilePrinter, AnUnwritablePlaceIsAPrinterFault) {
  TempDir tmp;
  auto p = make_printer({PrinterSetting::Kind::kFile, tmp / "nodir/printer.out"});
  EXPECT_EQ(p->open(), DosError::kPrinterFault);
  EXPECT_EQ(p->write("x"), DosError::kPrinterFault);
}

TEST(SpoolerPrinter, TheSpoolerReceivesTheBytesOnItsInput) {
  TempDir tmp;
  const std::string spool = script(tmp, "spool", "cat > \"$1\"");
  // The words of the command are its arguments; nothing goes through a shell.
  auto p = make_printer({PrinterSetting::Kind::kSpooler, spool + "  " + (tmp / "job;x")});
  ASSERT_EQ(p->open(), DosError::kNone);
  ASSERT_EQ(p->write(kPage), DosError::kNone);
  ASSERT_EQ(p->write(kPage), DosError::kNone);
  ASSERT_EQ(p->close(), DosError::kNone);
  EXPECT_EQ(read_host_file_or_empty(tmp / "job;x"), kPage + kPage);
}

TEST(SpoolerPrinter, AMissingSpoolerFailsAtOpen) {
  TempDir tmp;
  auto p = make_printer({PrinterSetting::Kind::kSpooler, tmp / "no-such-spooler"});
  EXPECT_EQ(p->open(), DosError::kPrinterFault);
  EXPECT_EQ(p->write(kPage), DosError::kPrinterFault);
  EXPECT_EQ(p->close(), DosError::kNone);  // nothing was open
}

TEST(SpoolerPrinter, ASpoolerThatFailsIsAFaultAtClose) {
  TempDir tmp;
  auto p = make_printer(
      {PrinterSetting::Kind::kSpooler, script(tmp, "refuse", "cat > /dev/null; exit 1")});
  ASSERT_EQ(p->open(), DosError::kNone);
  ASSERT_EQ(p->write(kPage), DosError::kNone);
  EXPECT_EQ(p->close(), DosError::kPrinterFault);
}

TEST(SpoolerPrinter, ASpoolerThatDiesIsAFaultNotTheEndOfTheProgram) {
  TempDir tmp;
  auto p = make_printer({PrinterSetting::Kind::kSpooler, script(tmp, "die", "exit 0")});
  ASSERT_EQ(p->open(), DosError::kNone);
  // More than a pipe holds: the write must meet the closed pipe.
  const std::string big(1 << 20, 'x');
  EXPECT_EQ(p->write(big), DosError::kPrinterFault);
  EXPECT_EQ(p->close(), DosError::kPrinterFault);
  // The device can be opened again for the next printout.
  ASSERT_EQ(p->open(), DosError::kNone);
  EXPECT_EQ(p->close(), DosError::kNone);
}

}  // namespace
}  // namespace qx
