#!/usr/bin/env python3
"""The whole-gallery check of the modern design.

Makes the photo tree of gx_gallery_tree (300 photos, 12 folders three levels
deep, one of 24 megapixels), catalogs it with the modern design (with
albums and titles as captions where the program has those options) and
checks what a visitor gets:

  tidy        no page has an error (warnings allowed)
  links       every href, src, srcset entry (and the viewer's preloads) of
              every page names a file on disk
  images      headless Chromium at 390 px (pixel ratio 3) and 1280 px
              (ratio 1 and 2) loads every image of every page, and draws
              none wider than its chosen source's pixels at that ratio
  viewer      the arrow keys, Escape and a synthetic swipe go where the
              viewer's links go
  search      the album pages' search box keeps the cell of a keyword, none
              for a word no picture has, and all once emptied
  phone bytes the bytes a phone loads to view the 24-megapixel photo
  update      after one folder's photos changed, --update remakes the
              pictures of that folder alone
  classic     the table and simple designs' files are byte for byte those
              of a reference folder (--make-reference writes one)

Options the program does not have yet are reported and their checks
skipped; the rest still run. Prints a table of every check and exits 1
when one failed.
"""

import argparse
import hashlib
import html.parser
import http.server
import json
import os
import re
import shutil
import subprocess
import sys
import tempfile
import threading
import time
import urllib.parse

PASS, FAIL, SKIP = "pass", "FAIL", "skipped"
SCREENS = [(390, 844, 3), (1280, 800, 1), (1280, 800, 2)]
PHONE_LIMIT = 1.5 * 1024 * 1024
CLASSIC_DESIGNS = ["table", "simple"]
# Pages per browser run: one run holds a few minutes of virtual time.
BATCH = 40


class Report:
    def __init__(self):
        self.rows = []
        self.figures = []

    def add(self, name, status, detail=""):
        self.rows.append((name, status, detail))
        print(f"[{status}] {name}: {detail}", flush=True)

    def figure(self, name, value):
        self.figures.append((name, value))

    def failed(self):
        return any(status == FAIL for _, status, _ in self.rows)

    def print_table(self):
        if not self.rows:
            return
        width = max(len(name) for name, _, _ in self.rows)
        print("\nCheck".ljust(width + 1) + "  Result   Detail")
        print("-" * (width + 60))
        for name, status, detail in self.rows:
            print(f"{name.ljust(width)}  {status.ljust(7)}  {detail}")
        if self.figures:
            print("\nFigures")
            for name, value in self.figures:
                print(f"  {name}: {value}")


def run(args, **kw):
    return subprocess.run(args, stdout=subprocess.PIPE, stderr=subprocess.PIPE, **kw)


def make_tree(build, folder):
    made = run([os.path.join(build, "tests", "gx_gallery_tree"), folder], check=True)
    facts = {"folders": [], "keywords": {}}
    for line in made.stdout.decode().splitlines():
        kind, _, rest = line.partition(" ")
        if kind == "LARGE":
            facts["large"] = rest
        elif kind == "FOLDER":
            path, _, count = rest.rpartition(" ")
            facts["folders"].append((path, int(count)))
        elif kind == "KEYWORD":
            word, _, path = rest.partition(" ")
            facts["keywords"][word] = path
    return facts


def tree_digest(folder):
    lines = []
    for top, dirs, files in os.walk(folder):
        dirs.sort()
        for name in sorted(files):
            path = os.path.join(top, name)
            with open(path, "rb") as f:
                lines.append(hashlib.sha256(f.read()).hexdigest() + "  " + os.path.relpath(path, folder))
    return "\n".join(lines) + "\n"


def catalog_options(cli):
    """The options the catalog command has, from its help."""
    text = run([cli, "catalog", "--help"]).stdout.decode("utf-8", "replace")
    return set(re.findall(r"--[a-z][a-z-]+", text))


def catalog(cli, work, out, extra):
    """Runs one catalog of work/photos into work/out; the links from the
    pages to the photos are then the same wherever work lies."""
    args = [cli, "catalog", "--yes", *extra, "-o", out, "photos"]
    started = time.monotonic()
    result = run(args, cwd=work)
    return result, time.monotonic() - started


def files_under(folder):
    found = []
    for top, dirs, files in os.walk(folder):
        dirs.sort()
        for name in sorted(files):
            found.append(os.path.relpath(os.path.join(top, name), folder))
    return found


def page_charset(data):
    match = re.search(rb'<meta[^>]*charset="?([A-Za-z0-9_-]+)', data, re.I)
    name = match.group(1).decode().lower() if match else "shift_jis"
    return "cp932" if name in ("shift_jis", "x-sjis", "sjis") else name


# -- links ---------------------------------------------------------------

class LinkParser(html.parser.HTMLParser):
    ATTRIBUTES = ("href", "src", "data-src")
    SETS = ("srcset", "data-srcset")

    def __init__(self):
        super().__init__(convert_charrefs=True)
        self.links = []

    def handle_starttag(self, tag, attrs):
        for name, value in attrs:
            if value is None:
                continue
            if name in self.ATTRIBUTES:
                self.links.append((tag, name, value))
            elif name in self.SETS:
                for candidate in value.split(","):
                    parts = candidate.split()
                    if parts:
                        self.links.append((tag, name, parts[0]))


def local_target(page_dir, url):
    """The file a link of a page names, or None for a link off the disk
    (another scheme) or within the page."""
    parsed = urllib.parse.urlsplit(url)
    if parsed.scheme and parsed.scheme != "file":
        return None
    if not parsed.path:
        return None
    path = os.fsdecode(urllib.parse.unquote_to_bytes(parsed.path))
    if parsed.scheme == "file" or path.startswith("/"):
        return path
    return os.path.normpath(os.path.join(page_dir, path))


def page_links(path):
    with open(path, "rb") as f:
        data = f.read()
    parser = LinkParser()
    parser.feed(data.decode(page_charset(data), "replace"))
    return parser.links


def catalog_paths(out):
    """The paths catalog.json names, each with where it stands; None
    without the file."""
    path = os.path.join(out, "catalog.json")
    if not os.path.exists(path):
        return None
    with open(path, encoding="utf-8") as f:
        data = json.load(f)
    named = []
    for kind in ("albums", "pictures"):
        for n, entry in enumerate(data.get(kind, [])):
            for key in ("page", "thumbnail", "viewer", "view", "cover"):
                if entry.get(key):
                    named.append((f"catalog.json {kind}[{n}].{key}", entry[key]))
    return named


def check_links(report, out, pages):
    broken, total = [], 0
    try:
        named = catalog_paths(out)
    except ValueError as error:
        report.add("catalog.json", FAIL, f"not JSON: {error}")
        named = []
    if named is not None:
        for where, rel in named:
            total += 1
            if not os.path.isfile(os.path.normpath(os.path.join(out, rel))):
                broken.append(f"{where}: {rel}")
    for page in pages:
        for tag, attribute, url in page_links(os.path.join(out, page)):
            target = local_target(os.path.dirname(os.path.join(out, page)), url)
            if target is None:
                continue
            total += 1
            if not os.path.isfile(target):
                broken.append(f"{page}: <{tag} {attribute}> {url}")
    report.figure("links and srcset entries checked", total)
    if broken:
        report.add("links resolve", FAIL, f"{len(broken)} of {total} broken, first: " + "; ".join(broken[:5]))
    else:
        report.add("links resolve", PASS, f"{total} links and srcset entries over {len(pages)} pages")


# -- tidy ----------------------------------------------------------------

def check_tidy(report, out, pages):
    if not shutil.which("tidy"):
        report.add("tidy: no errors", SKIP, "tidy is not installed")
        return
    faulty = []
    for page in pages:
        path = os.path.join(out, page)
        with open(path, "rb") as f:
            charset = page_charset(f.read(2048))
        encoding = "utf8" if charset == "utf-8" else "shiftjis"
        result = run(["tidy", "-errors", "-quiet", "--input-encoding", encoding, path])
        # Exit status 2: errors; 1: warnings alone.
        if result.returncode >= 2:
            errors = [line for line in result.stderr.decode("utf-8", "replace").splitlines() if "Error:" in line]
            faulty.append(f"{page}: " + (errors[0].strip() if errors else "status %d" % result.returncode))
    if faulty:
        report.add("tidy: no errors", FAIL, f"{len(faulty)} of {len(pages)} pages, first: " + "; ".join(faulty[:3]))
    else:
        report.add("tidy: no errors", PASS, f"{len(pages)} pages")


# -- the browser ---------------------------------------------------------

# The frame's helpers are the viewer's browser test's.
with open(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "support", "ViewerProbe.js")) as f:
    HELPERS = f.read()

PROBE = r"""
var out = [];
function here(w) { return decodeURIComponent(w.location.href.slice(BASE.length)); }
async function complete(d) {
  for (var tries = 0; tries < 100; ++tries) {
    if (Array.from(d.images).every(function (i) { return i.complete; })) return;
    await wait(100);
  }
}
// Scrolls down the page a screen at a time, as a visitor does, so that
// every lazy image is asked for, then back to the top.
async function scrolled(frame) {
  var w = frame.contentWindow, d = frame.contentDocument;
  await complete(d);
  for (var y = 0; y < d.documentElement.scrollHeight; y += HEIGHT / 2) {
    w.scrollTo(0, y);
    await wait(60);
    await complete(d);
  }
  w.scrollTo(0, 0);
  await wait(60);
}
// The width in pixels of a file as the browser decodes it (an image's own
// naturalWidth is divided by the density its srcset candidate declares).
function pixels(src) {
  return new Promise(function (r) {
    var i = new Image();
    i.onload = function () { r(i.naturalWidth); };
    i.onerror = function () { r(0); };
    i.src = src;
  });
}
async function images(frame, page) {
  var w = frame.contentWindow, d = frame.contentDocument;
  var all = Array.from(d.images);
  for (var n = 0; n < all.length; ++n) {
    var img = all[n];
    // Measured where it lies on the screen.
    img.scrollIntoView({block: "nearest"});
    await wait(20);
    var src = img.currentSrc || img.src;
    var loaded = img.complete && img.naturalWidth > 0;
    var box = img.getBoundingClientRect(), wide = box.width;
    // A picture fitted into its box is drawn at the fitted width.
    var fit = w.getComputedStyle(img).objectFit;
    if ((fit == "contain" || fit == "scale-down") && img.naturalHeight > 0)
      wide = Math.min(wide, box.height * img.naturalWidth / img.naturalHeight);
    var px = loaded ? await pixels(src) : 0;
    out.push(["IMG", decodeURIComponent(page), n, loaded ? 1 : 0, wide.toFixed(2), px, w.devicePixelRatio, src].join("\t"));
  }
}
async function search(frame, page) {
  var w = frame.contentWindow, d = frame.contentDocument;
  var box = d.getElementById("search");
  if (!box) return;
  var cells = Array.from(d.querySelectorAll("[data-search]"));
  function shown() { return cells.filter(function (c) { return c.getClientRects().length > 0; }).length; }
  // A keyword one photo alone has where a cell holds one (an album's
  // cells may hold none), else the first word of the first cell.
  var word = "", chosen = cells[0];
  for (var c of cells) {
    var m = /shot\d+/.exec(c.getAttribute("data-search"));
    if (m) { word = m[0]; chosen = c; break; }
  }
  if (!word && chosen) word = (chosen.getAttribute("data-search").match(/[^\s,]{3,}/) || [""])[0];
  var date = chosen ? (/\d{4}-\d\d-\d\d/.exec(chosen.getAttribute("data-search")) || [""])[0] : "";
  var visible = !box.closest("[hidden]") && box.getClientRects().length > 0;
  // For each text typed: the cells shown, and whether the chosen one is.
  var counts = [];
  for (var text of [word.toUpperCase(), date, "no-such-picture-here", ""]) {
    box.value = text;
    box.dispatchEvent(new w.Event("input", {bubbles: true}));
    await wait(50);
    counts.push(shown(), chosen && chosen.getClientRects().length > 0 ? 1 : 0);
  }
  out.push(["SEARCH", decodeURIComponent(page), visible ? 1 : 0, word, date, cells.length].concat(counts).join("\t"));
}
async function moves(frame, viewer) {
  var list = [["ArrowRight", key("ArrowRight")], ["ArrowLeft", key("ArrowLeft")], ["Escape", key("Escape")],
              ["a", key("a")], ["swipe-left", swipe(-120, 10)], ["swipe-right", swipe(120, -10)],
              ["swipe-down", swipe(40, 150)]];
  for (var move of list) {
    await open(frame, BASE + viewer);
    var went = await after(frame, move[1]);
    out.push(["MOVE", decodeURIComponent(viewer), move[0], went ? 1 : 0, here(frame.contentWindow)].join("\t"));
  }
}
async function bytes(frame, viewer) {
  await open(frame, BASE + viewer);
  await complete(frame.contentDocument);
  await wait(1500);
  var w = frame.contentWindow, d = frame.contentDocument;
  for (var e of w.performance.getEntriesByType("navigation").concat(w.performance.getEntriesByType("resource"))) {
    out.push(["LOADED", viewer, "resource", e.transferSize, e.encodedBodySize, e.name].join("\t"));
  }
  for (var img of Array.from(d.images)) out.push(["LOADED", viewer, "image", 0, 0, img.currentSrc].join("\t"));
  for (var css of Array.from(d.querySelectorAll("link[rel=stylesheet]")))
    out.push(["LOADED", viewer, "style", 0, 0, css.href].join("\t"));
}
async function run() {
  var frame = document.getElementById("frame");
  for (var page of PAGES) {
    await open(frame, BASE + page);
    await scrolled(frame);
    await images(frame, page);
    await search(frame, page);
  }
  for (var viewer of MOVES) await moves(frame, viewer);
  for (var viewer of BYTES) await bytes(frame, viewer);
  document.getElementById("result").textContent = "[[\n" + out.join("\n") + "\n]]";
}
window.addEventListener("load", run);
"""


def chromium_path():
    if os.environ.get("GX_CHROMIUM"):
        return os.environ["GX_CHROMIUM"]
    return shutil.which("chromium") or shutil.which("chromium-browser")


class Server:
    """The work folder served over HTTP on the loopback, as a web server
    gives the pages to a visitor: the browser then times every resource it
    loads (it times none read from file: URLs)."""

    def __init__(self, folder):
        class Quiet(http.server.SimpleHTTPRequestHandler):
            def __init__(self, *args, **kw):
                super().__init__(*args, directory=folder, **kw)

            def log_message(self, *args):
                pass

        self.folder = folder
        self.httpd = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Quiet)
        self.url = f"http://127.0.0.1:{self.httpd.server_address[1]}/"
        threading.Thread(target=self.httpd.serve_forever, daemon=True).start()

    def file_of(self, url):
        """The file a URL of this server names."""
        if not url.startswith(self.url):
            return None
        path = urllib.parse.unquote_to_bytes(urllib.parse.urlsplit(url).path)
        return os.path.join(self.folder, os.fsdecode(path).lstrip("/"))

    def close(self):
        self.httpd.shutdown()
        self.httpd.server_close()


def probe(chromium, server, screen, pages, moves=(), byte_pages=()):
    """One browser run over some pages: the probe's lines, split in fields."""
    width, height, ratio = screen
    work = server.folder
    base = server.url + "modern/"
    probe_page = os.path.join(work, f"probe-{width}-{ratio}.html")
    with open(probe_page, "w", encoding="utf-8") as f:
        f.write(f'<!DOCTYPE html><html><body>\n<iframe id="frame" allowfullscreen '
                f'style="width:{width}px;height:{height}px;border:0"></iframe>\n'
                '<pre id="result">pending</pre>\n<script>\n'
                f"var BASE = {json.dumps(base)};\nvar HEIGHT = {height};\n"
                f"var PAGES = {json.dumps([urllib.parse.quote(p) for p in pages])};\n"
                f"var MOVES = {json.dumps([urllib.parse.quote(p) for p in moves])};\n"
                f"var BYTES = {json.dumps([urllib.parse.quote(p) for p in byte_pages])};\n"
                + HELPERS + PROBE + "</script></body></html>\n")
    profile = tempfile.mkdtemp(prefix="profile-", dir=work)
    args = [chromium, "--headless", "--disable-gpu", "--disable-quic", "--no-first-run",
            "--disable-background-networking", "--disable-component-update", "--disable-sync",
            "--user-data-dir=" + profile,
            "--virtual-time-budget=600000", "--dump-dom", f"--force-device-scale-factor={ratio}",
            # The pages' script errors reach standard error.
            "--enable-logging=stderr", "--v=0",
            f"--window-size={width + 40},{height + 200}"]
    if os.geteuid() == 0:
        args.append("--no-sandbox")
    args.append(server.url + urllib.parse.quote(os.path.basename(probe_page)))
    result = run(args, timeout=900)
    shutil.rmtree(profile, ignore_errors=True)
    text = result.stdout.decode("utf-8", "replace")
    start, end = text.find("[[\n"), text.find("\n]]")
    if start < 0 or end < 0:
        raise RuntimeError("the browser gave no result: " + result.stderr.decode("utf-8", "replace")[-500:])
    lines = html.unescape(text[start + 3:end]).splitlines()
    # Each as its message and source, without the log line's process and time.
    errors = [["ERROR", line[line.find('"'):]] for line in result.stderr.decode("utf-8", "replace").splitlines()
              if ":CONSOLE" in line and "Uncaught" in line]
    return [line.split("\t") for line in lines if line] + errors


def link_target(out, page, element_id):
    """Where the link with this id of a page leads, from the catalog's
    folder, its fragment kept."""
    with open(os.path.join(out, page), "rb") as f:
        data = f.read()
    text = data.decode(page_charset(data), "replace")
    match = re.search(r'<a id="%s"[^>]* href="([^"]*)"' % element_id, text)
    if not match:
        return None
    url = urllib.parse.urlsplit(html.unescape(match.group(1)))
    target = os.path.normpath(os.path.join(os.path.dirname(page), urllib.parse.unquote(url.path)))
    return target + ("#" + url.fragment if url.fragment else "")


def check_browser(report, chromium, work, out, pages, viewers, large_viewer, features):
    if not chromium:
        for name in ("no script errors", "images load", "no image drawn larger", "viewer keys and swipe", "search box",
                     "phone bytes (24 MP viewer)"):
            report.add(name, SKIP, "chromium is not installed")
        return
    moves = [v for v in (large_viewer, viewers[len(viewers) // 2] if viewers else None) if v]
    lines = []
    server = Server(work)
    try:
        # What the large photo's viewer loads, first, in a browser of its
        # own on each screen: nothing cached.
        if large_viewer:
            for screen in SCREENS:
                lines += [[f"{screen[0]}x{screen[2]}"] + fields
                          for fields in probe(chromium, server, screen, [], (), [large_viewer])]
        for screen in SCREENS:
            for at in range(0, len(pages), BATCH):
                last = at + BATCH >= len(pages)
                lines += [[f"{screen[0]}x{screen[2]}"] + fields for fields in
                          probe(chromium, server, screen, pages[at:at + BATCH], moves if last else ())]
    finally:
        server.close()
    file_of = server.file_of
    # Every line the browser gave, for a closer look.
    with open(os.path.join(work, "browser.tsv"), "w", encoding="utf-8") as f:
        f.writelines("\t".join(l) + "\n" for l in lines)

    errors = sorted({l[2] for l in lines if l[1] == "ERROR"})
    report.add("no script errors", FAIL if errors else PASS,
               f"{len(errors)}: " + "; ".join(errors[:3]) if errors else "none on any page at any screen")

    # Images: every one loaded, none drawn wider than its pixels.
    images = [l for l in lines if l[1] == "IMG"]
    unloaded = [l for l in images if l[4] != "1"]
    larger = []
    for l in images:
        screen, _, page, n, loaded, wide, px, ratio, src = l[:9]
        # One device pixel of the layout's rounding allowed.
        if loaded == "1" and float(wide) * float(ratio) > int(px) + 1:
            larger.append(f"{screen} {page} img {n}: {float(wide):.1f} css px x {ratio} > {px} px of "
                          f"{os.path.relpath(file_of(src) or src, out)}")
    report.figure("images checked (all screens)", len(images))
    if unloaded:
        first = ["%s %s img %s %s" % (l[0], l[2], l[3], l[8]) for l in unloaded[:5]]
        report.add("images load", FAIL, f"{len(unloaded)} of {len(images)} not loaded: " + "; ".join(first))
    else:
        report.add("images load", PASS, f"{len(images)} images on {len(pages)} pages at 390x3, 1280x1, 1280x2")
    if larger:
        pages_hit = sorted({l.split(" ")[1] for l in larger})
        by_screen = {}
        for l in larger:
            by_screen[l.split(" ")[0]] = by_screen.get(l.split(" ")[0], 0) + 1
        report.figure("images drawn larger than their pixels",
                      f"{len(larger)} (" + ", ".join(f"{k}: {v}" for k, v in sorted(by_screen.items())) + ")")
        with open(os.path.join(work, "drawn-larger.txt"), "w", encoding="utf-8") as f:
            f.writelines(l + "\n" for l in larger)
        report.add("no image drawn larger", FAIL,
                   f"{len(larger)} images on {len(pages_hit)} pages, first: " + "; ".join(larger[:4]))
    else:
        report.add("no image drawn larger", PASS, f"{len(images)} images")

    # The viewer's keys and swipes lead where its links lead.
    if not features["keys"]:
        report.add("viewer keys and swipe", SKIP, "the viewer has no key script")
    else:
        wrong, seen = [], 0
        for l in (l for l in lines if l[1] == "MOVE"):
            screen, _, viewer, move, went, where = l[:6]
            expected = {"ArrowRight": "next", "ArrowLeft": "prev", "Escape": "up",
                        "swipe-left": "next", "swipe-right": "prev"}.get(move)
            want = link_target(out, viewer, expected) if expected else None
            seen += 1
            if expected and not features["swipe"] and move.startswith("swipe"):
                continue
            if want is None:
                # No such link (the first or last picture): no move.
                ok = went == "0" and where == viewer
            else:
                ok = went == "1" and where == want
            if not ok:
                wrong.append(f"{screen} {viewer} {move}: at {where}, expected {want or 'no move'}")
        if wrong or not seen:
            report.add("viewer keys and swipe", FAIL, "; ".join(wrong[:4]) or "no move was made")
        else:
            report.add("viewer keys and swipe", PASS, f"{seen} moves on {len(moves)} viewers at 3 screens"
                       + ("" if features["swipe"] else " (swipe skipped: no touch script)"))

    # The search box.
    searches = [l for l in lines if l[1] == "SEARCH"]
    if not searches:
        report.add("search box", SKIP, "no page has a search box")
    else:
        wrong = []
        for l in searches:
            screen, _, page, visible, word, date, cells, found, kept, dated, dateKept, none, _, back = l[:14]
            # A photo's own keyword keeps its cell alone; its date keeps it
            # among others.
            alone = not word.startswith("shot") or found == "1"
            by_date = not date or dateKept == "1"
            if visible != "1" or not word or kept != "1" or not alone or not by_date or none != "0" \
                    or back != cells:
                wrong.append(f"{screen} {page}: box shown {visible}, '{word.upper()}' keeps {found} of {cells}"
                             f" cells (its cell {'shown' if kept == '1' else 'hidden'}), '{date}' keeps {dated} "
                             f"(the cell {'shown' if dateKept == '1' else 'hidden'}), a word of none keeps {none},"
                             f" emptied {back}")
        if wrong:
            report.add("search box", FAIL, f"{len(wrong)} of {len(searches)} pages: " + "; ".join(wrong[:3]))
        else:
            report.add("search box", PASS, f"{len(searches)} pages at 3 screens: keyword, date, no match, emptied")

    # What each screen loads for the large photo's viewer; the phone's is
    # the check.
    if not large_viewer:
        report.add("phone bytes (24 MP viewer)", FAIL, "the large photo has no viewer page")
        return
    phone = f"{SCREENS[0][0]}x{SCREENS[0][2]}"
    for screen in (f"{w}x{r}" for w, _, r in SCREENS):
        # Each file once: its size on disk, and the body size the browser timed.
        files, timed = {}, {}
        for l in (l for l in lines if l[1] == "LOADED" and l[0] == screen):
            _, _, _, kind, transfer, body, url = l[:7]
            path = file_of(url.split("#")[0])
            if path and os.path.isfile(path):
                files[path] = os.path.getsize(path)
            if kind == "resource":
                timed[url] = int(body)
        total = sum(files.values())
        biggest = ", ".join(f"{os.path.relpath(path, work)} {size}"
                            for path, size in sorted(files.items(), key=lambda item: -item[1])[:3])
        report.figure(f"bytes loaded for the 24 MP photo's viewer at {screen}",
                      f"{total} ({total / 1048576:.2f} MiB) in {len(files)} files (resource timing's bodies: "
                      f"{sum(timed.values())}); largest: {biggest}")
        if screen == phone:
            report.add("phone bytes (24 MP viewer)", PASS if files and total < PHONE_LIMIT else FAIL,
                       f"{total / 1048576:.2f} MiB of {PHONE_LIMIT / 1048576:.1f} MiB at {phone} ({large_viewer})")


# -- update --------------------------------------------------------------

def stamps(folder):
    result = {}
    for rel in files_under(folder):
        st = os.stat(os.path.join(folder, rel))
        result[rel] = (st.st_ino, st.st_mtime_ns, st.st_size)
    return result


def check_update(report, cli, work, extra, facts, options):
    if "--update" not in options or "--progress" not in options:
        report.add("update remakes one album", SKIP, "no --update or --progress option")
        return
    out = os.path.join(work, "modern")
    folder = facts["folders"][-1][0]
    photos = sorted(n for n in os.listdir(os.path.join(work, "photos", folder)) if n.endswith(".jpg"))
    # One photo replaced by another's bytes, one touched.
    changed = [os.path.join("photos", folder, photos[1]), os.path.join("photos", folder, photos[4])]
    shutil.copyfile(os.path.join(work, "photos", folder, photos[2]), os.path.join(work, changed[0]))
    os.utime(os.path.join(work, changed[1]))
    before = stamps(out)
    time.sleep(0.05)
    result, seconds = catalog(cli, work, out, extra + ["--update", "--progress=json"])
    if result.returncode != 0:
        report.add("update remakes one album", FAIL, f"status {result.returncode}: " +
                   result.stderr.decode("utf-8", "replace")[-300:])
        return
    after = stamps(out)
    # Each row's results name its thumbnail; its further sizes (2x, the
    # view and its larger copy) bear the same name in their folders.
    source_of = {}
    for line in result.stdout.decode("utf-8", "replace").splitlines():
        try:
            row = json.loads(line)
        except ValueError:
            continue
        source = os.path.relpath(os.path.join(work, row.get("file", "")), work)
        for made in row.get("results", []):
            source_of[os.path.basename(made)] = source
    remade, others = {}, []
    for rel in sorted(after):
        if before.get(rel) == after.get(rel) or rel.endswith(".html"):
            continue
        if os.path.basename(rel) in source_of:
            remade.setdefault(source_of[os.path.basename(rel)], []).append(rel)
        else:
            others.append(rel)
    inside = [s for s in remade if os.path.dirname(s) == os.path.join("photos", folder)]
    outside = [s for s in remade if s not in inside]
    missed = [c for c in changed if c not in remade]
    pages = [rel for rel in after if rel.endswith(".html") and before.get(rel) != after.get(rel)]
    report.figure("update run", f"{seconds:.1f} s; pictures remade: {len(inside)} in {folder}, "
                  f"{len(outside)} elsewhere; their files remade: {sum(len(v) for v in remade.values())} ("
                  + ", ".join(f for files in remade.values() for f in files)[:300] + f"); pages rewritten: "
                  f"{len(pages)}; other files rewritten: {', '.join(others) or 'none'}")
    if outside or missed:
        report.add("update remakes one album", FAIL,
                   f"remade elsewhere: {', '.join(outside[:4]) or 'none'}; changed but kept: "
                   f"{', '.join(missed) or 'none'}")
    else:
        report.add("update remakes one album", PASS,
                   f"{len(inside)} pictures of {folder} remade ({len(changed)} changed), none elsewhere")


# -- classic designs -----------------------------------------------------

def classic_catalogs(cli, work):
    made = {}
    for design in CLASSIC_DESIGNS:
        out = os.path.join(work, design)
        result, _ = catalog(cli, work, out, ["--quiet", "--design", design])
        if result.returncode != 0:
            raise RuntimeError(f"the {design} catalog failed: " + result.stderr.decode("utf-8", "replace"))
        made[design] = out
    return made


def make_reference(cli, work, reference, digest):
    os.makedirs(reference, exist_ok=True)
    for design, out in classic_catalogs(cli, work).items():
        shutil.rmtree(os.path.join(reference, design), ignore_errors=True)
        shutil.copytree(out, os.path.join(reference, design))
    with open(os.path.join(reference, "tree.sha256"), "w") as f:
        f.write(digest)
    print(f"Reference written to {reference}")


def comparable(rel, data):
    # The catalog's list of files records times and inodes of this run.
    return None if os.path.basename(rel) == "glimmerdex-catalog.txt" else data


def check_classic(report, cli, work, reference, digest):
    if not reference:
        report.add("classic pages unchanged", SKIP, "no reference folder given (--reference)")
        return
    with open(os.path.join(reference, "tree.sha256")) as f:
        if f.read() != digest:
            report.add("classic pages unchanged", FAIL, "the reference was made from another photo tree")
            return
    for design, out in classic_catalogs(cli, work).items():
        ref = os.path.join(reference, design)
        mine, theirs = set(files_under(out)), set(files_under(ref))
        differ = []
        for rel in sorted(mine & theirs):
            with open(os.path.join(out, rel), "rb") as a, open(os.path.join(ref, rel), "rb") as b:
                if comparable(rel, a.read()) != comparable(rel, b.read()):
                    differ.append(rel)
        pages = [rel for rel in differ if rel.endswith(".html")]
        others = [rel for rel in differ if not rel.endswith(".html")]
        extra, gone = sorted(mine - theirs), sorted(theirs - mine)
        count = len([rel for rel in theirs if rel.endswith(".html")])
        if pages or extra or gone:
            report.add(f"classic pages unchanged ({design})", FAIL,
                       f"pages differ: {', '.join(pages[:4]) or 'none'}; new files: {', '.join(extra[:4]) or 'none'};"
                       f" missing: {', '.join(gone[:4]) or 'none'}")
        else:
            report.add(f"classic pages unchanged ({design})", PASS, f"{count} pages byte for byte")
        report.add(f"classic thumbnails unchanged ({design})", FAIL if others else PASS,
                   f"differ: {', '.join(others[:4])}" if others else f"{len(theirs) - count} other files")


def top_page_note(out):
    """Where catalog.json says the top album's page is, as a note."""
    try:
        with open(os.path.join(out, "catalog.json"), encoding="utf-8") as f:
            albums = json.load(f).get("albums", [])
    except (OSError, ValueError):
        return ""
    top = [a.get("page") for a in albums if a.get("path") == ""]
    return f" (the top album's page is {top[0]})" if top else ""


def shows(page, name):
    """Whether a viewer page is the one of the photo of this file name: its
    title, picture or download link names it."""
    quoted = urllib.parse.quote(name).encode()
    if re.search(rb"<title>" + re.escape(name.encode()) + rb"</title>", page):
        return True
    for part in re.findall(rb'<figure class="picture".*?</figure>|<p class="original">.*?</p>', page, re.S):
        if name.encode() in part or quoted in part:
            return True
    return False


# -- main ----------------------------------------------------------------

def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--build", default="build")
    parser.add_argument("--reference", help="folder of the classic designs' catalogs to compare with")
    parser.add_argument("--make-reference", metavar="DIR", help="write the classic designs' catalogs there and stop")
    parser.add_argument("--work", help="work folder (default: a new temporary one)")
    parser.add_argument("--keep", action="store_true", help="keep the work folder")
    args = parser.parse_args()

    build = os.path.abspath(args.build)
    cli = os.path.join(build, "glimmerdex", "glimmerdex-cli")
    work = os.path.abspath(args.work) if args.work else tempfile.mkdtemp(prefix="gallery-check-")
    os.makedirs(work, exist_ok=True)
    for old in ("photos", "modern", *CLASSIC_DESIGNS):
        shutil.rmtree(os.path.join(work, old), ignore_errors=True)
    report = Report()
    try:
        started = time.monotonic()
        facts = make_tree(build, os.path.join(work, "photos"))
        digest = tree_digest(os.path.join(work, "photos"))
        report.figure("photo tree", f"{sum(c for _, c in facts['folders'])} photos in {len(facts['folders'])} "
                      f"folders, made in {time.monotonic() - started:.0f} s ({work}/photos)")
        if args.make_reference:
            make_reference(cli, work, os.path.abspath(args.make_reference), digest)
            return 0

        options = catalog_options(cli)
        wanted = {"--albums": ["--albums"], "--caption": ["--caption", "title"], "--design": ["--design", "modern"]}
        extra = []
        for option, words in wanted.items():
            if option in options:
                extra += words
                report.add(f"option {option}", PASS, "present")
            else:
                report.add(f"option {option}", SKIP, "the program has no such option yet")
        for option in ("--view-size", "--update", "--progress"):
            report.add(f"option {option}", PASS if option in options else SKIP,
                       "present" if option in options else "the program has no such option yet")
        out = os.path.join(work, "modern")
        result, seconds = catalog(cli, work, out, extra)
        report.figure("modern catalog", f"{seconds:.1f} s: glimmerdex-cli catalog --yes {' '.join(extra)}")
        if result.returncode != 0:
            report.add("modern catalog made", FAIL, f"status {result.returncode}: " +
                       result.stderr.decode("utf-8", "replace")[-300:])
            return 1
        pages = [rel for rel in files_under(out) if rel.endswith(".html")]
        texts = {}
        for rel in pages:
            with open(os.path.join(out, rel), "rb") as f:
                texts[rel] = f.read()
        viewers = [rel for rel, data in texts.items() if b'id="up"' in data and b'class="picture"' in data]
        large = [rel for rel in viewers if shows(texts[rel], os.path.basename(facts["large"]))]
        report.add("modern catalog made", PASS, f"{len(pages)} pages, {len(viewers)} viewers")
        # The page the run names as the catalog's (the one the desktop
        # offers to open in a browser) is one it wrote.
        named = [line for line in result.stdout.decode("utf-8", "replace").splitlines() if line.endswith(".html")]
        missing = [line for line in named if not os.path.isfile(os.path.join(work, line))]
        report.add("the page the run names exists", FAIL if missing or not named else PASS,
                   f"{', '.join(missing)} does not exist" + top_page_note(out)
                   if missing else ", ".join(named) or "the run named no page")
        report.figure("pages", f"{len(pages)} ({len(viewers)} viewers, {len(pages) - len(viewers)} lists)")
        report.figure("srcset attributes", sum(t.count(b" srcset=") for t in texts.values()))
        features = {"keys": any(b"keydown" in texts[v] for v in viewers[:1]),
                    "swipe": any(b"touchstart" in texts[v] for v in viewers[:1])}
        # What the pages offer, for the table: a missing one skips its check.
        offered = {"srcset (2x thumbnails, sized views)": any(b" srcset=" in t for t in texts.values()),
                   "viewer keys": features["keys"], "viewer swipe": features["swipe"],
                   "search box": any(b'id="search"' in t for t in texts.values()),
                   "catalog.json": os.path.exists(os.path.join(out, "catalog.json"))}
        for name, present in offered.items():
            report.add(f"pages offer {name}", PASS if present else SKIP, "yes" if present else "not in the pages")

        check_tidy(report, out, pages)
        check_links(report, out, pages)
        check_browser(report, chromium_path(), work, out, pages, viewers, large[0] if large else None, features)
        # The classic catalogs before the update check changes the tree.
        check_classic(report, cli, work, args.reference, digest)
        check_update(report, cli, work, extra, facts, options)
        report.figure("whole check", f"{time.monotonic() - started:.0f} s")
    finally:
        report.print_table()
        if not args.keep and not args.work:
            shutil.rmtree(work, ignore_errors=True)
    return 1 if report.failed() else 0


if __name__ == "__main__":
    sys.exit(main())
