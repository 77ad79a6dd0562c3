// What the browser probes share (the viewer's browser test and
// scripts/gallery_check.py): a probe page opens the catalog's pages in a
// frame and drives them as a visitor does.
function wait(ms) { return new Promise(function (r) { setTimeout(r, ms); }); }
function open(frame, url) {
  return new Promise(function (r) { frame.onload = function () { frame.onload = null; r(); }; frame.src = url; });
}
// Runs action in the frame; true once the frame has loaded another page,
// false when none came within two seconds.
function after(frame, action) {
  return new Promise(function (r) {
    var timer = setTimeout(function () { frame.onload = null; r(false); }, 2000);
    frame.onload = function () { clearTimeout(timer); frame.onload = null; r(true); };
    action(frame.contentWindow, frame.contentDocument);
  });
}
// A key pressed where the focus is.
function key(name) {
  return function (w, d) {
    (d.activeElement || d.body).dispatchEvent(new w.KeyboardEvent("keydown", {key: name, bubbles: true}));
  };
}
// One finger moved by dx, dy CSS pixels over the viewer's picture.
function swipe(dx, dy) {
  return function (w, d) {
    var picture = d.querySelector(".picture");
    function touch(x, y) { return new w.Touch({identifier: 1, target: picture, clientX: x, clientY: y}); }
    var start = touch(200, 200), end = touch(200 + dx, 200 + dy);
    picture.dispatchEvent(new w.TouchEvent("touchstart", {touches: [start], changedTouches: [start], bubbles: true}));
    picture.dispatchEvent(new w.TouchEvent("touchend", {touches: [], changedTouches: [end], bubbles: true}));
  };
}
