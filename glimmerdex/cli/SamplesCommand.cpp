// samples DIR: writes the sample pictures in every format that has a coder.
#include <CLI/CLI.hpp>

#include <memory>

#include "glimmerdex/cli/Commands.h"
#include "glimmerdex/cli/SamplePictures.h"
#include "glimmerdex/cli/Terminal.h"
#include "glimmerdex/locale/Translation.h"
#include "glimmerdex/engine/SaveFolder.h"
#include "pixora/coders/PxFormatTable.h"
#include "pixora/image/PxImage.h"
#include "platform/base/Path.h"
#include "platform/headless/HeadlessHost.h"

namespace {
// Creates folder and the folders above it; false, after saying why, when
// one cannot be made.
bool MakeFolders(const CString& folder) {
  try {
    CreateFolderPath(folder);
  } catch (const CString& text) {
    PrintLine(stderr, text);
    return false;
  }
  return true;
}

// The writers' option dialogs (templates 5000 to 5010) are taken with their
// settings as they come.
void AcceptOptionDialogs(CHeadlessHost& host) {
  for (UINT id = 5000; id <= 5010; ++id) host.OnDialog(id, [](CWindowDriver& dialog) { dialog.Ok(); });
}

int WriteSamples(const std::string& argument) {
  const CString folder = PathFromArgument(argument);
  if (!MakeFolders(folder)) return 1;
  int status = 0;
  for (const PxFormatRow& row : PxFormatRows()) {
    // A headerless file could not be inspected, nor listed in a catalog.
    if (row.headerless) continue;
    const char* ext = row.extensions[0];
    for (const SamplePicture& sample : SamplePictures()) {
      // Each format gets the layouts its writer stores as they are.
      if ((row.writtenLayouts & sample.layout) == 0) continue;
      CPxImage image;
      image.SetPict(sample.make().release());
      // The extension is part of the title too, so that every sample keeps its
      // own thumbnail when the samples are made into one catalog.
      const CString path = folder + kPathSeparatorString + sample.stem + "-" + ext + "." + ext;
      if (!image.WriteFile(path)) {
        status = 1;
        continue;
      }
      PrintLine(stdout, path);
    }
  }
  return status;
}
}  // namespace

void RegisterSamplesCommand(CLI::App& app, CliContext& context) {
  CLI::App* samples =
      app.add_subcommand("samples", Tr("Write test patterns and gradients in every format that has a writer"));
  auto folder = std::make_shared<std::string>();
  samples->add_option("DIR", *folder, Tr("Folder to write into (made when missing)"))->required();
  samples->callback([folder, &context] {
    AcceptOptionDialogs(context.host);
    context.exitStatus = WriteSamples(*folder);
  });
}
