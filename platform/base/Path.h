// The separator of native paths. Code that splits or joins paths uses this
// constant and searches for it character by character (see Mbcs.h).
#pragma once

constexpr char kPathSeparator = '/';
constexpr const char* kPathSeparatorString = "/";
