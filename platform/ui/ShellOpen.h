// Opening a file with the program the desktop associates with it, the way
// a host does it by default (AfxShellOpen in App.h goes through the host).
#pragma once

#include "platform/base/CString.h"

// posix_spawn of xdg-open (found through PATH) with path as its one
// argument, never through a shell; a name starting with '-' is passed as
// "./name" so that it is never read as an option. The child is reaped when
// it ends. True when it was started.
PX_DLL_EXPORT BOOL SpawnShellOpen(const CString& path);
