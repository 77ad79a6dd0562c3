/*
 * Tracks the newest application object; destroying an older one leaves the pointer alone.
 */
#include "platform/ui/AppTarget.h"

namespace {
CAppTarget* g_target = nullptr;
}  // namespace

CAppTarget::CAppTarget() { g_target = this; }

CAppTarget::~CAppTarget() {
  if (g_target == this) g_target = nullptr;
}

CAppTarget* AfxGetAppTarget() { return g_target; }
