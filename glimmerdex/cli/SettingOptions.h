// The command-line options of a settings record, made from its schema: one
// per row and pair that names an option, each shown with its value's name,
// its range and its default, and checked against the row's range or
// choices. Only the options given change the record.
#pragma once

#include <CLI/CLI.hpp>

#include <deque>
#include <string>

#include "glimmerdex/engine/SettingsSchema.h"

template <class Record>
class CSettingOptions {
 public:
  // Adds the options to command; the defaults the help shows are those of
  // a fresh record. The object must stay where it is while command parses.
  CSettingOptions(CLI::App* command, const SettingsSchema<Record>& schema);
  CSettingOptions(const CSettingOptions&) = delete;
  CSettingOptions& operator=(const CSettingOptions&) = delete;

  // Writes the options given into record; false, after saying why, when a
  // text or path cannot be held in Shift-JIS.
  bool Apply(Record& record) const;
  // Whether option ("--ratio") was given.
  bool Given(const std::string& option) const;

 private:
  struct RowOption {
    const SettingRow<Record>* row;
    CLI::Option* option = nullptr;
    std::string text;
    long long number = 0;
    bool flag = false;
  };
  struct PairOption {
    const SettingPair<Record>* pair;
    CLI::Option* option = nullptr;
    std::string text;
  };

  void AddRow(CLI::App* command, const SettingRow<Record>& row, const Record& defaults);
  void AddPair(CLI::App* command, const SettingPair<Record>& pair, const SettingsSchema<Record>& schema,
               const Record& defaults);

  // Deques, so that the values the parser writes into stay in place.
  std::deque<RowOption> m_rows;
  std::deque<PairOption> m_pairs;
  const SettingsSchema<Record>& m_schema;
};
