/*
 * Checks the setup record as raw bytes and through its accessors. Positions given to at, set and
 * set_field count from 1, while offsets into bytes() count from 0, so position 16 is bytes()[15].
 * The data directory ends at position 56, and the character at position 16 holds its start
 * position as a character code.
 */
#include <gtest/gtest.h>

#include "datafiles/setup_record.h"

namespace qx {
namespace {

TEST(SetupRecord, StoresADirectoryRightAlignedAtPosition56) {
  SetupRecord r(128);
  // Filled with z so that bytes the store leaves alone can be told from those it blanks.
  r.assign(std::string(128, 'z'));
  r.store_data_directory("B:\\DATA\\");
  EXPECT_EQ(r.at(16), '1');  // 57 - 8
  EXPECT_EQ(r.bytes().substr(32, 16), std::string(16, ' '));
  EXPECT_EQ(r.bytes().substr(48, 8), "B:\\DATA\\");
  // Storing a directory also clears the active and the tagged portfolios.
  EXPECT_EQ(r.bytes().substr(56, 48), std::string(48, ' '));
  EXPECT_EQ(r.bytes().substr(104), std::string(24, 'z'));
  EXPECT_EQ(r.data_directory(), "B:\\DATA\\");
  EXPECT_EQ(r.data_prefix(), "B:\\DATA\\");
  EXPECT_EQ(r.data_drive(), 'B');
}

TEST(SetupRecord, DefaultDirectoryIsStartCharacter57AndBlanks) {
  SetupRecord r(128);
  r.store_data_directory("");
  // The length is 0, so the start is 57 - 0 = 57, the code of '9'.
  EXPECT_EQ(r.at(16), '9');
  EXPECT_EQ(r.bytes().substr(32, 24), std::string(24, ' '));
  EXPECT_TRUE(r.data_dir_default());
  EXPECT_TRUE(r.data_dir_usable());
  EXPECT_EQ(r.data_prefix(), "");
}

// A start from 33 to 56 needs a letter or a backslash as first character; 57 means the default
// directory and needs none. 32 and 58 lie just outside the range.
TEST(SetupRecord, UsabilityOfTheStoredDirectory) {
  struct Case {
    int start;
    char first;
    bool usable;
  } cases[] = {{57, ' ', true}, {49, 'B', true}, {32, 'B', false}, {58, ' ', false},
               {49, '\\', true}, {49, '1', false}, {49, '@', false}, {33, 'A', true}};
  for (const Case& c : cases) {
    SetupRecord r(128);
    r.set(16, static_cast<char>(c.start));
    // Written only when the start lies inside the directory field, since position 57 already
    // belongs to the active portfolio.
    if (c.start >= 33 && c.start < 57) r.set(c.start, c.first);
    EXPECT_EQ(r.data_dir_usable(), c.usable) << c.start << " " << c.first;
  }
}

TEST(SetupRecord, OneCharacterDirectoryCountsAsDefaultExceptForTheTransactionProgram) {
  SetupRecord r(128);
  r.store_data_directory("\\");
  EXPECT_EQ(r.at(16), '8');
  EXPECT_EQ(r.data_prefix(), "");
  EXPECT_EQ(r.data_prefix(true), "\\");
}

TEST(SetupRecord, Validation) {
  SetupRecord r(128);
  r.set_field(1, 4, "QXS3");
  // Valid handover characters run from @ to Z; ? and [ are their direct neighbours.
  for (char c : std::string("@AIZ")) {
    r.set_handover(c);
    EXPECT_TRUE(r.valid()) << c;
  }
  for (char c : std::string("a?[ ")) {
    r.set_handover(c);
    EXPECT_FALSE(r.valid()) << c;
  }
  // A good handover again, so the wrong marker alone must make the record invalid.
  r.set_handover('M');
  r.set_field(1, 4, "QXS2");
  EXPECT_FALSE(r.valid());
}

TEST(SetupRecord, FieldsAtTheirPositions) {
  SetupRecord r(128);
  r.set_type_mask(129);
  // Numbers are stored low byte first: 129 is 81 00, and -2 is FE FF.
  EXPECT_EQ(r.bytes()[28], '\x81');
  EXPECT_EQ(r.bytes()[29], '\0');
  r.set_catalog_stamp_copy(-2);
  EXPECT_EQ(r.bytes().substr(30, 2), "\xFE\xFF");
  r.set_active_portfolio("GROWTH");
  EXPECT_EQ(r.bytes().substr(56, 8), "GROWTH  ");
  EXPECT_EQ(r.active_portfolio(), "GROWTH");
  r.set_tagged(5, "LAST");
  // Names take eight bytes each from offset 56, so the fifth tagged one is at 56 + 5 * 8 = 96.
  EXPECT_EQ(r.bytes().substr(96, 8), "LAST    ");
  for (char c : std::string(" A")) {
    r.set_scheme_digit(c);
    EXPECT_EQ(r.scheme(), 0);
  }
  r.set_scheme_digit('7');
  EXPECT_EQ(r.scheme(), 7);
}

TEST(SetupRecord, ShortReadIsPaddedWithNuls) {
  SetupRecord r(232);
  r.assign(std::string(128, 'x'));
  EXPECT_EQ(r.at(128), 'x');
  EXPECT_EQ(r.at(129), '\0');
  EXPECT_EQ(r.length(), 232);
}

TEST(SetupRecord, InitialRecordOfTheStartupProgram) {
  const std::string b = make_initial_setup('2').bytes();
  ASSERT_EQ(b.size(), 128u);
  EXPECT_EQ(b.substr(0, 4), "QXS3");
  EXPECT_EQ(b[14], 'I');
  // The same '9' that an empty data directory stores.
  EXPECT_EQ(b[15], '9');
  EXPECT_EQ(b[18], '2');
  EXPECT_EQ(b.substr(20, 2), "M-");
  EXPECT_EQ(b.substr(28, 2), "\xFF\x1F");
  EXPECT_EQ(b.substr(32, 96), std::string(96, ' '));
}

}  // namespace
}  // namespace qx
