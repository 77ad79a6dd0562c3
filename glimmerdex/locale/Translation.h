// The command line's own texts in the user's language. The sources hold
// them in English (ASCII, so that they are the same bytes whatever the
// compiler's execution character set); the program's GNU gettext catalog
// gives the Japanese, chosen by the locale of messages (LC_ALL,
// LC_MESSAGES, LANG, LANGUAGE). A translated text is UTF-8 and goes to
// the terminal as it is, never through the Shift-JIS conversion.
//
// A new text: write it as Tr("...") where it is shown (TrLater("...") where
// a table stores it for a Tr later), then give it its msgstr in
// po/ja.po; the build refuses a text the catalog does not translate.
#pragma once

#include <string>

// The gettext domain: po/ja.po is installed as
// share/locale/ja/LC_MESSAGES/glimmerdex.mo.
inline constexpr char kTextDomain[] = "glimmerdex";

// Takes the locale of messages from the environment and binds the domain
// to the catalogs found for the running program. Call once, first thing.
void UseMessageCatalogs();
// The folder of message catalogs of a program in programFolder: the build
// tree's own for the build tree's programs, else the installed one at the
// place the build gives relative to the programs' folder.
std::string MessageCatalogFolder(const std::string& programFolder);

// english in the user's language (UTF-8); english itself when the catalog
// has no translation or the locale is none the catalog serves.
const char* Tr(const char* english);
// Marks english for the catalog where it is stored, to be passed to Tr
// where it is shown.
constexpr const char* TrLater(const char* english) { return english; }
// A translated printf format filled in (its %s take UTF-8 texts).
std::string TrFormat(const char* englishFormat, ...) __attribute__((format(printf, 1, 2)));
