// The programs' --help layout, which their manual pages are made from.
#pragma once

namespace CLI {
class App;
}

// Gives app (and the subcommands added to it afterwards) a help layout in
// which a name and its description are always at least two blanks apart,
// or on lines of their own, as the manual page maker reads them, in the
// user's language (Translation.h).
void UseManualPageHelp(CLI::App& app);
// Puts the subcommands added to app under the translated heading of the
// parser's "Subcommands".
void TranslateSubcommandGroup(CLI::App& app);
