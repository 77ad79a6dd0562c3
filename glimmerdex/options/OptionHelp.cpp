#include "glimmerdex/options/OptionHelp.h"

#include <CLI/CLI.hpp>

#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "glimmerdex/locale/Translation.h"

namespace {
// The bytes of utf8 beyond the columns a terminal gives it: a character of
// two to four bytes takes one column, or two when it is a wide one (kana,
// CJK, full-width forms).
size_t BytesBeyondColumns(const std::string& utf8) {
  size_t extra = 0;
  for (size_t i = 0; i < utf8.size(); ++i) {
    const auto byte = static_cast<unsigned char>(utf8[i]);
    if ((byte & 0xC0) == 0x80) {
      ++extra;  // a continuation byte
    } else if (byte >= 0xE3 && byte <= 0xEF) {
      --extra;  // U+3000 to U+FFFF, wide but for a few signs
    }
  }
  return extra;
}

// The parser's own layout pads a name to the description column, which
// leaves a single blank after a name one shorter than the column: one blank
// more sends such a name's description to the next line.
//
// An option shows the name of its value ("N", "DIR", "bmp|png|jpeg"), set
// as its option text, never the parser's type and checks; a flag shows its
// names alone, without the parser's "{false}" after a negated name.
//
// The parser's own words (the headings, "Usage", "REQUIRED") are
// translated like the program's texts.
class CManualPageFormatter : public CLI::Formatter {
 public:
  CManualPageFormatter() {
    label("Usage", Tr("Usage"));
    label("OPTIONS", Tr("OPTIONS"));
    label("SUBCOMMAND", Tr("SUBCOMMAND"));
    label("Positionals", Tr("Positionals"));
    label("REQUIRED", Tr("REQUIRED"));
  }
  // The parser pads the name to the description column by its bytes; a
  // translated word in it ("REQUIRED") takes fewer columns than bytes.
  std::string make_option(const CLI::Option* option, bool positional) const override {
    const std::string name = make_option_name(option, positional) + make_option_opts(option);
    std::stringstream out;
    CLI::detail::format_help(out, name, make_option_desc(option), column_width_ + BytesBeyondColumns(name));
    return out.str();
  }
  // The parser's name of the group of options given none.
  std::string make_group(std::string group, bool positional, std::vector<const CLI::Option*> options) const override {
    static constexpr const char* kOptions = TrLater("Options");
    return CLI::Formatter::make_group(group == kOptions ? std::string(Tr(kOptions)) : group, positional, options);
  }
  std::string make_option_name(const CLI::Option* option, bool positional) const override {
    std::string name = CLI::Formatter::make_option_name(option, positional);
    for (size_t open = name.find('{'); open != std::string::npos; open = name.find('{', open)) {
      const size_t close = name.find('}', open);
      if (close == std::string::npos) break;
      name.erase(open, close - open + 1);
    }
    return name;
  }
  std::string make_option_opts(const CLI::Option* option) const override {
    std::string opts;
    if (option->get_type_size() != 0) {
      const std::string type = option->get_type_name();
      const std::string value = option->get_option_text().empty() ? type.substr(0, type.find(':'))
                                                                  : option->get_option_text();
      if (!value.empty() && option->nonpositional()) opts += " " + value;
      if (option->get_expected_max() == CLI::detail::expected_max_vector_size) opts += " ...";
      if (option->get_required()) opts += " " + get_label("REQUIRED");
    }
    return opts + " ";
  }
  std::string make_subcommand(const CLI::App* sub) const override {
    std::stringstream out;
    CLI::detail::format_help(out, sub->get_display_name(true) + " ", sub->get_description(), column_width_);
    return out.str();
  }
};
}  // namespace

void UseManualPageHelp(CLI::App& app) {
  app.formatter(std::make_shared<CManualPageFormatter>());
  // Set anew for its text; the subcommands added later take it over.
  app.set_help_flag("-h,--help", Tr("Print this help message and exit"));
}

void TranslateSubcommandGroup(CLI::App& app) {
  for (CLI::App* sub : app.get_subcommands({})) sub->group(Tr("Subcommands"));
}
