// The settings schema's rows hold together: each default is within its
// row's range, each choice list spells every code of its range, each style
// key is one row's; and the fingerprint names the recorded settings only
// when they leave their defaults.
#include "glimmerdex/engine/SettingsSchema.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "glimmerdex/engine/BatchSettings.h"
#include "glimmerdex/engine/CatalogSettings.h"

namespace {
// Works for any settings record whose schema has rows and pairs. The checks are EXPECTs, so one
// bad row does not hide those after it, and the trace names the row that failed.
template <class Record>
void ExpectRowsHoldTogether(const SettingsSchema<Record>& schema) {
  const Record defaults;
  std::set<std::string> keys;
  std::set<std::string> options;
  for (const SettingRow<Record>& row : schema.rows) {
    SCOPED_TRACE(row.name);
    // The kind and the type of the member pointer must agree: Text and Path rows point at a
    // CString, all other kinds at a number that NumberOf can read.
    const bool numeric = row.kind != SettingKind::Text && row.kind != SettingKind::Path;
    EXPECT_EQ(numeric, !std::holds_alternative<CString Record::*>(row.member));
    if (numeric) {
      EXPECT_LE(row.min, NumberOf(defaults, row.member));
      EXPECT_GE(row.max, NumberOf(defaults, row.member));
    }
    if (row.kind == SettingKind::Flag) EXPECT_TRUE(row.min == 0 && row.max == 1);
    // Codes run without gaps from min to max, so a range of 0 to 2 needs exactly three choices.
    if (row.kind == SettingKind::Choice) EXPECT_EQ(static_cast<long long>(row.choices.size()), row.max - row.min + 1);
    // The section is part of the key because one key may stand in two sections, as 位置 does in
    // [Pager] and [TABLE]. Rows without a section are left out.
    if (row.section) EXPECT_TRUE(keys.insert(std::string(row.section) + "/" + row.key).second);
    if (row.option) {
      EXPECT_TRUE(options.insert(row.option).second);
      EXPECT_NE(row.help, nullptr);
    }
  }
  // Both halves of a pair must name rows of this schema, and its option shares one set with the
  // rows' options, so no two may be equal.
  for (const SettingPair<Record>& pair : schema.pairs) {
    EXPECT_NO_THROW(schema.RowOf(pair.first)) << pair.option;
    EXPECT_NO_THROW(schema.RowOf(pair.second)) << pair.option;
    EXPECT_TRUE(options.insert(pair.option).second) << pair.option;
  }
}

TEST(SettingsSchemaTest, RowsHoldTogether) {
  ExpectRowsHoldTogether(CatalogSettingsSchema());
  ExpectRowsHoldTogether(ReduceSettingsSchema());
  ExpectRowsHoldTogether(ConvertSettingsSchema());
}

// The default of profile is 1, so that leaving the default can mean becoming zero.
struct ToyRecord {
  int profile = 1;
  int other = 0;
  unsigned int wide = 7;
  CString text;
};

TEST(SettingsSchemaTest, RecordedSettingsEnterTheFingerprintOnlyAwayFromTheirDefaults) {
  SettingsSchema<ToyRecord> schema;
  schema.rows = {
      {.name = "profile", .member = &ToyRecord::profile, .kind = SettingKind::Flag, .min = 0, .max = 1,
       .thumbnails = ThumbnailEffect::Recorded},
      {.name = "other", .member = &ToyRecord::other, .kind = SettingKind::Flag, .min = 0, .max = 1},
      {.name = "wide", .member = &ToyRecord::wide, .kind = SettingKind::Number, .min = 0, .max = 99,
       .thumbnails = ThumbnailEffect::Recorded},
      {.name = "text", .member = &ToyRecord::text, .kind = SettingKind::Text},
  };
  ToyRecord record;
  EXPECT_EQ(RecordedThumbnailSettings(schema, record), "");
  // These two leave their defaults but are not marked Recorded, so the text stays empty.
  record.other = 1;
  record.text = "x";
  EXPECT_EQ(RecordedThumbnailSettings(schema, record), "");
  record.profile = 0;
  EXPECT_EQ(RecordedThumbnailSettings(schema, record), " profile:0");
  record.wide = 42;
  // Entries follow the order of the rows, each with a space before it.
  EXPECT_EQ(RecordedThumbnailSettings(schema, record), " profile:0 wide:42");
  // The catalog has no such setting yet: its fingerprint is the maker's.
  EXPECT_EQ(RecordedThumbnailSettings(CatalogSettings()), "");
}
}  // namespace
