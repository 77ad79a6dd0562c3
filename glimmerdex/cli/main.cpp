// glimmerdex-cli: the engine without a window. Boxes go to standard error;
// the exit statuses are those of kExitStatusHelp.
#include <CLI/CLI.hpp>

#include <string>

#include "glimmerdex/cli/CliOptions.h"
#include "glimmerdex/cli/Commands.h"
#include "glimmerdex/cli/Terminal.h"
#include "platform/headless/HeadlessHost.h"
#include "platform/ui/MessageBox.h"

int main(int argc, char** argv) {
  CHeadlessHost host;
  ShowBoxesOnStandardError(host);
  AfxSetAppTitle("Glimmerdex");

  CLI::App app{"Glimmerdex on the command line: catalogs, batch reduction and conversion, picture information and sample pictures."};
  app.require_subcommand(1);
  CliContext context{host};
  RegisterInfoCommand(app, context);
  RegisterSamplesCommand(app, context);
  RegisterCatalogCommand(app, context);
  RegisterReduceCommand(app, context);
  RegisterConvertCommand(app, context);
  // Set after the commands, which would take it over.
  app.footer(std::string("Exit status of catalog, reduce and convert:\n") + kExitStatusLines);
  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    return app.exit(e) == 0 ? 0 : 2;
  }
  return context.exitStatus;
}
