#pragma once
// The program-wide state every program is built on: the platform services,
// the console and the setup record, plus who the running program is.
#include <cstdint>
#include <string>
#include <string_view>

#include <optional>

#include "common/abend.h"
#include "common/console.h"
#include "common/dates.h"
#include "common/input_block.h"
#include "datafiles/setup_record.h"
#include "platform/platform.h"

namespace qx {

// The six programs differ in a few spellings and lengths of the shared routines.
enum class ProgramId { kMenu, kCatalog, kTrade, kQuotes, kWorth, kGains, kStartup };

struct ProgramInfo {
  ProgramId id;
  std::string_view name;    // "QXMAIN3"
  int setup_length;         // 128, 64 or 232
  int entry_buffer_length;  // 54, 36, 64 or 80
  std::string_view role;    // "the master menu program", for --help
};

const ProgramInfo& program_info(ProgramId id);

class Runtime {
 public:
  Runtime(Platform& platform, ProgramId id);

  Platform& platform() { return platform_; }
  const ProgramInfo& info() const { return info_; }
  ProgramId id() const { return info_.id; }
  Console& console() { return console_; }
  SetupRecord& setup() { return setup_; }
  // The program's input block and its entry buffer.
  InputBlock& input() { return input_; }
  // Today's date serial, taken from the clock once at start-up.
  DateSerial today() const { return today_; }
  FileSystem& files() { return platform_.files; }
  const Clock& clock() const { return platform_.clock; }

  // A random non-zero 16-bit value (stamps and disk identities), from the
  // system's random source.
  static int16_t random_nonzero16();

  // The hand-over letter received by the setup check.
  char received_letter = '@';
  // How the run ended, for the top level and the test harness.
  std::string started_program;
  std::optional<AbnormalEnd> abnormal_end;

 private:
  Platform& platform_;
  const ProgramInfo& info_;
  Console console_;
  SetupRecord setup_;
  InputBlock input_;
  DateSerial today_;
};

}  // namespace qx
