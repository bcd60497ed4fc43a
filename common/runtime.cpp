/*
 * Holds the fixed table of programs and builds the shared runtime from it: the program id picks a
 * row, whose lengths then size the setup record and the entry buffer.
 */
#include "common/runtime.h"

#include "platform/system_random.h"

namespace qx {

const ProgramInfo& program_info(ProgramId id) {
  // The enum value is the index, so the rows must stay in the order of ProgramId.
  static const ProgramInfo kInfo[] = {
      {ProgramId::kMenu, "QXMAIN3", kSetupLengthCommon, 54, "the master menu program"},
      {ProgramId::kCatalog, "QXSECUR3", kSetupLengthCatalog, 36, "the catalog program"},
      {ProgramId::kTrade, "QXTRADE3", kSetupLengthCommon, 64, "the transaction program"},
      {ProgramId::kQuotes, "QXPRICE3", kSetupLengthQuotes, 80, "the quote program"},
      {ProgramId::kWorth, "QXWORTH3", kSetupLengthCommon, 80, "the market value report program"},
      {ProgramId::kGains, "QXGAINS3", kSetupLengthCommon, 80, "the gain/loss report program"},
      {ProgramId::kStartup, "QX3", kSetupLengthCommon, 80, "the startup program"},
  };
  return kInfo[static_cast<int>(id)];
}

// Members are built in declaration order, so info_ and console_ must stay declared ahead of setup_
// and input_, which use them.
Runtime::Runtime(Platform& platform, ProgramId id)
    : platform_(platform),
      info_(program_info(id)),
      console_(platform.video, platform.terminal),
      setup_(info_.setup_length),
      input_(console_, info_.entry_buffer_length,
             id == ProgramId::kTrade ? InputBlock::kBlockMessagePeriod : InputBlock::kBlockMessage),
      today_(qx::today(platform.clock)) {}

int16_t Runtime::random_nonzero16() {
  uint16_t v = 0;
  while (v == 0) v = system_random16();
  // Values above 32767 come out negative: 40000 gives -25536.
  return static_cast<int16_t>(v);
}

}  // namespace qx
