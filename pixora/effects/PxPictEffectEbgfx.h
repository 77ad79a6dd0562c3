// Drawing into an RGB 24-bit picture and combining it with a second one:
// opaque, blended and stippled ("glass") fills of the whole picture or a
// rectangle, lines, copying and pasting, and the blend modes darken,
// difference, lighten, multiply and screen, from the top-left corner or at
// a point. Every picture an operation touches must be RGB 24 bits; another
// one is converted in place when the user agrees.
//
// Colours are red, green, blue and an opacity A, each 0 to 255. Blending
// with opacity A moves each channel by floor(A * (target - old) / 256).
// Rectangles and placed pictures are clipped to the picture; an area that
// misses it entirely is refused. Every check comes before any change, but
// a picture converted after the user's Yes stays converted. Refusals are
// thrown texts; the operations return 1.
//
// The one-argument forms are the interactive ones: they ask for the second
// image (through the picture source the effect was made with) and the
// values (the input dialogs), then run the operation; they return 0 when
// the user cancelled.
#pragma once

#include <functional>
#include <memory>

#include "pixora/core/PixoraApi.h"
#include "pixora/core/PxPictEffect.h"

// Where the interactive forms get their second picture: the one the user
// chose, or null when they cancelled or it could not be read (the source
// has said why).
using PxPictSource = std::function<std::unique_ptr<CPxPict>()>;

class PIXORA_API CPxPictEffectEbgfx : public CPxPictEffect {
 public:
  // Made without a picture source, the interactive forms that take a
  // second picture end as if the user had cancelled.
  CPxPictEffectEbgfx() = default;
  explicit CPxPictEffectEbgfx(PxPictSource pictSource);
  CPxPictEffectEbgfx(const CPxPictEffectEbgfx&) = default;
  CPxPictEffectEbgfx& operator=(const CPxPictEffectEbgfx&) = default;
  ~CPxPictEffectEbgfx() override;

  // Accepts RGB 24 bits; asks to convert any other picture in place and
  // throws when the user says No.
  void InPictCheck(const CPxPict* pict) override;

  // pict becomes a copy of src, re-created when its shape differs.
  int Copy(CPxPict* pict, CPxPict* src);

  int Fill(CPxPict* pict, int red, int green, int blue);
  int FillAlpha(CPxPict* pict, int red, int green, int blue, int a);
  // Only the pixels whose column + row is even.
  int FillStippledGlass(CPxPict* pict, int red, int green, int blue);
  // The rectangle of width x height pixels from (x, y).
  int FillRect(CPxPict* pict, int red, int green, int blue, int x, int y, int width, int height);
  int FillRectAlpha(CPxPict* pict, int red, int green, int blue, int a, int x, int y, int width, int height);
  int FillStippledGlassRect(CPxPict* pict, int red, int green, int blue, int x, int y, int width, int height);

  // src with its top-left corner at (x, y) over pict.
  int Paste(CPxPict* pict, CPxPict* src, int x, int y);

  // Over the area both pictures share from their top-left corners.
  int Blend(CPxPict* pict, CPxPict* src, int a);
  int Darken(CPxPict* pict, CPxPict* src);
  int Difference(CPxPict* pict, CPxPict* src);
  int Lighten(CPxPict* pict, CPxPict* src);
  int Multiply(CPxPict* pict, CPxPict* src);
  int Screen(CPxPict* pict, CPxPict* src);

  // Over the area of pict that src covers with its top-left corner at
  // (x, y).
  int BlendAt(CPxPict* pict, CPxPict* src, int a, int x, int y);
  int DarkenAt(CPxPict* pict, CPxPict* src, int x, int y);
  int DifferenceAt(CPxPict* pict, CPxPict* src, int x, int y);
  int LightenAt(CPxPict* pict, CPxPict* src, int x, int y);
  int MultiplyAt(CPxPict* pict, CPxPict* src, int x, int y);
  int ScreenAt(CPxPict* pict, CPxPict* src, int x, int y);

  // From (x1, y1) towards (x2, y2): the start point is drawn, the end
  // point is not; points outside the picture are skipped.
  int Line(CPxPict* pict, int red, int green, int blue, int x1, int y1, int x2, int y2);
  int LineAlpha(CPxPict* pict, int red, int green, int blue, int a, int x1, int y1, int x2, int y2);

  // ---- the interactive forms (effect types 32 to 50) ------------------
  int Copy(CPxPict* pict);               // an image
  int Fill(CPxPict* pict);               // RGBA: FillAlpha when A is enabled
  int FillStippledGlass(CPxPict* pict);  // RGB, after checking pict
  int Paste(CPxPict* pict);              // an image, a point
  int FillRect(CPxPict* pict);           // start, size, RGBA
  int FillStippledGlassRect(CPxPict* pict);  // RGB, start, size
  int Blend(CPxPict* pict);              // an image, A
  int Darken(CPxPict* pict);             // an image
  int Difference(CPxPict* pict);
  int Lighten(CPxPict* pict);
  int Multiply(CPxPict* pict);
  int Screen(CPxPict* pict);
  int BlendAt(CPxPict* pict);            // an image, A, a point
  int DarkenAt(CPxPict* pict);           // an image, a point
  int DifferenceAt(CPxPict* pict);
  int LightenAt(CPxPict* pict);
  int MultiplyAt(CPxPict* pict);
  int ScreenAt(CPxPict* pict);
  int Line(CPxPict* pict);               // start, end, RGBA

 private:
  // The blend modes by number, shared by the forms from the corner and at
  // a point.
  enum EMode : int { ModeBlend, ModeDarken, ModeDifference, ModeLighten, ModeMultiply, ModeScreen };
  int Combine(CPxPict* pict, CPxPict* src, EMode mode, int a, int x, int y);
  int CombineAsked(CPxPict* pict, EMode mode, bool askA, bool askPoint);
  // Checks both pictures, pict first.
  void CheckPair(CPxPict* pict, CPxPict* src);
  // The second picture of an interactive form; null: end without a change.
  std::unique_ptr<CPxPict> AskPict() const;

  PxPictSource m_pictSource;
};
