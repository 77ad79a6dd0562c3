// Colour-managed pictures made in the tests: ICC profiles built with Little
// CMS, a photo-like picture of saturated and smooth colours, JPEG files
// that embed a profile (in as many APP2 chunks as it takes) or an EXIF
// block, and the PSNR of two renderings.
#pragma once

#include <string>
#include <vector>

using ColourBytes = std::vector<unsigned char>;

// Display P3 (its primaries, D65, sRGB's curve) and Adobe RGB (1998), each
// made with cmsCreateRGBProfile and described by its name; sRGB as Little
// CMS builds it; a gray profile of gamma 1.8; a profile of other
// primaries with a description padded to about padTo bytes.
ColourBytes DisplayP3ProfileBytes();
ColourBytes AdobeRgbProfileBytes();
ColourBytes SrgbProfileBytes();
ColourBytes GrayProfileBytes();
ColourBytes WideProfileBytes(const char* description, size_t padTo = 0);

// width x height pixels as blue, green, red rows, top to bottom: smooth
// fields of strong colour with some fine texture, like a photograph.
ColourBytes PhotoLikeBgr(int width, int height);

// pixels as a baseline JPEG file at quality, embedding profile when it is
// not empty: blue, green, red rows (components 3), gray (1), or CMYK (4,
// written as libjpeg writes it, with Adobe's marker and inverted samples).
ColourBytes EncodeJpeg(const ColourBytes& pixels, int width, int height, int quality, const ColourBytes& profile,
                       int components = 3);

// A Little CMS profile (cmsHPROFILE) saved to bytes and closed, with the
// description set first when one is given.
ColourBytes SavedProfile(void* profile, const char* description = nullptr);

// A JPEG file with one more segment (marker, payload) right after SOI.
ColourBytes WithJpegSegment(const ColourBytes& jpeg, unsigned char marker, const ColourBytes& payload);
// An EXIF block (starting "Exif\0\0", little-endian) whose EXIF directory
// holds ColorSpace = colorSpace and whose interoperability directory holds
// the index text (three letters).
ColourBytes ExifColourBlock(unsigned colorSpace, const char* index);

// The PSNR in dB of two byte sequences of one length; 99 when equal.
double Psnr(const ColourBytes& a, const ColourBytes& b);

// The path of jpgicc (Little CMS's JPEG converter), or empty when it is
// not installed.
std::string JpgiccPath();
