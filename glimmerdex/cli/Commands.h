// The subcommands of glimmerdex-cli. Each file registers one command on the
// parser; its callback sets the exit status (CliOptions.h).
#pragma once

namespace CLI {
class App;
}
class CHeadlessHost;

struct CliContext {
  CHeadlessHost& host;  // shows boxes on standard error
  int exitStatus = 0;
};

void RegisterInfoCommand(CLI::App& app, CliContext& context);
void RegisterSamplesCommand(CLI::App& app, CliContext& context);
void RegisterCatalogCommand(CLI::App& app, CliContext& context);
void RegisterReduceCommand(CLI::App& app, CliContext& context);
void RegisterConvertCommand(CLI::App& app, CliContext& context);
