// One resampling as a caller asks for it: the method and its target, a box
// of width x height or a ratio numerator / denominator. The thumbnail
// maker, the batch reduction and the zoom dispatcher all take this one
// value.
#pragma once

// The number of the area-averaging reduction among the resampling methods
// (0 to 16, see PxPictEffectZoom.h): the method of every thumbnail and
// batch reduction.
constexpr int kPxZoomAreaAveraging = 16;

struct PxZoomRequest {
  int method = kPxZoomAreaAveraging;
  // Area averaging only: true resizes to width x height, false by the
  // ratio. The other methods take what their number says.
  bool bySize = false;
  int width = 0;
  int height = 0;
  int numerator = 1;
  int denominator = 1;
  // Fits width and height to the source's proportions first.
  bool keepAspect = false;
};

// Area averaging into a square box of side pixels with the proportions
// kept: the picture's long side becomes side.
inline PxZoomRequest PxZoomToLongSide(int side) {
  PxZoomRequest request;
  request.bySize = true;
  request.width = side;
  request.height = side;
  request.keepAspect = true;
  return request;
}
