// Reading written pages the way an accessibility checker does, without a
// browser: the rules each page must keep (image texts, language, one main
// region, navigation in nav, a visible focus ring) and the colours a
// browser would take from the written style sheets in the light and in the
// dark scheme, with the WCAG contrast between them.
#pragma once

#include <map>
#include <string>
#include <vector>

// What a page breaks, one line per fault; empty for a page that keeps every
// rule. classic: a page of the classic designs, of which only the image
// texts are asked (their bytes stay as they always were).
std::vector<std::string> AccessibilityFaults(const std::string& page, bool classic);

// The rules of a style sheet, in order, each under the media condition it
// lies in ("" at the top level).
struct CssRule {
  std::string media;
  std::string selector;
  std::map<std::string, std::string> declarations;
};
std::vector<CssRule> ParseCss(const std::string& css);
// The text of every <style> element of a page, in order.
std::string PageStyles(const std::string& page);

// The colours of a page's text and links as the cascade gives them:
// rules whose selector is :root, html, :root:not(.c), body, a:link,
// a:visited or a:active (alone or in a list), in the light or the dark
// scheme, for a root element with the given classes; var() resolved from
// the root's custom properties. Empty where nothing sets one.
struct PageColours {
  std::string text;
  std::string background;
  std::string link;
  std::string visited;
  std::string active;
  // The colour of the outline drawn around a focused element.
  std::string focus;
};
PageColours ColoursOf(const std::vector<CssRule>& rules, bool dark, const std::vector<std::string>& rootClasses);

// WCAG 2 contrast ratio of two colours written #rgb or #rrggbb; 0 for a
// colour written otherwise.
double ContrastRatio(const std::string& a, const std::string& b);

// Whether the rules draw a visible outline on a focused element: a rule
// for :focus-visible (or :focus) with an outline of some width and style,
// and none that takes the outline away from a focused element.
bool FocusRingIsVisible(const std::vector<CssRule>& rules);
