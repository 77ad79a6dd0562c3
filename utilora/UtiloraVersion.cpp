/*
 * Returns the version text that the build supplies as GX_VERSION.
 */
#include "utilora/UtiloraVersion.h"

#ifndef GX_VERSION
#error "GX_VERSION comes from the build: the project's one version number"
#endif

const char* UtiloraGetVersion() { return GX_VERSION; }
