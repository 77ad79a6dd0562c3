// Colours by the picture's profile, through Little CMS: what an embedded
// profile is (its colour space and a name for people), whether the stored
// values need turning to sRGB, and the turn itself, always with relative
// colorimetric intent and black point compensation.
//
// A profile whose primaries and tone curves are those of sRGB counts as
// sRGB whatever its bytes: such pictures are left as stored, exactly as
// pictures without a profile, so that neither gains a rounding.
#pragma once

#include <memory>

#include "pixora/core/PixoraApi.h"
#include "pixora/core/PxColourProfile.h"
#include "pixora/core/PxPict.h"
#include "platform/base/CString.h"

enum class EPxProfileSpace {
  None,   // no profile, or one Little CMS cannot read
  Rgb,
  Gray,
  Cmyk,
  Other,  // Lab, a device link, ... : never applied
};

struct PxProfileDescription {
  EPxProfileSpace space = EPxProfileSpace::None;
  // "sRGB", "Display P3", "Adobe RGB (1998)" for those spaces by their
  // primaries and curves, else the profile's own description (printable
  // ASCII), else "ICC"; empty without a profile.
  CString name;
  bool isSrgb = false;
};

PIXORA_API PxProfileDescription DescribeColourProfile(const PxColourProfile& profile);

// True when a picture with this profile shows other colours than its
// stored values say in sRGB: a readable RGB or gray profile that is not
// sRGB's.
PIXORA_API bool ProfileNeedsConversion(const PxColourProfile& profile);

// Turns the picture's colours from the profile to sRGB in place: the rows
// of a 24-bit picture, the palette of a palette picture, the levels of a
// gray one (which stays gray). A gray profile takes each pixel's first
// channel as its level (a gray picture converted to RGB has three equal
// ones). Nothing happens when the profile needs no conversion. Throws the
// reason for 16- and 32-bit pictures and for profiles Little CMS refuses.
PIXORA_API void ConvertPictToSrgb(CPxPict& pict, const PxColourProfile& profile);

// Adobe RGB (1998), built here (for files that name the space without
// embedding its profile).
PIXORA_API PxColourProfile AdobeRgb1998Profile();

// The profile of the colour codes (ITU-T H.273 primaries and transfer) a
// file gives in place of an embedded profile, as AVIF and HEIF files do:
// none for sRGB and for spaces not described here (which keep their
// stored values).
PIXORA_API PxColourProfile ProfileFromColourCodes(int primaries, int transfer);

// CMYK rows to blue, green, red through a CMYK profile.
class PIXORA_API CPxCmykToSrgb {
 public:
  // inverted: the samples are stored inverted (255 for no ink), as
  // Adobe's JPEG files store them.
  CPxCmykToSrgb(const PxColourProfile& profile, bool inverted);
  ~CPxCmykToSrgb();
  CPxCmykToSrgb(const CPxCmykToSrgb&) = delete;
  CPxCmykToSrgb& operator=(const CPxCmykToSrgb&) = delete;

  // False when the profile is not a CMYK one Little CMS can apply.
  bool IsReady() const { return m_transform != nullptr; }
  void Convert(const unsigned char* cmyk, unsigned char* bgr, unsigned width) const;

 private:
  void* m_transform = nullptr;
};
