// The settings of the two batch commands of the file list. Each command
// keeps one set for the whole run of the program, starting from these
// defaults; nothing is stored on disk.
#pragma once

#include "pixora/zoom/PxZoomRequest.h"
#include "platform/base/CString.h"
#include "platform/base/Types.h"

// Where the results go and what happens to the sources: the lower part of
// both batch dialogs.
struct BatchOutputSettings {
  explicit BatchOutputSettings(int affixPositionDefault) : affixPosition(affixPositionDefault) {}

  CString folder;        // the target folder; may be empty while sameFolder is on
  int sameFolder = 0;    // 1: each result goes beside its source
  int affixPosition;     // 0: the affix goes before the title, 1: after it
  CString affix;
  int keepTime = 0;      // 1: the result gets the source's modification time
  int deleteSource = 0;  // 1: the source is deleted once its result is written
  int autoOrient = 0;    // nonzero: each picture is turned to its stored orientation
  int colourProfile = 1;  // nonzero: colours by the picture's profile
};

// Batch reduction.
struct ReduceSettings : BatchOutputSettings {
  ReduceSettings() : BatchOutputSettings(1) {}

  int format = 2;  // 0 BMP, 1 PNG, 2 JPEG
  int quality = 90;
  int sizeMode = 1;  // 0 by size, 1 by ratio
  int width = 80;
  int height = 60;
  int keepAspect = 0;
  int numerator = 1;
  int denominator = 5;
};

// The results' resampling: area averaging to the box or by the ratio, as
// sizeMode says.
PxZoomRequest ZoomRequestOf(const ReduceSettings& settings);

// Batch format conversion.
struct ConvertSettings : BatchOutputSettings {
  ConvertSettings() : BatchOutputSettings(0) {}

  int format = 2;  // 0 BMP, 1 PNG, 2 JPEG
  int quality = 90;
  int tryIndex8 = 0;  // BMP and PNG only: to an 8-bit palette
  int tryIndex4 = 0;  // then to a 4-bit palette
  int crop = 0;
  UINT cropTop = 0;
  UINT cropLeft = 0;
  UINT cropRight = 0;
  UINT cropBottom = 0;
};
