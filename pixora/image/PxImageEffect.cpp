// The numbered effects of an image and its resampling entry.
#include <memory>

#include "pixora/coders/PxPictCoder.h"
#include "pixora/image/PxFailureBox.h"
#include "pixora/image/PxImage.h"
#include "pixora/effects/PxPictEffect1998Oct.h"
#include "pixora/effects/PxPictEffectEbgfx.h"
#include "pixora/effects/PxPictEffectPd.h"
#include "pixora/pixels/PxPictEffectFormat.h"
#include "pixora/zoom/PxPictEffectZoom.h"
#include "platform/ui/MessageBox.h"

namespace {

// The second picture of the drawing operations: read from the file the user
// picks in the library's open dialog, a failure shown by the reader.
std::unique_ptr<CPxPict> ReadChosenPict() {
  // This temporary image has auto-orient and colour management off, so the chosen picture arrives
  // as its coder reads it, without being turned, and no profile is kept.
  CPxImage image;
  if (!image.ReadFile()) return nullptr;
  auto pict = std::make_unique<CPxPict>();
  // The content is moved into a separate object because image still owns its own CPxPict and
  // deletes it on return. A read that yields an empty picture gives an empty CPxPict, while null
  // is left for a cancel or a failed read.
  if (!image.IsEmpty()) pict->MoveFrom(image.GetPict());
  return pict;
}

// Runs the operation of type on pict. Returns the new picture of the types
// that make one; a type outside 1 to 50 changes nothing. The drawing
// operations ask for their values; a cancel changes nothing.
CPxPict* RunEffect(CPxImage::EffectType type, CPxPict* pict) {
  CPxPictEffect1998Oct gray;
  CPxPictEffectPd pd;
  CPxPictEffectZoom zoom;
  CPxPictEffectFormat format;
  // draw receives the function rather than a picture; this function never opens a second file
  // itself.
  CPxPictEffectEbgfx draw(ReadChosenPict);
  // Types 1 to 31 all return from this switch. Types 32 to 50 reach its default and go on to the
  // second switch: EffectLine (50) matches nothing here and runs draw.Line below. A value such as
  // 0 or 51 matches neither and ends at the final return.
  switch (type) {
    case CPxImage::EffectNegate:
      gray.Negate(pict);
      return nullptr;
    case CPxImage::EffectToRgb16:
      format.ToRgb16(pict);
      return nullptr;
    case CPxImage::EffectToRgb24:
      format.ToRgb24(pict);
      return nullptr;
    case CPxImage::EffectToRgb32:
      format.ToRgb32(pict);
      return nullptr;
    case CPxImage::EffectToGray8:
      format.ToGray8(pict, 3);
      return nullptr;
    case CPxImage::EffectToIndex8:
      format.ToIndex8(pict);
      return nullptr;
    case CPxImage::EffectToIndex4:
      format.ToIndex4(pict);
      return nullptr;
    case CPxImage::EffectToIndex1:
      format.ToIndex1(pict);
      return nullptr;
    case CPxImage::EffectCountUsedColors: {
      // The count goes to the user in a box, not to the caller, who gets null as for the in-place
      // conversions.
      CString text;
      text.Format("使われている色数は： %lu", format.CountUsedColors(pict));
      MessageBox(text, "使われている色数", MB_OK | MB_ICONWARNING);
      return nullptr;
    }
    case CPxImage::EffectZonePlate:
      // This takes no input from pict, yet Effect still refuses an empty image before control gets
      // here.
      return pd.ZonePlate(1, 640, 400);
    case CPxImage::EffectSubsample:
      // From here to the zoom calls the arguments are fixed, so a caller of Effect cannot choose
      // them; other values need a direct call to the effect class.
      return pd.Subsample(pict, 2, 2, 1);
    case CPxImage::EffectQuantize:
      return pd.Quantize(pict, 4);
    case CPxImage::EffectFourierSpectrum:
      return pd.FourierSpectrum(pict);
    case CPxImage::EffectFourierBandPass:
      return pd.FourierBandPass(pict, 0.0, 1.0);
    case CPxImage::EffectBoxFilter:
      return pd.BoxFilter(pict, 3, 3);
    case CPxImage::EffectRecursiveSmooth:
      return pd.RecursiveSmooth(pict, 0.3, 0.3);
    case CPxImage::EffectDiamondFilter:
      return pd.DiamondFilter(pict, 3, 3);
    case CPxImage::EffectLaplacianSharpen:
      return pd.LaplacianSharpen(pict, 2.0);
    case CPxImage::EffectAffineTransform:
      return pd.AffineTransform(pict, 0.0, 2.0, 2.0, 0.0, 0.0);
    case CPxImage::EffectPosterize:
      return gray.Posterize(pict, 3);
    case CPxImage::EffectLinearTone:
      return gray.LinearTone(pict, 0, 125);
    case CPxImage::EffectSmooth3x3:
      return gray.Smooth3x3(pict, 1);
    case CPxImage::EffectSharpen3x3:
      return gray.Sharpen3x3(pict);
    case CPxImage::EffectEdgeDifference:
      return gray.EdgeDifference(pict);
    case CPxImage::EffectEdgeSobel:
      return gray.EdgeSobel(pict);
    case CPxImage::EffectMedian3x3:
      return gray.Median3x3(pict);
    case CPxImage::EffectEdgePreservingSmooth:
      return gray.EdgePreservingSmooth(pict);
    case CPxImage::EffectTransformNearestNeighbor:
      return zoom.Transforming_NearestNeighbor(pict);
    case CPxImage::EffectTransformBiLinear:
      return zoom.Transforming_BiLinerInterpolation(pict);
    case CPxImage::EffectTransformCubicConvolution:
      return zoom.Transforming_CubicConvolution(pict);
    case CPxImage::EffectZoomDialog:
      // The result is handed back like any other new picture and is not put into the image, unlike
      // that of EffectZoom.
      return zoom.Zoom(pict);
    default:
      break;
  }
  // The drawing operations change the picture in place.
  switch (type) {
    case CPxImage::EffectCopyImage: draw.Copy(pict); break;
    case CPxImage::EffectFill: draw.Fill(pict); break;
    case CPxImage::EffectFillStippledGlass: draw.FillStippledGlass(pict); break;
    case CPxImage::EffectPasteImage: draw.Paste(pict); break;
    case CPxImage::EffectFillRect: draw.FillRect(pict); break;
    case CPxImage::EffectFillStippledGlassRect: draw.FillStippledGlassRect(pict); break;
    case CPxImage::EffectBlendImage: draw.Blend(pict); break;
    case CPxImage::EffectDarkenImage: draw.Darken(pict); break;
    case CPxImage::EffectDifferenceImage: draw.Difference(pict); break;
    case CPxImage::EffectLightenImage: draw.Lighten(pict); break;
    case CPxImage::EffectMultiplyImage: draw.Multiply(pict); break;
    case CPxImage::EffectScreenImage: draw.Screen(pict); break;
    case CPxImage::EffectBlendImageAt: draw.BlendAt(pict); break;
    case CPxImage::EffectDarkenImageAt: draw.DarkenAt(pict); break;
    case CPxImage::EffectDifferenceImageAt: draw.DifferenceAt(pict); break;
    case CPxImage::EffectLightenImageAt: draw.LightenAt(pict); break;
    case CPxImage::EffectMultiplyImageAt: draw.MultiplyAt(pict); break;
    case CPxImage::EffectScreenImageAt: draw.ScreenAt(pict); break;
    case CPxImage::EffectLine: draw.Line(pict); break;
    default: break;
  }
  // Drawing operations and unknown types both end here, so null does not tell the caller whether
  // anything was drawn.
  return nullptr;
}

// Puts a resampled picture in the place of the image's one; 0 when there
// is none.
int TakeResult(CPxPict*& pict, CPxPict* result) {
  // Without a result the old picture stays in place and remains owned by the image.
  if (result == nullptr) return 0;
  // pict refers to the image's own m_pict, so a pointer obtained earlier from GetPict dangles
  // after this. The result must be a different object from pict, or the image would keep a deleted
  // one.
  delete pict;
  pict = result;
  return 1;
}

}  // namespace

CPxPict* CPxImage::Effect(EffectType type) {
  // The same prefix serves all three kinds of failure, so a file exception reads "name, line
  // break, text" here, without the colon that file operations add. Without a coder the prefix is
  // empty.
  const CString prefix = m_coder != nullptr ? m_coder->GetFileName() + "\n" : CString();
  CPxPict* result = nullptr;
  // The returned int is dropped, so null can mean a change made in place, a cancel or a failure
  // already shown. When RunEffect throws, the assignment to result never happens and it stays
  // null.
  PxRunShowingFailures(prefix, prefix, prefix, [&] {
    if (m_pict == nullptr || m_pict->IsEmpty()) throw CString("画像派からですのでエフェクトをかけられません。");
    // m_pict is not replaced by the new picture; a caller who wants it in the image passes it to
    // SetPict, which then takes ownership.
    result = RunEffect(type, m_pict);
  });
  return result;
}

int CPxImage::EffectZoom(int width, int height, int numerator, int denominator, int method, int bySize,
                         int keepAspect) {
  CPxPictEffectZoom zoom;
  // Zoom finishes before TakeResult starts, so an exception from it leaves m_pict pointing at the
  // old picture. There is no PxRunShowingFailures around the call, which is why nothing is shown
  // here and the caller has to catch.
  return TakeResult(m_pict, zoom.Zoom(m_pict, width, height, numerator, denominator, method, bySize, keepAspect));
}

int CPxImage::EffectZoom(const PxZoomRequest& request) {
  CPxPictEffectZoom zoom;
  // The return value is 1 when the image now holds the resampled picture and 0 when Zoom returned
  // null.
  return TakeResult(m_pict, zoom.Zoom(m_pict, request));
}
