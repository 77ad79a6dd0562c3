// The interactive forms of the drawing effects: the second image comes
// from the effect's picture source, the values from the input dialogs. A
// cancelled dialog, or no picture from the source, ends the effect without
// a change.
#include "pixora/effects/PxInputDlg.h"
#include "pixora/effects/PxPictEffectEbgfx.h"

namespace {

// Each form gathers its input through modal dialogs or the picture source, then passes it to the
// overload that takes explicit arguments, or to Combine for the blend modes, and returns that
// call's result. The Ask helpers write their outputs only after IDOK and return false otherwise,
// which a form turns into 0 before any drawing call. A picture from AskPict belongs to the form
// and is freed when the form returns.
bool AskPoint(const char* prompt, int& x, int& y) {
  CPxInputPointDlg dialog;
  // With null the dialog keeps the prompt it was constructed with.
  if (prompt != nullptr) dialog.m_prompt = prompt;
  if (dialog.DoModal() != IDOK) return false;
  x = dialog.m_x;
  y = dialog.m_y;
  return true;
}

bool AskA(int& a) {
  CPxInputADlg dialog;
  if (dialog.DoModal() != IDOK) return false;
  a = static_cast<int>(dialog.m_a);
  return true;
}

// Holds the answer of either colour dialog; after AskRgb, a and withA keep their defaults.
struct Colour {
  int red = 0, green = 0, blue = 0;
  int a = 0;
  bool withA = false;
};

// Red, green and blue of either colour dialog after OK.
void TakeRgb(const CPxInputRgbDlg& dialog, Colour& colour) {
  colour.red = static_cast<int>(dialog.m_red);
  colour.green = static_cast<int>(dialog.m_green);
  colour.blue = static_cast<int>(dialog.m_blue);
}

bool AskRgb(Colour& colour) {
  CPxInputRgbDlg dialog;
  if (dialog.DoModal() != IDOK) return false;
  TakeRgb(dialog, colour);
  return true;
}

bool AskRgba(Colour& colour) {
  CPxInputRgbaDlg dialog;
  if (dialog.DoModal() != IDOK) return false;
  TakeRgb(dialog, colour);
  // Stored even when the opacity is disabled, so callers must test withA before using it.
  colour.a = static_cast<int>(dialog.m_a);
  colour.withA = dialog.m_enableA;
  return true;
}

}  // namespace

CPxPictEffectEbgfx::CPxPictEffectEbgfx(PxPictSource pictSource) : m_pictSource(std::move(pictSource)) {}

// Calling an empty std::function would throw std::bad_function_call, hence the test first.
std::unique_ptr<CPxPict> CPxPictEffectEbgfx::AskPict() const { return m_pictSource ? m_pictSource() : nullptr; }

int CPxPictEffectEbgfx::Copy(CPxPict* pict) {
  const std::unique_ptr<CPxPict> src = AskPict();
  if (!src) return 0;
  return Copy(pict, src.get());
}

int CPxPictEffectEbgfx::Fill(CPxPict* pict) {
  Colour colour;
  if (!AskRgba(colour)) return 0;
  // Opacity 255 is not the same as the plain fill: by the header's formula, 0 blended towards 255
  // gives floor(255 * 255 / 256) = 254.
  if (colour.withA) return FillAlpha(pict, colour.red, colour.green, colour.blue, colour.a);
  return Fill(pict, colour.red, colour.green, colour.blue);
}

int CPxPictEffectEbgfx::FillStippledGlass(CPxPict* pict) {
  // Runs before the dialog, so a conversion agreed to here remains even if the colour is then
  // cancelled.
  InPictCheck(pict);
  Colour colour;
  if (!AskRgb(colour)) return 0;
  return FillStippledGlass(pict, colour.red, colour.green, colour.blue);
}

int CPxPictEffectEbgfx::Paste(CPxPict* pict) {
  const std::unique_ptr<CPxPict> src = AskPict();
  int x = 0, y = 0;
  // The short circuit skips the point dialog when there is no picture.
  if (!src || !AskPoint(nullptr, x, y)) return 0;
  return Paste(pict, src.get(), x, y);
}

int CPxPictEffectEbgfx::FillRect(CPxPict* pict) {
  int x = 0, y = 0, width = 0, height = 0;
  Colour colour;
  // The second point dialog supplies a size: its x is the width and its y the height. Start (10,
  // 20) and then (30, 40) means columns 10 to 39 and rows 20 to 59.
  if (!AskPoint("FillRectを開始するＸ、Ｙ座標を入力してください。", x, y) ||
      !AskPoint("FillRectを実行する幅、高さを入力してください。", width, height) || !AskRgba(colour)) {
    return 0;
  }
  if (colour.withA) {
    return FillRectAlpha(pict, colour.red, colour.green, colour.blue, colour.a, x, y, width, height);
  }
  return FillRect(pict, colour.red, colour.green, colour.blue, x, y, width, height);
}

int CPxPictEffectEbgfx::FillStippledGlassRect(CPxPict* pict) {
  Colour colour;
  int x = 0, y = 0, width = 0, height = 0;
  if (!AskRgb(colour) || !AskPoint("FillStippledGlassRectを開始するＸ、Ｙ座標を入力してください。", x, y) ||
      !AskPoint("FillStippledGlassRectを実行する幅、高さを入力してください。", width, height)) {
    return 0;
  }
  return FillStippledGlassRect(pict, colour.red, colour.green, colour.blue, x, y, width, height);
}

// Questions not asked leave zeros behind: Darken reaches Combine with a = 0 and the point (0, 0),
// which is the top-left corner.
int CPxPictEffectEbgfx::CombineAsked(CPxPict* pict, EMode mode, bool askA, bool askPoint) {
  const std::unique_ptr<CPxPict> src = AskPict();
  int a = 0, x = 0, y = 0;
  if (!src) return 0;
  if (askA && !AskA(a)) return 0;
  if (askPoint && !AskPoint(nullptr, x, y)) return 0;
  return Combine(pict, src.get(), mode, a, x, y);
}

// Only the two ModeBlend forms ask for an opacity; the At forms differ from their partners just in
// the last flag, which asks for the point.
int CPxPictEffectEbgfx::Blend(CPxPict* pict) { return CombineAsked(pict, ModeBlend, true, false); }
int CPxPictEffectEbgfx::Darken(CPxPict* pict) { return CombineAsked(pict, ModeDarken, false, false); }
int CPxPictEffectEbgfx::Difference(CPxPict* pict) { return CombineAsked(pict, ModeDifference, false, false); }
int CPxPictEffectEbgfx::Lighten(CPxPict* pict) { return CombineAsked(pict, ModeLighten, false, false); }
int CPxPictEffectEbgfx::Multiply(CPxPict* pict) { return CombineAsked(pict, ModeMultiply, false, false); }
int CPxPictEffectEbgfx::Screen(CPxPict* pict) { return CombineAsked(pict, ModeScreen, false, false); }
int CPxPictEffectEbgfx::BlendAt(CPxPict* pict) { return CombineAsked(pict, ModeBlend, true, true); }
int CPxPictEffectEbgfx::DarkenAt(CPxPict* pict) { return CombineAsked(pict, ModeDarken, false, true); }
int CPxPictEffectEbgfx::DifferenceAt(CPxPict* pict) { return CombineAsked(pict, ModeDifference, false, true); }
int CPxPictEffectEbgfx::LightenAt(CPxPict* pict) { return CombineAsked(pict, ModeLighten, false, true); }
int CPxPictEffectEbgfx::MultiplyAt(CPxPict* pict) { return CombineAsked(pict, ModeMultiply, false, true); }
int CPxPictEffectEbgfx::ScreenAt(CPxPict* pict) { return CombineAsked(pict, ModeScreen, false, true); }

int CPxPictEffectEbgfx::Line(CPxPict* pict) {
  int x1 = 0, y1 = 0, x2 = 0, y2 = 0;
  Colour colour;
  // The first cancelled dialog stops the chain, so later ones never open.
  if (!AskPoint("Lineを開始するＸ、Ｙ座標を入力してください。", x1, y1) ||
      !AskPoint("Lineを終了するＸ、Ｙ座標を入力してください。", x2, y2) || !AskRgba(colour)) {
    return 0;
  }
  if (colour.withA) return LineAlpha(pict, colour.red, colour.green, colour.blue, colour.a, x1, y1, x2, y2);
  return Line(pict, colour.red, colour.green, colour.blue, x1, y1, x2, y2);
}
