/*
 * Makes command-line options out of a settings schema and carries the typed values back into a
 * settings record. The constructor walks the schema and makes slots for its rows and pairs, each
 * holding the CLI11 option and the variable the parser writes into. After parsing, Apply copies
 * the slots whose option was given into the record and skips the rest, while Given only asks
 * whether an option was used. Slots and checks point into the schema, so it must outlive both this
 * object and the parsing.
 */
#include "glimmerdex/cli/SettingOptions.h"

#include <vector>

#include "glimmerdex/cli/CliOptions.h"
#include "glimmerdex/cli/Terminal.h"
#include "glimmerdex/locale/Translation.h"
#include "glimmerdex/engine/BatchSettings.h"
#include "glimmerdex/engine/CatalogSettings.h"

namespace {
// The spellings of each code, "a|b" split.
std::vector<std::string> SpellingsOf(const char* choice) {
  std::vector<std::string> spellings;
  std::string text = choice;
  for (size_t start = 0;;) {
    const size_t bar = text.find('|', start);
    // For the last spelling bar is npos, and substr then runs to the end of the text: "a|b" gives
    // a, then b, and text without a bar gives itself.
    spellings.push_back(text.substr(start, bar - start));
    if (bar == std::string::npos) return spellings;
    start = bar + 1;
  }
}

template <class Record>
std::string ValueNameOf(const SettingRow<Record>& row) {
  if (row.valueName) return row.valueName;
  switch (row.kind) {
    case SettingKind::Choice: {
      std::string name;
      for (const char* choice : row.choices) name += (name.empty() ? "" : "|") + std::string(choice);
      return name;
    }
    case SettingKind::Number: return "N";
    case SettingKind::Path: return "PATH";
    default: return "TEXT";
  }
}

// The row's default as the help says it.
template <class Record>
std::string DefaultOf(const SettingRow<Record>& row, const Record& defaults) {
  if (row.defaultWords) return Tr(row.defaultWords);
  // The variant holds a pointer to a member and get_if gives a pointer to that, so one star reads
  // it and .* applies it to defaults. Text members end here; numbers go on below.
  if (const auto* text = std::get_if<CString Record::*>(&row.member)) return ToTerminal(defaults.**text);
  const long long value = NumberOf(defaults, row.member);
  switch (row.kind) {
    case SettingKind::Flag: return value != 0 ? Tr("on") : Tr("off");
    case SettingKind::Choice:
      // Codes count from row.min: with min 1, a value of 2 is choices[1], shown by its first
      // spelling. A value outside the list is shown as a bare number.
      if (value >= row.min && value - row.min < static_cast<long long>(row.choices.size())) {
        return SpellingsOf(row.choices[static_cast<size_t>(value - row.min)])[0];
      }
      return std::to_string(value);
    default: return std::to_string(value);
  }
}

template <class Record>
std::string HelpOf(const SettingRow<Record>& row, const Record& defaults) {
  const std::string value = DefaultOf(row, defaults);
  // An empty default would read as "(default )", so the help text stands alone.
  if (value.empty()) return Tr(row.help);
  if (row.kind == SettingKind::Number) {
    return TrFormat("%s (%s, default %s)", Tr(row.help), RangeText(row).c_str(), value.c_str());
  }
  return TrFormat("%s (default %s)", Tr(row.help), value.c_str());
}

// At most nine digits keep stoll from overflowing and throwing. A sign, a space or a unit is
// refused, so the value is 0 to 999999999.
bool ParseNumber(const std::string& digits, long long& value) {
  if (digits.empty() || digits.size() > 9 || digits.find_first_not_of("0123456789") != std::string::npos) {
    return false;
  }
  value = std::stoll(digits);
  return true;
}
// "AxB" with each number within its row's range.
template <class Record>
bool ParseSettingPair(const std::string& text, const SettingPair<Record>& pair, const SettingsSchema<Record>& schema,
                      long long& first, long long& second) {
  const size_t at = text.find(pair.separator);
  if (at == std::string::npos) return false;
  const SettingRow<Record>& firstRow = schema.RowOf(pair.first);
  const SettingRow<Record>& secondRow = schema.RowOf(pair.second);
  // first and second may already be written when this returns false, so callers use them only on
  // true.
  return ParseNumber(text.substr(0, at), first) && ParseNumber(text.substr(at + 1), second) &&
         first >= firstRow.min && first <= firstRow.max && second >= secondRow.min && second <= secondRow.max;
}

}  // namespace

template <class Record>
CSettingOptions<Record>::CSettingOptions(CLI::App* command, const SettingsSchema<Record>& schema)
    : m_schema(schema) {
  const Record defaults;
  // Where the results go comes first; the rest in the schema's order.
  for (const SettingRow<Record>& row : schema.rows) {
    if (row.option && row.kind == SettingKind::Path) AddRow(command, row, defaults);
  }
  for (const SettingRow<Record>& row : schema.rows) {
    if (row.option && row.kind != SettingKind::Path) AddRow(command, row, defaults);
    // A pair follows the row of its first number.
    for (const SettingPair<Record>& pair : schema.pairs) {
      // Tested for every row, so a pair is added even when its first number has no option of its
      // own.
      if (pair.first == row.member) AddPair(command, pair, schema, defaults);
    }
  }
}

template <class Record>
void CSettingOptions<Record>::AddRow(CLI::App* command, const SettingRow<Record>& row, const Record& defaults) {
  RowOption& slot = m_rows.emplace_back(RowOption{&row});
  const std::string help = HelpOf(row, defaults);
  switch (row.kind) {
    case SettingKind::Flag: {
      const std::string name = row.option;  // "--name"
      // For "--name" this registers "--name,!--no-name"; the ! makes CLI11 store false for the
      // second form. A flag takes no value, so the case returns before the value's name is set.
      slot.option = command->add_flag(name + ",!--no-" + name.substr(2), slot.flag, help);
      return;
    }
    case SettingKind::Number:
      // The empty description keeps CLI11 from adding its own range text to the help, where HelpOf
      // has already put one.
      slot.option = command->add_option(row.option, slot.number, help)
                        ->check(CLI::Range(row.min, row.max).description(""));
      break;
    case SettingKind::Choice: {
      std::vector<std::string> spellings;
      for (const char* choice : row.choices) {
        for (const std::string& spelling : SpellingsOf(choice)) spellings.push_back(spelling);
      }
      slot.option = command->add_option(row.option, slot.text, help)->check(CLI::IsMember(spellings).description(""));
      break;
    }
    default: slot.option = command->add_option(row.option, slot.text, help); break;
  }
  slot.option->option_text(ValueNameOf(row));
}

template <class Record>
void CSettingOptions<Record>::AddPair(CLI::App* command, const SettingPair<Record>& pair,
                                      const SettingsSchema<Record>& schema, const Record& defaults) {
  PairOption& slot = m_pairs.emplace_back(PairOption{&pair});
  const SettingRow<Record>& firstRow = schema.RowOf(pair.first);
  const std::string range = RangeText(firstRow);
  std::string help = TrFormat("%s, each number %s", Tr(pair.help), range.c_str());
  // The numbers count as a default only when a fresh record is in the mode this pair selects;
  // otherwise the help names none.
  if (defaults.*pair.mode == pair.modeValue) {
    const std::string value =
        std::to_string(NumberOf(defaults, pair.first)) + pair.separator + std::to_string(NumberOf(defaults, pair.second));
    help = TrFormat("%s (default %s), each number %s", Tr(pair.help), value.c_str(), range.c_str());
  }
  const std::string expected = TrFormat("expected %s, each number %s", pair.valueName, range.c_str());
  // The check holds pair and schema by reference until the command has parsed, but copies the
  // message, which is local to this call. The numbers it parses are dropped; Apply parses the text
  // again.
  slot.option = command->add_option(pair.option, slot.text, help)
                    ->check(CLI::Validator(
                        [&pair, &schema, expected](std::string& text) {
                          long long first = 0;
                          long long second = 0;
                          return ParseSettingPair(text, pair, schema, first, second) ? std::string() : expected;
                        },
                        ""));
  slot.option->option_text(pair.valueName);
  // Two pairs of one mode exclude each other.
  for (PairOption& other : m_pairs) {
    if (&other != &slot && other.pair->mode == pair.mode) slot.option->excludes(other.option);
  }
}

template <class Record>
bool CSettingOptions<Record>::Apply(Record& record) const {
  for (const RowOption& slot : m_rows) {
    // The "--no-" form counts as given too, so a flag can be switched off in a record where it was
    // on.
    if (slot.option->count() == 0) continue;
    const SettingRow<Record>& row = *slot.row;
    switch (row.kind) {
      case SettingKind::Flag: SetNumber(record, row.member, slot.flag ? 1 : 0); break;
      case SettingKind::Number: SetNumber(record, row.member, slot.number); break;
      case SettingKind::Choice:
        for (size_t code = 0; code < row.choices.size(); ++code) {
          for (const std::string& spelling : SpellingsOf(row.choices[code])) {
            if (spelling == slot.text) SetNumber(record, row.member, row.min + static_cast<long long>(code));
          }
        }
        break;
      case SettingKind::Text:
        // Returning here leaves the rows already copied in record, so after false it may be partly
        // changed.
        if (!TextFromArgument(slot.text, record.*std::get<CString Record::*>(row.member))) return false;
        break;
      case SettingKind::Path:
        record.*std::get<CString Record::*>(row.member) = PathFromArgument(slot.text);
        break;
    }
  }
  // Pairs come after rows, so a pair's numbers replace those given by its rows' own options, and
  // its mode is set with them.
  for (const PairOption& slot : m_pairs) {
    if (slot.option->count() == 0) continue;
    long long first = 0;
    long long second = 0;
    if (!ParseSettingPair(slot.text, *slot.pair, m_schema, first, second)) continue;  // the check refused it
    record.*slot.pair->mode = slot.pair->modeValue;
    SetNumber(record, slot.pair->first, first);
    SetNumber(record, slot.pair->second, second);
  }
  return true;
}

template <class Record>
bool CSettingOptions<Record>::Given(const std::string& option) const {
  for (const RowOption& slot : m_rows) {
    if (slot.option->check_name(option)) return slot.option->count() > 0;
  }
  for (const PairOption& slot : m_pairs) {
    if (slot.option->check_name(option)) return slot.option->count() > 0;
  }
  return false;
}

// The member templates are defined in this file alone, so each record type used elsewhere needs
// its line here or the link fails.
template class CSettingOptions<CatalogSettings>;
template class CSettingOptions<ReduceSettings>;
template class CSettingOptions<ConvertSettings>;
