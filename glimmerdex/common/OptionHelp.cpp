#include "glimmerdex/common/OptionHelp.h"

#include <CLI/CLI.hpp>

#include <memory>
#include <sstream>
#include <string>

namespace {
// The parser's own layout pads a name to the description column, which
// leaves a single blank after a name one shorter than the column: one blank
// more sends such a name's description to the next line.
class CManualPageFormatter : public CLI::Formatter {
 public:
  std::string make_option_opts(const CLI::Option* option) const override {
    return CLI::Formatter::make_option_opts(option) + " ";
  }
  std::string make_subcommand(const CLI::App* sub) const override {
    std::stringstream out;
    CLI::detail::format_help(out, sub->get_display_name(true) + " ", sub->get_description(), column_width_);
    return out.str();
  }
};
}  // namespace

void UseManualPageHelp(CLI::App& app) { app.formatter(std::make_shared<CManualPageFormatter>()); }
