// Names of the file formats and what the samples command writes in each.
#pragma once

#include "glimmerdex/cli/SamplePictures.h"
#include "pixora/core/PxPictFormat.h"

// "BMP", "PNG", ...; "unknown" for PictFormatUnknown.
const char* FormatName(EPictFormat format);
// The extension (without the dot) sample pictures of the format are written
// under, or null for a format that gets no samples.
const char* SampleExtension(EPictFormat format);
// The layouts the format's writer stores without converting, which are the
// ones sampled in it.
unsigned SampleLayouts(EPictFormat format);
