// The numbered effects of an image and its resampling entry.
#include <memory>

#include "pixora/coders/PxPictCoder.h"
#include "pixora/core/PxFailureBox.h"
#include "pixora/core/PxImage.h"
#include "pixora/format/PxPictEffectFormat.h"
#include "pixora/zoom/PxPictEffectZoom.h"
#include "platform/ui/MessageBox.h"

namespace {

// Runs the operation of type on pict. Returns the new picture of the types
// that make one; the rows whose operation the library does not offer yet
// change nothing.
CPxPict* RunEffect(CPxImage::EffectType type, CPxPict* pict) {
  CPxPictEffectFormat format;
  CPxPictEffectZoom zoom;
  switch (type) {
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
      CString text;
      text.Format("使われている色数は： %lu", format.CountUsedColors(pict));
      MessageBox(text, "使われている色数", MB_OK | MB_ICONWARNING);
      return nullptr;
    }
    case CPxImage::EffectTransformNearestNeighbor:
      return zoom.Transforming_NearestNeighbor(pict);
    case CPxImage::EffectTransformBiLinear:
      return zoom.Transforming_BiLinerInterpolation(pict);
    case CPxImage::EffectTransformCubicConvolution:
      return zoom.Transforming_CubicConvolution(pict);
    case CPxImage::EffectZoomDialog:
      return zoom.Zoom(pict);
    // Types without a case of their own land here. The null is the same one that the conversions
    // and the colour count give back, so a caller cannot tell from it whether anything ran.
    default:
      return nullptr;
  }
}

}  // namespace

// A picture made here is handed back without being stored, and m_pict stays in place; EffectZoom,
// by contrast, swaps the new picture in.
CPxPict* CPxImage::Effect(EffectType type) {
  const CString prefix = m_coder != nullptr ? m_coder->GetFileName() + "\n" : CString();
  CPxPict* result = nullptr;
  PxRunShowingFailures(prefix, prefix, prefix, [&] {
    if (m_pict == nullptr || m_pict->IsEmpty()) throw CString("画像派からですのでエフェクトをかけられません。");
    // Assigned only once RunEffect has returned, so an operation that throws leaves result null.
    result = RunEffect(type, m_pict);
  });
  return result;
}

// Returns 1 after m_pict has been replaced and 0 when Zoom made no picture, in which case m_pict
// stays as it was.
int CPxImage::EffectZoom(int width, int height, int numerator, int denominator, int method, int bySize,
                         int keepAspect) {
  CPxPictEffectZoom zoom;
  CPxPict* result = zoom.Zoom(m_pict, width, height, numerator, denominator, method, bySize, keepAspect);
  if (result == nullptr) return 0;
  // The old picture is the source that Zoom reads, so it goes only after Zoom has returned. This
  // relies on result being a separate object from m_pict.
  delete m_pict;
  m_pict = result;
  return 1;
}
