// A picture together with the coder of its file: the program's handle on
// the library. Reading, inspecting and writing files, and applying effects,
// end every failure here: it is shown in the library's error box and the
// call reports failure.
#pragma once

#include <atomic>
#include <memory>
#include <vector>

#include "pixora/core/PixoraApi.h"
#include "pixora/core/PxColourProfile.h"
#include "pixora/core/PxPict.h"
#include "pixora/core/PxPictFormat.h"
#include "platform/base/CString.h"
#include "platform/base/Geometry.h"

class CPxPictCoder;
struct PxZoomRequest;

class PIXORA_API CPxImage {
 public:
  // The numbered operations of Effect (1 to 50).
  enum EffectType : int {
    EffectNegate = 1,
    EffectToRgb16 = 2,
    EffectToRgb24 = 3,
    EffectToRgb32 = 4,
    EffectToGray8 = 5,
    EffectToIndex8 = 6,
    EffectToIndex4 = 7,
    EffectToIndex1 = 8,
    EffectCountUsedColors = 9,
    EffectZonePlate = 10,
    EffectSubsample = 11,
    EffectQuantize = 12,
    EffectFourierSpectrum = 13,
    EffectFourierBandPass = 14,
    EffectBoxFilter = 15,
    EffectRecursiveSmooth = 16,
    EffectDiamondFilter = 17,
    EffectLaplacianSharpen = 18,
    EffectAffineTransform = 19,
    EffectPosterize = 20,
    EffectLinearTone = 21,
    EffectSmooth3x3 = 22,
    EffectSharpen3x3 = 23,
    EffectEdgeDifference = 24,
    EffectEdgeSobel = 25,
    EffectMedian3x3 = 26,
    EffectEdgePreservingSmooth = 27,
    EffectTransformNearestNeighbor = 28,
    EffectTransformBiLinear = 29,
    EffectTransformCubicConvolution = 30,
    EffectZoomDialog = 31,
    EffectCopyImage = 32,
    EffectFill = 33,
    EffectFillStippledGlass = 34,
    EffectPasteImage = 35,
    EffectFillRect = 36,
    EffectFillStippledGlassRect = 37,
    EffectBlendImage = 38,
    EffectDarkenImage = 39,
    EffectDifferenceImage = 40,
    EffectLightenImage = 41,
    EffectMultiplyImage = 42,
    EffectScreenImage = 43,
    EffectBlendImageAt = 44,
    EffectDarkenImageAt = 45,
    EffectDifferenceImageAt = 46,
    EffectLightenImageAt = 47,
    EffectMultiplyImageAt = 48,
    EffectScreenImageAt = 49,
    EffectLine = 50,
  };

  CPxImage();
  // A deep copy of the other image's picture and a fresh coder of its format.
  CPxImage(const CPxImage& other);
  CPxImage& operator=(const CPxImage& other);
  virtual ~CPxImage();

  CPxPict* GetPict() { return m_pict; }
  void SetPict(CPxPict* pict);
  void Empty();

  static EPictFormat FindFormat(const CString& path);
  static int CanRead(const CString& path);
  CPxPictCoder* GetCoder(CString path);

  // With auto-orient on, a picture read is turned to the orientation its
  // file stores (JPEG and WebP EXIF, TIFF, JPEG XL), all eight values, every
  // layout; off, it is what the coder reads.
  int ReadFile(const CString& path);
  int ReadFile();
  void SetAutoOrient(bool on) { m_autoOrient = on; }
  bool GetAutoOrient() const { return m_autoOrient; }
  // With colour management on, a picture read keeps the colour profile its
  // file embeds (or names), which the effects leave as it is (they keep
  // the meaning of the colours), ConvertToSrgb applies, and WriteFile
  // writes into a PNG or JPEG file where it fits the picture as written
  // and applies before writing any other format (BMP holds none as this
  // library writes it): a conversion never changes colours. A CMYK JPEG
  // file is read through its profile. Off (the default), profiles are
  // neither kept nor applied. Profiles that are sRGB's count as none.
  void SetColourManaged(bool on) { m_colourManaged = on; }
  bool GetColourManaged() const { return m_colourManaged; }
  // A flag that ends the reads and writes of this image when another
  // thread sets it: ReadFile and ReadFileZoomedOut then throw CPxStopped at
  // the next batch of rows (PxRowSink.h), show nothing and leave no
  // picture; WriteFile (BMP, PNG, JPEG) throws it and leaves no file. Null
  // (the default): they run to their end. Not copied with the image.
  void SetStopFlag(const std::atomic<bool>* stop) { m_stop = stop; }
  const std::atomic<bool>* GetStopFlag() const { return m_stop; }
  const PxColourProfile& GetColourProfile() const { return m_profile; }
  void SetColourProfile(PxColourProfile profile);
  // Turns the picture's colours to sRGB by its profile, which it then no
  // longer has; nothing happens without one. A failure is shown as the
  // effects show theirs; 0 then.
  int ConvertToSrgb();
  // What ReadFileZoomedOut did.
  enum ReadResult : int {
    ReadFailed = 0,   // the failure is shown
    ReadWhole = 1,    // the whole picture, for Effect and EffectZoom
    ReadReduced = 2,  // already converted and reduced
  };
  // Reads path for EffectZoom(request) after Effect(EffectToRgb24). With
  // area averaging the reader hands its rows to the reduction as it decodes
  // them, so the full picture is never held, and the picture is then the
  // one those two would make of the picture ReadFile reads, auto-orient's
  // turn included. Where the request needs the resampling's own questions
  // or refusals (or another method), where the picture's copy at 24 bits
  // could not be made (the conversion then fails as it does after
  // ReadFile), and where auto-orient's turn swaps width and height, the
  // whole picture is read, as ReadFile reads it.
  // Failures are shown as ReadFile shows them.
  ReadResult ReadFileZoomedOut(const CString& path, const PxZoomRequest& request);
  // The same, with further reductions of the same rows by area averaging
  // (CPxZoomOutRows::AddFurther): further[i] is what more[i] makes, in the
  // picture's stored colours, or null where it would enlarge the picture
  // and wherever the read is not ReadReduced (the caller then reduces the
  // whole picture).
  ReadResult ReadFileZoomedOut(const CString& path, const PxZoomRequest& request,
                               const std::vector<PxZoomRequest>& more,
                               std::vector<std::unique_ptr<CPxPict>>& further);
  int ReadFileInfo(const CString& path, int* bitCount, CSize* size);
  // The same from any thread, showing nothing: false when the header
  // cannot be read so, gives no size, or would have shown a box (a
  // library's warning among them), for the caller to read it again where
  // boxes are shown.
  static bool ReadFileInfoQuietly(const CString& path, int* bitCount, CSize* size);
  // The same, also giving what the coder's header read says of a read's
  // own memory (CPxPictCoder::GetReadWorkingBytes, ReadsRowsInOrder).
  static bool ReadFileInfoQuietly(const CString& path, int* bitCount, CSize* size, unsigned long long* readWorkingBytes,
                                  bool* readsRowsInOrder);
  int WriteFile(const CString& path);
  void SetQuality(int quality) { m_quality = quality; }
  int GetQuality() const { return m_quality; }

  CSize GetSize() const;
  EPictType GetPictType() const;
  int GetBitCount() const;
  CPalette* GetPalette() const;
  CString GetFileName() const;
  EPictFormat GetPictFormat() const;
  int IsEmpty() const { return PictIsEmpty(); }

  void Draw(HDC dc);
  void Draw(HDC dc, int xDest, int yDest, int width, int height, int xSrc, int ySrc);
  void StrechDraw(HDC dc, int xDest, int yDest, int destWidth, int destHeight, int xSrc, int ySrc);

  void ShowInfo();

  // Applies effect type to the picture; returns the new picture of the
  // types that make one (owned by the caller), else null.
  CPxPict* Effect(EffectType type);
  // Resamples the picture by the method (0 to 16); failures pass to the
  // caller as thrown texts.
  int EffectZoom(int width, int height, int numerator, int denominator, int method, int bySize, int keepAspect);
  int EffectZoom(const PxZoomRequest& request);

 protected:
  CPxPictCoder* NewCoder(EPictFormat format);

 private:
  int PictIsEmpty() const;
  CString BinaryOf(DWORD value);

  CPxPict* m_pict = nullptr;
  int m_quality = 100;
  bool m_autoOrient = false;
  bool m_colourManaged = false;
  const std::atomic<bool>* m_stop = nullptr;
  PxColourProfile m_profile;  // none unless it needs applying
  CPxPictCoder* m_coder = nullptr;
};
