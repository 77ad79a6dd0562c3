// Every choice that shapes a catalog: page colours, the pager, the design of
// the thumbnail area, the naming and handling of files, the size and format
// of the thumbnails, the page title and head text. The wizard edits it, the
// style file saves and loads it, the thumbnail maker and the page writer
// read it. Every member's range and codes are in the settings schema
// (SettingsSchema.h), which the wizard, the style file and the command line
// check; a record set in code may still hold other codes, and each reader
// says what such a value means.
#pragma once

#include "pixora/zoom/PxZoomRequest.h"
#include "platform/base/CString.h"

struct CatalogSettings {
  // All members at their defaults; the save directory is the user's
  // documents folder followed by "Glimmerdex/".
  CatalogSettings();

  CString textColor;
  CString linkColor;
  CString visitedLinkColor;
  CString activeLinkColor;
  CString backgroundColor;
  CString backgroundImage;  // path of the page background image

  int pagerKind = 0;   // 0 texts, 1 images, 2 page numbers
  int pagerAlign = 1;  // 0 left, 1 centre, 2 right
  int pagerBelow = 0;  // 0 above the thumbnails, else below
  // Linked items: a text (text pager) or an image path (image pager);
  // unlinked items are used by the image pager only.
  CString firstLinked;
  CString firstUnlinked;
  CString nextLinked;
  CString nextUnlinked;
  CString prevLinked;
  CString prevUnlinked;
  unsigned int pagerImageBorder = 0;

  int designType = 1;  // 0 simple sequence, 1 table, 2 modern (HTML5 grid)
  unsigned int tableBorder = 0;
  unsigned int tableCellSpacing = 0;
  unsigned int tableCellPadding = 0;
  CString tableBackgroundColor;
  int tableAlign = 1;
  int captionFileName = 1;
  int captionImageSize = 0;
  // The modern design's captions: 0 each picture's file name, 1 its title
  // (the text file beside it, else the photo's own title or description,
  // else the name). The classic designs' captions are the two above.
  int captionSource = 0;
  // Nonzero: the modern design makes the list's folders albums, each with
  // pages of its own under a top page of albums.
  int albums = 0;
  // The modern design's viewers: the long side in pixels of the web-sized
  // copy each shows of a larger picture; 0 shows the picture itself.
  unsigned int viewSize = 2048;

  int copySource = 0;  // on only when exactly 1
  int deleteSource = 0;
  CString addedText;
  int addedTextAtEnd = 1;  // 0 before the file title, else after it
  CString htmlFileTitle;
  CString saveDirectory;
  // The catalog's order: 0 the list's, 1 by the date each photo was taken
  // (then by name; pictures without a date last).
  int sortOrder = 0;

  unsigned int columnsPerPage = 5;
  unsigned int rowsPerPage = 5;
  int sizeMode = 1;  // 0 by size, else by ratio
  unsigned int thumbWidth = 130;
  unsigned int thumbHeight = 90;
  unsigned int ratioNumerator = 1;
  unsigned int ratioDenominator = 5;
  int keepAspect = 0;
  int thumbFormat = 2;  // 0 BMP, 1 PNG, 2 JPEG
  unsigned int quality = 90;
  // Nonzero: every picture is turned to the orientation its file stores
  // (JPEG and WebP EXIF, TIFF, JPEG XL) before its thumbnail is made.
  int autoOrient = 0;
  // Nonzero: colours by the picture's profile (CMakeThumbnail::colourProfile).
  int colourProfile = 1;

  CString pageTitle;
  int titleAlign = 1;
  CString headText;  // put into HEAD as it stands
};

// The thumbnails' resampling: area averaging to the box or by the ratio,
// as sizeMode says.
PxZoomRequest ZoomRequestOf(const CatalogSettings& settings);

// The user's documents folder with a trailing separator: XDG_DOCUMENTS_DIR
// of the user-dirs.dirs file, else "Documents" in the home folder. Empty
// when no home folder is known or its name cannot be held in Shift-JIS.
CString GetUserDocumentsFolder();
