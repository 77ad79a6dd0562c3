// The schema of the settings records: one row per setting of the catalog
// record and of the two batch records, saying where the setting is kept in
// a style file, how the command line gives it, which values it takes, and
// whether it changes the thumbnails. The style file's reading, writing and
// checks, the command line's options, help and completion, the wizard's
// and dialogs' checks and the fingerprint --update compares are all made
// from these rows.
//
// A new setting is a member of its record and one row here (in the order
// its style file writes it); then its consumer reads the member and its
// control edits it. Nothing else names it.
#pragma once

#include <stdexcept>
#include <string>
#include <variant>
#include <vector>

#include "platform/base/CString.h"

struct CatalogSettings;
struct ReduceSettings;
struct ConvertSettings;

// What a setting's value is, and so how the command line takes it.
enum class SettingKind {
  Number,  // a whole number from min to max
  Choice,  // a code from min to max, spelled by its choices
  Flag,    // 0 or 1: --name and --no-name
  Text,    // a Shift-JIS text
  Path,    // a file or folder name
};

// How a setting reaches the thumbnails a catalog makes, and so the
// fingerprint that tells --update whether a thumbnail may be kept.
enum class ThumbnailEffect {
  None,
  // Through the thumbnail maker's own settings (the zoom, the format, the
  // quality, the orientation), which the fingerprint always holds.
  MakerSetting,
  // Through another consumer: the fingerprint names it (" name:value")
  // whenever it is not at its default, so that the thumbnails of a catalog
  // made before the setting existed are still kept.
  Recorded,
};

template <class Record>
struct SettingRow {
  using Member = std::variant<CString Record::*, int Record::*, unsigned int Record::*>;

  const char* name;  // the member's name, as the fingerprint writes it
  Member member;
  SettingKind kind;
  long long min = 0;  // numbers, choices and flags
  long long max = 0;
  // Choice: the command-line spelling of each code from min on; "a|b" gives
  // one code two spellings, of which the first is shown as the default.
  std::vector<const char*> choices = {};
  // The style file: the section and the key (Shift-JIS bytes, so that they
  // do not depend on the compiler's execution character set); none when
  // the setting is not saved.
  const char* section = nullptr;
  const char* key = nullptr;
  // Written only when not at its default: a key added to the format later,
  // so that a file of the earlier settings stays as it was (a reader
  // without the key keeps the default).
  bool writtenOnlyWhenChanged = false;
  // The command line: "--name" or "-x,--name"; none when it has no option.
  const char* option = nullptr;
  const char* valueName = nullptr;  // "N", "DIR"; choices are shown as such
  // English, marked TrLater: the help shows it translated.
  const char* help = nullptr;
  // Said as the default instead of the default's value (a default that
  // depends on the user, or needs a word of explanation). English, marked
  // TrLater like the help.
  const char* defaultWords = nullptr;
  ThumbnailEffect thumbnails = ThumbnailEffect::None;
};

// One command-line option that sets two numbers of the record ("WxH",
// "N/D") and a mode member; each number is checked against its own row.
template <class Record>
struct SettingPair {
  const char* option;
  const char* valueName;  // "WxH"
  char separator;
  typename SettingRow<Record>::Member first;
  typename SettingRow<Record>::Member second;
  int Record::*mode = nullptr;  // set to modeValue when the option is given
  int modeValue = 0;
  const char* help = nullptr;
};

template <class Record>
struct SettingsSchema {
  std::vector<SettingRow<Record>> rows;
  std::vector<SettingPair<Record>> pairs;

  // The row of member; throws std::out_of_range for a member without one.
  const SettingRow<Record>& RowOf(const typename SettingRow<Record>::Member& member) const {
    for (const SettingRow<Record>& row : rows) {
      if (row.member == member) return row;
    }
    throw std::out_of_range(std::string("no settings row for this member"));
  }
};

const SettingsSchema<CatalogSettings>& CatalogSettingsSchema();
const SettingsSchema<ReduceSettings>& ReduceSettingsSchema();
const SettingsSchema<ConvertSettings>& ConvertSettingsSchema();

// The schema of a record, chosen by its type.
inline const SettingsSchema<CatalogSettings>& SchemaOf(const CatalogSettings&) { return CatalogSettingsSchema(); }
inline const SettingsSchema<ReduceSettings>& SchemaOf(const ReduceSettings&) { return ReduceSettingsSchema(); }
inline const SettingsSchema<ConvertSettings>& SchemaOf(const ConvertSettings&) { return ConvertSettingsSchema(); }

// A numeric member's value, widened; 0 for a text member.
template <class Record>
long long NumberOf(const Record& record, const typename SettingRow<Record>::Member& member) {
  if (auto* m = std::get_if<int Record::*>(&member)) return record.**m;
  if (auto* m = std::get_if<unsigned int Record::*>(&member)) return record.**m;
  return 0;
}

// Sets a numeric member; the value is within the member's type (the rows'
// ranges are).
template <class Record>
void SetNumber(Record& record, const typename SettingRow<Record>::Member& member, long long value) {
  if (auto* m = std::get_if<int Record::*>(&member)) record.**m = static_cast<int>(value);
  if (auto* m = std::get_if<unsigned int Record::*>(&member)) record.**m = static_cast<unsigned int>(value);
}

// "1-999" for a number or a code.
template <class Record>
std::string RangeText(const SettingRow<Record>& row) {
  return std::to_string(row.min) + "-" + std::to_string(row.max);
}

// The fingerprint's part for the settings the thumbnail maker does not
// hold itself: " name:value" for each numeric row marked Recorded that is
// not at its default. Empty while every such setting is at its default.
template <class Record>
std::string RecordedThumbnailSettings(const SettingsSchema<Record>& schema, const Record& settings) {
  const Record defaults;
  std::string recorded;
  for (const SettingRow<Record>& row : schema.rows) {
    if (row.thumbnails != ThumbnailEffect::Recorded) continue;
    const long long value = NumberOf(settings, row.member);
    if (value != NumberOf(defaults, row.member)) recorded += std::string(" ") + row.name + ":" + std::to_string(value);
  }
  return recorded;
}
std::string RecordedThumbnailSettings(const CatalogSettings& settings);
