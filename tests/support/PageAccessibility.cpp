/*
 * Checks written HTML and CSS with small regex and search scanners in place of a browser. One path
 * cuts a page into tags and walks them in order, counting how deep it is in nav and figure
 * elements to report faults. The other takes the text of the style elements, parses it to a flat
 * list of rules, and runs a reduced cascade over that list to find the colours of text, links and
 * focus outline. The rule order from the parser must be kept, because the cascade settles ties by
 * it. The contrast and focus ring checks work on the resulting colours and rules.
 */
#include "tests/support/PageAccessibility.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <functional>
#include <regex>
#include <sstream>

namespace {

std::string Lower(std::string text) {
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

// Text of nothing but blanks gives an empty string; the early return keeps npos out of the substr
// arithmetic.
std::string Trim(const std::string& text) {
  const size_t first = text.find_first_not_of(" \t\r\n");
  if (first == std::string::npos) return std::string();
  return text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1);
}

// text without what lies between each <name ...> and its </name>, which
// goes to bodies, one line each (a search, not a pattern: std::regex
// recurses once a character and would run out of stack on a long script).
std::string WithoutBodies(const std::string& text, const std::string& name, std::string* bodies = nullptr) {
  std::string out;
  size_t at = 0;
  for (;;) {
    const size_t open = text.find("<" + name, at);
    const size_t start = open == std::string::npos ? open : text.find('>', open);
    const size_t close = start == std::string::npos ? start : text.find("</" + name + ">", start);
    // An element that is never closed ends the search, and the rest of the text is kept as it
    // stands.
    if (close == std::string::npos) return out + text.substr(at);
    out += text.substr(at, start + 1 - at);
    if (bodies) *bodies += text.substr(start + 1, close - start - 1) + "\n";
    // Going on at the end tag, not after it, leaves both tags in the result: "<style>x</style>"
    // becomes "<style></style>".
    at = close;
  }
}

// One tag of a page: its name in lower case ("/main" for an end tag) and
// its attributes (names in lower case, values as written).
struct Tag {
  std::string name;
  std::map<std::string, std::string> attributes;
};

std::vector<Tag> TagsOf(const std::string& page) {
  // Quoted values are matched as units, so a '>' inside one, as in alt="a > b", does not end the
  // tag.
  static const std::regex tag(R"(<(/?[A-Za-z][A-Za-z0-9]*)((?:[^>"']|"[^"]*"|'[^']*')*)>)");
  static const std::regex attribute(R"re(([A-Za-z][A-Za-z0-9:-]*)(?:\s*=\s*(?:"([^"]*)"|'([^']*)'|([^\s"'>]+)))?)re");
  std::vector<Tag> tags;
  // Script and style bodies are no markup.
  const std::string markup = WithoutBodies(WithoutBodies(page, "script"), "style");
  for (auto it = std::sregex_iterator(markup.begin(), markup.end(), tag); it != std::sregex_iterator(); ++it) {
    Tag t{Lower((*it)[1].str()), {}};
    const std::string rest = (*it)[2].str();
    for (auto a = std::sregex_iterator(rest.begin(), rest.end(), attribute); a != std::sregex_iterator(); ++a) {
      // Groups 2, 3 and 4 hold a value in double quotes, in single quotes or without quotes. An
      // attribute with no value at all falls to group 4, which is then empty.
      const int value = (*a)[2].matched ? 2 : (*a)[3].matched ? 3 : 4;
      t.attributes[Lower((*a)[1].str())] = (*a)[value].str();
    }
    tags.push_back(std::move(t));
  }
  return tags;
}

// The fragment is dropped before the ending is tested, so "view.html#top" counts as a page and
// "#top" does not. The path must be longer than the ending itself.
bool LinksAPage(const std::string& href) {
  const std::string path = href.substr(0, href.find('#'));
  return path.size() > 5 && Lower(path.substr(path.size() - 5)) == ".html";
}

}  // namespace

std::vector<std::string> AccessibilityFaults(const std::string& page, bool classic) {
  std::vector<std::string> faults;
  int mains = 0;
  int navDepth = 0;
  int cellDepth = 0;  // inside a catalog cell, whose link leads to its viewer
  int figureDepth = 0;
  bool sawHtml = false;
  for (const Tag& tag : TagsOf(page)) {
    const auto attribute = [&](const char* name) {
      const auto it = tag.attributes.find(name);
      return it == tag.attributes.end() ? std::string() : it->second;
    };
    if (tag.name == "img") {
      // A missing attribute and an empty one both read as "", so alt="" is reported too.
      if (attribute("alt").empty()) faults.push_back("an image without alt text: " + attribute("src"));
    }
    if (classic) continue;
    if (tag.name == "html") {
      sawHtml = true;
      if (attribute("lang").empty()) faults.push_back("html without lang");
    } else if (tag.name == "main") {
      ++mains;
    } else if (tag.name == "nav") {
      ++navDepth;
    } else if (tag.name == "/nav") {
      --navDepth;
    } else if (tag.name == "figure") {
      ++figureDepth;
      // The blanks around the class list make this a whole-word test: "cell wide" matches and
      // "cells" does not.
      if ((" " + attribute("class") + " ").find(" cell ") != std::string::npos) cellDepth = figureDepth;
    } else if (tag.name == "/figure") {
      // cellDepth remembers at which figure depth the cell opened. With a cell at depth 1 and a
      // plain figure at depth 2 inside it, the inner end tag leaves the cell open and the outer
      // one closes it. The comparison has to come before the depth is lowered.
      if (cellDepth == figureDepth) cellDepth = 0;
      --figureDepth;
    } else if (tag.name == "a" && LinksAPage(attribute("href")) && navDepth == 0 && cellDepth == 0) {
      faults.push_back("a link to a page outside nav: " + attribute("href"));
    }
  }
  // These two faults concern the whole page, so they can be told only after the last tag.
  if (!classic) {
    if (!sawHtml) faults.push_back("no html element");
    if (mains != 1) faults.push_back(std::to_string(mains) + " main elements");
  }
  return faults;
}

std::vector<CssRule> ParseCss(const std::string& text) {
  std::string css;
  // Comments go first, so that braces, colons or semicolons inside them cannot upset the rule
  // parser. A comment that is never closed swallows the rest of the sheet.
  for (size_t at = 0; at < text.size();) {
    const size_t comment = text.find("/*", at);
    css += text.substr(at, comment == std::string::npos ? std::string::npos : comment - at);
    const size_t end = comment == std::string::npos ? comment : text.find("*/", comment + 2);
    at = end == std::string::npos ? text.size() : end + 2;
  }
  std::vector<CssRule> rules;
  // Reads the rules from at up to the end of the block (or of the text),
  // under media.
  std::function<size_t(size_t, const std::string&)> block = [&](size_t at, const std::string& media) {
    while (at < css.size()) {
      const size_t open = css.find_first_of("{}", at);
      if (open == std::string::npos) return css.size();
      // This brace closes the surrounding block, since the closing brace of a plain rule is
      // consumed further down. The caller goes on right after it.
      if (css[open] == '}') return open + 1;
      const std::string prelude = Trim(css.substr(at, open - at));
      if (prelude.rfind("@media", 0) == 0) {
        // The call reads the rules inside the media block and returns the position after its
        // closing brace, where this loop resumes. The rules land in the same list, so the order of
        // the sheet is kept across blocks.
        at = block(open + 1, Trim(prelude.substr(6)));
        continue;
      }
      const size_t close = css.find('}', open);
      // A rule cut off before its closing brace is dropped.
      if (close == std::string::npos) return css.size();
      CssRule rule{media, prelude, {}};
      std::stringstream body(css.substr(open + 1, close - open - 1));
      for (std::string declaration; std::getline(body, declaration, ';');) {
        const size_t colon = declaration.find(':');
        if (colon == std::string::npos) continue;
        // The first colon splits name from value, so later colons stay in the value. A property
        // repeated within one rule keeps its last value.
        rule.declarations[Lower(Trim(declaration.substr(0, colon)))] = Trim(declaration.substr(colon + 1));
      }
      rules.push_back(std::move(rule));
      at = close + 1;
    }
    return at;
  };
  block(0, "");
  return rules;
}

std::string PageStyles(const std::string& page) {
  std::string css;
  // Only the collected bodies matter here; the returned markup is thrown away.
  WithoutBodies(page, "style", &css);
  return css;
}

namespace {

enum class Element { kRoot, kBody, kLink, kVisited, kActive };

// The specificity of one of the selectors ColoursOf knows (ids, then
// classes and pseudo-classes, then element names, as one number), or -1
// where the selector does not match the element.
int Specificity(const std::string& selector, Element element, const std::vector<std::string>& rootClasses) {
  static const std::regex root(R"((?::root|html)((?::not\(\.[A-Za-z0-9_-]+\)|\.[A-Za-z0-9_-]+)*))");
  std::smatch match;
  if (element == Element::kRoot && std::regex_match(selector, match, root)) {
    // A class or pseudo-class counts 10 and an element name 1, so ":root" starts at 10 and "html"
    // at 1. Each condition that holds adds 10: ":root:not(.dark)" scores 20 on a root without the
    // class dark, and "html.dark" scores 11 on a root with it.
    int score = selector.rfind(":root", 0) == 0 ? 10 : 1;
    static const std::regex condition(R"((:not\()?\.([A-Za-z0-9_-]+)\)?)");
    const std::string conditions = match[1].str();
    for (auto it = std::sregex_iterator(conditions.begin(), conditions.end(), condition); it != std::sregex_iterator();
         ++it) {
      const bool has = std::find(rootClasses.begin(), rootClasses.end(), (*it)[2].str()) != rootClasses.end();
      // Group 1 is matched for ":not(". A plain class must be present and a negated one absent; if
      // either fails, the whole selector does not match.
      if (has == (*it)[1].matched) return -1;
      score += 10;
    }
    return score;
  }
  if (element == Element::kBody && selector == "body") return 1;
  // A plain "a" reaches links in all three states, with less weight than the pseudo-class
  // selectors below.
  if (selector == "a" && element != Element::kRoot && element != Element::kBody) return 1;
  if (selector == "a:link" && element == Element::kLink) return 11;
  if (selector == "a:visited" && element == Element::kVisited) return 11;
  if (selector == "a:active" && element == Element::kActive) return 11;
  return -1;
}

bool MediaApplies(const std::string& media, bool dark) {
  if (media.empty()) return true;
  // Blanks are removed so that "(prefers-color-scheme: dark)" and the form without a space compare
  // equal. Conditions other than the two schemes, such as print, count as not applying.
  const std::string m = std::regex_replace(Lower(media), std::regex(R"(\s+)"), "");
  if (m == "(prefers-color-scheme:dark)") return dark;
  if (m == "(prefers-color-scheme:light)") return !dark;
  return false;
}

// The declarations that win for an element, by specificity, then order.
std::map<std::string, std::string> Cascade(const std::vector<CssRule>& rules, Element element, bool dark,
                                           const std::vector<std::string>& rootClasses) {
  // Maps each property to the specificity and the value of the declaration that leads so far.
  std::map<std::string, std::pair<int, std::string>> won;
  for (const CssRule& rule : rules) {
    if (!MediaApplies(rule.media, dark)) continue;
    int best = -1;
    std::stringstream list(rule.selector);
    for (std::string selector; std::getline(list, selector, ',');) {
      // In a selector list the most specific selector that matches decides the weight of the rule.
      best = std::max(best, Specificity(Trim(selector), element, rootClasses));
    }
    if (best < 0) continue;
    for (const auto& [name, value] : rule.declarations) {
      auto it = won.find(name);
      // With <=, a later rule wins a tie. A later "a" rule (1) still cannot displace the colour
      // set by an earlier "a:link" (11).
      if (it == won.end() || it->second.first <= best) won[name] = {best, value};
    }
  }
  std::map<std::string, std::string> out;
  for (const auto& [name, value] : won) out[name] = value.second;
  return out;
}

// Replaces one var() per round, so a property that refers to another is followed step by step.
// Eight rounds at most keep properties that refer to each other from looping forever. Where the
// root lacks the name, the fallback is used: "var(--ink, #222)" gives "#222". The result is in
// lower case, which the hex pattern in ColoursOf relies on.
std::string Resolve(std::string value, const std::map<std::string, std::string>& root) {
  static const std::regex var(R"(var\(\s*(--[A-Za-z0-9_-]+)\s*(?:,\s*([^)]*))?\))");
  for (int depth = 0; depth < 8; ++depth) {
    std::smatch match;
    if (!std::regex_search(value, match, var)) break;
    const auto it = root.find(match[1].str());
    const std::string replacement = it != root.end() ? it->second : match[2].str();
    value = match.prefix().str() + replacement + match.suffix().str();
  }
  return Trim(Lower(value));
}

}  // namespace

PageColours ColoursOf(const std::vector<CssRule>& rules, bool dark, const std::vector<std::string>& rootClasses) {
  const auto root = Cascade(rules, Element::kRoot, dark, rootClasses);
  auto colour = [&](Element element, const char* property) {
    const auto declarations = Cascade(rules, element, dark, rootClasses);
    const auto it = declarations.find(property);
    return it == declarations.end() ? std::string() : Resolve(it->second, root);
  };
  PageColours colours;
  colours.text = colour(Element::kBody, "color");
  // A body without a colour of its own shows the one set on the root element; the background below
  // is treated alike.
  if (colours.text.empty()) colours.text = colour(Element::kRoot, "color");
  colours.background = colour(Element::kBody, "background-color");
  if (colours.background.empty()) colours.background = colour(Element::kRoot, "background-color");
  colours.link = colour(Element::kLink, "color");
  colours.visited = colour(Element::kVisited, "color");
  colours.active = colour(Element::kActive, "color");
  static const std::regex hex(R"(#[0-9a-f]{6}\b|#[0-9a-f]{3}\b)");
  for (const CssRule& rule : rules) {
    const auto outline = rule.declarations.find("outline");
    if (!MediaApplies(rule.media, dark) || rule.selector.find(":focus") == std::string::npos ||
        outline == rule.declarations.end()) {
      continue;
    }
    std::smatch match;
    const std::string value = Resolve(outline->second, root);
    // The last applying focus rule with a hex colour in its outline gives the result; specificity
    // plays no part here.
    if (std::regex_search(value, match, hex)) colours.focus = match.str();
  }
  return colours;
}

double ContrastRatio(const std::string& a, const std::string& b) {
  auto luminance = [](std::string colour, double& out) {
    static const std::regex hex(R"(#([0-9a-fA-F]{3}|[0-9a-fA-F]{6}))");
    if (!std::regex_match(colour, hex)) return false;
    colour = colour.substr(1);
    // The short form doubles each digit: "#1af" stands for "#11aaff".
    if (colour.size() == 3) colour = {colour[0], colour[0], colour[1], colour[1], colour[2], colour[2]};
    double channels[3];
    for (int i = 0; i < 3; ++i) {
      const double c = std::stoi(colour.substr(static_cast<size_t>(2 * i), 2), nullptr, 16) / 255.0;
      // Undoes the sRGB transfer curve, because the luminance weights below apply to linear light.
      channels[i] = c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    }
    out = 0.2126 * channels[0] + 0.7152 * channels[1] + 0.0722 * channels[2];
    return true;
  };
  double la = 0, lb = 0;
  if (!luminance(a, la) || !luminance(b, lb)) return 0;
  // The lighter colour goes on top, so the order of the arguments does not matter. Black and white
  // give 1.05 / 0.05 = 21 and equal colours give 1, so a result of 0 can only mean an unreadable
  // colour.
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

bool FocusRingIsVisible(const std::vector<CssRule>& rules) {
  // A numeric width needs a digit other than zero: "0.5px" passes, "0px" does not.
  static const std::regex width(R"((^|\s)(thin|medium|thick|[0-9.]*[1-9][0-9.]*(px|rem|em)))");
  static const std::regex style(R"((^|\s)(solid|dotted|dashed|double|groove|ridge|inset|outset|auto)(\s|$))");
  bool drawn = false;
  for (const CssRule& rule : rules) {
    if (rule.selector.find(":focus") == std::string::npos) continue;
    const auto outline = rule.declarations.find("outline");
    if (outline == rule.declarations.end()) continue;
    const std::string value = Lower(outline->second);
    const bool visible = std::regex_search(value, width) && std::regex_search(value, style);
    // One focus rule with an invisible outline decides the answer, whatever other rules draw.
    if (!visible) return false;  // a rule that takes the ring away
    drawn = true;
  }
  return drawn;
}
