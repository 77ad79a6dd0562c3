// Everything of platform/base in one include.
#pragma once

#include "platform/base/Bitmap.h"
#include "platform/base/CString.h"
#include "platform/base/Exception.h"
#include "platform/base/Geometry.h"
#include "platform/base/Mbcs.h"
#include "platform/base/Object.h"
#include "platform/base/Path.h"
#include "platform/base/StringTable.h"
#include "platform/base/Tick.h"
#include "platform/base/Types.h"
