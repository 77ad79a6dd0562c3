/*
 * Copies the reduction settings into a zoom request, where a sizeMode other than 0 means by ratio.
 */
#include "glimmerdex/engine/BatchSettings.h"

PxZoomRequest ZoomRequestOf(const ReduceSettings& s) {
  PxZoomRequest request;
  request.bySize = s.sizeMode == 0;
  request.width = s.width;
  request.height = s.height;
  request.numerator = s.numerator;
  request.denominator = s.denominator;
  request.keepAspect = s.keepAspect != 0;
  return request;
}
