#include "glimmerdex/common/OptionHelp.h"

#include <CLI/CLI.hpp>

#include <memory>
#include <sstream>
#include <string>

namespace {
// The parser's own layout pads a name to the description column, which
// leaves a single blank after a name one shorter than the column: one blank
// more sends such a name's description to the next line.
//
// An option shows the name of its value ("N", "DIR", "bmp|png|jpeg"), set
// as its option text, never the parser's type and checks; a flag shows its
// names alone, without the parser's "{false}" after a negated name.
class CManualPageFormatter : public CLI::Formatter {
 public:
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
      if (option->get_required()) opts += " REQUIRED";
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

void UseManualPageHelp(CLI::App& app) { app.formatter(std::make_shared<CManualPageFormatter>()); }
