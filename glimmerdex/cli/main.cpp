// glimmerdex-cli: the engine without a window. Boxes go to standard error;
// the exit statuses are those of ExitStatusHelp().
#include <CLI/CLI.hpp>

#include <cstring>
#include <iostream>
#include <string>

#include "glimmerdex/cli/CliOptions.h"
#include "glimmerdex/cli/Commands.h"
#include "glimmerdex/cli/Terminal.h"
#include "glimmerdex/options/BashCompletion.h"
#include "glimmerdex/options/GxVersion.h"
#include "glimmerdex/options/OptionHelp.h"
#include "glimmerdex/locale/Translation.h"
#include "platform/headless/HeadlessHost.h"
#include "platform/ui/MessageBox.h"

int main(int argc, char** argv) {
  UseMessageCatalogs();
  CHeadlessHost host;
  ShowBoxesOnStandardError(host);
  AfxSetAppTitle("Glimmerdex");

  // Named here, so that the usage line (and the manual page made from it)
  // does not show the path the program was started by.
  CLI::App app{Tr("Glimmerdex on the command line: catalogs, batch reduction and conversion, picture information "
                  "and sample pictures."),
               "glimmerdex-cli"};
  app.require_subcommand(1);
  UseManualPageHelp(app);
  std::string version = GxVersionText("glimmerdex-cli");
  version.pop_back();  // the parser ends the text with its own line break
  app.set_version_flag("--version", version, Tr("Print the version and the libraries' versions and exit"));
  CliContext context{host};
  RegisterInfoCommand(app, context);
  RegisterSamplesCommand(app, context);
  RegisterCatalogCommand(app, context);
  RegisterReduceCommand(app, context);
  RegisterConvertCommand(app, context);
  TranslateSubcommandGroup(app);
  // Set after the commands, which would take it over.
  app.footer(std::string(Tr("Exit status of catalog, reduce and convert:")) + "\n" + Tr(kExitStatusLines));
  // The build writes the bash completion from the options defined above.
  if (argc == 2 && std::strcmp(argv[1], "--bash-completion") == 0) {
    std::cout << BashCompletionScript(app, "glimmerdex-cli");
    return 0;
  }
  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    return app.exit(e) == 0 ? 0 : 2;
  }
  return context.exitStatus;
}
