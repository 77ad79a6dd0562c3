/*
 * Escapes byte by byte; multi-byte UTF-8 sequences pass through whole.
 */
#include "glimmerdex/engine/JsonText.h"

#include <cstdio>

std::string JsonQuoted(const std::string& utf8) {
  std::string json = "\"";
  for (const char c : utf8) {
    // Where char is signed, bytes from 0x80 up would otherwise count as control characters.
    const auto byte = static_cast<unsigned char>(c);
    if (c == '"' || c == '\\') {
      json += '\\';
      json += c;
    } else if (byte < 0x20) {
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\u%04x", byte);
      json += escaped;
    } else {
      json += c;
    }
  }
  return json + "\"";
}
