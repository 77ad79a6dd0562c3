// A bash completion script made from a program's own option definitions,
// so that the completion knows every subcommand, option and choice the
// parser knows.
#pragma once

#include <string>

namespace CLI {
class App;
}

// The script for the command named command: subcommands, the options of
// the command or of the subcommand typed, the choices of an option that has
// a fixed set, file names for an option that takes a path or a text, none
// for one that takes a number or a pair, and file names for the arguments.
// Options in the hidden group (no group name) are left out.
std::string BashCompletionScript(const CLI::App& app, const std::string& command);
