// The millisecond tick counter: 32 bits, wrapping about every 49.7 days.
#pragma once

#include "platform/base/Types.h"

PX_DLL_EXPORT DWORD GetTickCount();

// Replaces the clock behind GetTickCount (null restores the system clock),
// so that a test can place the counter just before a wrap.
using TickSource = DWORD (*)();
PX_DLL_EXPORT void SetTickSource(TickSource source);
