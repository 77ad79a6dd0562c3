#include "glimmerdex/options/BashCompletion.h"

#include <CLI/CLI.hpp>

#include <cctype>
#include <sstream>
#include <vector>

namespace {
// What follows an option on the command line.
enum class ValueKind { None, Words, Files, Folders, Other };

struct OptionSpec {
  std::vector<std::string> names;  // with their dashes
  ValueKind kind = ValueKind::None;
  std::string words;  // the choices, blank-separated
};

struct CommandSpec {
  std::string name;  // "" for the command itself
  std::vector<OptionSpec> options;
  bool takesArguments = false;
};

// An option's value is told by the name its help shows (its option text):
// choices read "a|b|c", a folder "DIR", a number or pair of numbers
// "N", "WxH", "N/D", a size "SIZE", a rectangle "L,T,R,B"; anything else is
// a file name or a text. Without that name, by the parser's type, "TYPE" or
// "TYPE:CHECK", where a fixed set of choices reads "{a,b,c}" and a path
// check "FILE" or "DIR".
ValueKind KindOfValueName(const std::string& value, std::string& words) {
  if (value.find('|') != std::string::npos) {
    words = value;
    for (char& c : words) {
      if (c == '|') c = ' ';
    }
    return ValueKind::Words;
  }
  if (value == "DIR") return ValueKind::Folders;
  for (const char* other : {"N", "WxH", "N/D", "SIZE", "L,T,R,B"}) {
    if (value == other) return ValueKind::Other;
  }
  return ValueKind::Files;
}

OptionSpec ReadOption(const CLI::Option& option) {
  OptionSpec spec;
  for (const std::string& name : option.get_snames()) spec.names.push_back("-" + name);
  for (const std::string& name : option.get_lnames()) spec.names.push_back("--" + name);
  if (option.get_expected_max() == 0) return spec;  // a flag
  if (!option.get_option_text().empty()) {
    spec.kind = KindOfValueName(option.get_option_text(), spec.words);
    return spec;
  }

  const std::string type = option.get_type_name();
  const std::string::size_type colon = type.find(':');
  const std::string base = type.substr(0, colon);
  const std::string check = colon == std::string::npos ? std::string() : type.substr(colon + 1);
  if (check.size() >= 2 && check.front() == '{') {
    spec.kind = ValueKind::Words;
    spec.words = check.substr(1, check.find('}') - 1);
    for (char& c : spec.words) {
      if (c == ',') c = ' ';
    }
  } else if (check == "DIR") {
    spec.kind = ValueKind::Folders;
  } else if (check == "FILE" || (base == "TEXT" && check.empty())) {
    spec.kind = ValueKind::Files;
  } else {
    spec.kind = ValueKind::Other;
  }
  return spec;
}

CommandSpec ReadCommand(const CLI::App& app, const std::string& name) {
  CommandSpec spec{name, {}, false};
  for (const CLI::Option* option : app.get_options()) {
    if (option->get_group().empty()) continue;
    if (!option->nonpositional()) {
      spec.takesArguments = true;
      continue;
    }
    spec.options.push_back(ReadOption(*option));
  }
  return spec;
}

std::string Join(const std::vector<std::string>& words, const char* separator = " ") {
  std::string text;
  for (const std::string& word : words) text += (text.empty() ? "" : separator) + word;
  return text;
}

// The body for one command: the values of the option before the word,
// then options, then arguments.
void WriteCommand(std::ostream& out, const CommandSpec& command, const std::string& subcommandWords) {
  std::vector<std::string> allNames;
  for (const OptionSpec& option : command.options) allNames.insert(allNames.end(), option.names.begin(), option.names.end());

  out << "      case $prev in\n";
  for (const OptionSpec& option : command.options) {
    if (option.kind == ValueKind::None) continue;
    out << "        " << Join(option.names, "|") << ")\n";
    switch (option.kind) {
      case ValueKind::Words: out << "          COMPREPLY=($(compgen -W '" << option.words << "' -- \"$cur\"))\n"; break;
      case ValueKind::Files: out << "          _gx_files \"$cur\"\n"; break;
      case ValueKind::Folders: out << "          _gx_folders \"$cur\"\n"; break;
      default: out << "          COMPREPLY=()\n"; break;
    }
    out << "          return ;;\n";
  }
  out << "      esac\n";
  out << "      if [[ $cur == -* ]]; then\n";
  out << "        COMPREPLY=($(compgen -W '" << Join(allNames) << "' -- \"$cur\"))\n";
  out << "        return\n";
  out << "      fi\n";
  if (!subcommandWords.empty()) {
    out << "      COMPREPLY=($(compgen -W '" << subcommandWords << "' -- \"$cur\"))\n";
  } else if (command.takesArguments) {
    out << "      _gx_files \"$cur\"\n";
  }
}

std::string FunctionName(const std::string& command) {
  std::string name = "_" + command;
  for (char& c : name) {
    if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
  }
  return name;
}
}  // namespace

std::string BashCompletionScript(const CLI::App& app, const std::string& command) {
  std::vector<CommandSpec> subcommands;
  std::vector<std::string> subcommandNames;
  for (const CLI::App* sub : app.get_subcommands([](const CLI::App*) { return true; })) {
    if (sub->get_group().empty()) continue;
    subcommands.push_back(ReadCommand(*sub, sub->get_name()));
    subcommandNames.push_back(sub->get_name());
  }
  const CommandSpec top = ReadCommand(app, "");
  const std::string function = FunctionName(command);

  std::ostringstream out;
  out << "# bash completion for " << command << "; made from its options when it was built.\n\n";
  out << function << "() {\n";
  out << "  local cur=${COMP_WORDS[COMP_CWORD]} prev=${COMP_WORDS[COMP_CWORD-1]} sub= i\n";
  out << "  _gx_files() { compopt -o filenames 2>/dev/null; COMPREPLY=($(compgen -f -- \"$1\")); }\n";
  out << "  _gx_folders() { compopt -o filenames 2>/dev/null; COMPREPLY=($(compgen -d -- \"$1\")); }\n";
  // "--option=value": bash splits the words at '=' (then the option is two
  // words back), unless COMP_WORDBREAKS was changed (then it is one word).
  out << "  if [[ $prev == = && COMP_CWORD -ge 2 ]]; then prev=${COMP_WORDS[COMP_CWORD-2]};\n";
  out << "  elif [[ $cur == --*=* ]]; then prev=${cur%%=*}; cur=${cur#*=}; fi\n";
  if (!subcommands.empty()) {
    out << "  for ((i = 1; i < COMP_CWORD; i++)); do\n";
    out << "    case ${COMP_WORDS[i]} in\n";
    out << "      " << Join(subcommandNames, "|") << ") sub=${COMP_WORDS[i]}; break ;;\n";
    out << "    esac\n";
    out << "  done\n";
  }
  out << "  case $sub in\n";
  out << "    '')\n";
  WriteCommand(out, top, Join(subcommandNames));
  out << "      ;;\n";
  for (const CommandSpec& sub : subcommands) {
    out << "    " << sub.name << ")\n";
    WriteCommand(out, sub, std::string());
    out << "      ;;\n";
  }
  out << "  esac\n";
  out << "}\n";
  out << "complete -F " << function << " " << command << "\n";

  return out.str();
}
