// samples DIR: writes the sample pictures in every format that has a coder.
#include <CLI/CLI.hpp>

#include <cerrno>
#include <cstring>
#include <memory>

#include "glimmerdex/cli/Commands.h"
#include "glimmerdex/cli/PictureFormats.h"
#include "glimmerdex/cli/SamplePictures.h"
#include "glimmerdex/cli/Terminal.h"
#include "pixora/coders/PxCoderTable.h"
#include "pixora/coders/PxPictCoder.h"
#include "pixora/image/PxImage.h"
#include "platform/base/Path.h"
#include "platform/files/FileSystem.h"
#include "platform/headless/HeadlessHost.h"

namespace {
// Creates folder and the folders above it; false, after saying why, when
// one cannot be made.
bool MakeFolders(const CString& folder) {
  for (int at = 1; at <= folder.GetLength(); ++at) {
    if (at < folder.GetLength() && folder[at] != kPathSeparator) continue;
    const CString part = folder.Left(at);
    const int error = CreateFolder(part);
    if (error != 0 && !(error == EEXIST && IsDirectory(part))) {
      PrintLine(stderr, part + ": " + CString(std::strerror(error)));
      return false;
    }
  }
  return true;
}

bool HasCoder(EPictFormat format) { return std::unique_ptr<CPxPictCoder>(NewCoderFor(format)) != nullptr; }

// The writers' option dialogs (templates 5000 to 5010) are taken with their
// settings as they come.
void AcceptOptionDialogs(CHeadlessHost& host) {
  for (UINT id = 5000; id <= 5010; ++id) host.OnDialog(id, [](CWindowDriver& dialog) { dialog.Ok(); });
}

int WriteSamples(const std::string& argument) {
  CString folder;
  if (!PathFromArgument(argument, folder) || !MakeFolders(folder)) return 1;
  int status = 0;
  for (int value = PictFormatBmp; value <= PictFormatPcx; ++value) {
    const EPictFormat format = static_cast<EPictFormat>(value);
    const char* ext = SampleExtension(format);
    if (!ext || !HasCoder(format)) continue;
    for (const SamplePicture& sample : SamplePictures()) {
      if ((SampleLayouts(format) & sample.layout) == 0) continue;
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
      app.add_subcommand("samples", "Write test patterns and gradients in every format that has a writer");
  auto folder = std::make_shared<std::string>();
  samples->add_option("DIR", *folder, "Folder to write into (made when missing)")->required();
  samples->callback([folder, &context] {
    AcceptOptionDialogs(context.host);
    context.exitStatus = WriteSamples(*folder);
  });
}
