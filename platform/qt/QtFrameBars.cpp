// The frame window's bars: the menu bar from the frame's menu entries, the
// toolbar from its buttons and bitmap strip, and the status-bar panes at
// the places the layer gives them.
#include <QAction>
#include <QIcon>
#include <QMenu>
#include <QMenuBar>
#include <QPixmap>
#include <QTimer>
#include <algorithm>
#include <functional>

#include "platform/qt/QtWidgets.h"
#include "platform/qt/QtThreadWindows.h"
#include "platform/ui/Frame.h"

namespace {
// A menu entry's or toolbar button's action sends its command to the frame,
// and its prompt when the pointer rests on it.
void ConnectCommand(CQtHost::Impl& impl, QAction* action, WndNode* frame, UINT id) {
  // triggered comes from the user's action and not from setChecked, so the state updates below
  // send no commands. The action is also the connection's context, so the link ends when a rebuild
  // deletes it.
  QObject::connect(action, &QAction::triggered, action, [&impl, frame, id] {
    if (impl.Alive(frame)) UserInput::Command(frame, id);
  });
  QObject::connect(action, &QAction::hovered, action, [&impl, frame, id] {
    if (impl.Alive(frame)) UserInput::MenuSelect(frame, id);
  });
}
}  // namespace

// Flattens the menu tree into its commands, rebuilds the bar if their number has changed, then
// copies state onto the actions by position. A menu of Open, a separator and a submenu with A and
// B flattens to Open, A, B, three commands.
void CQtHost::Impl::UpdateFrameMenu(WndNode* node) {
  auto* frame = dynamic_cast<CFrameWidget*>(Widget(node));
  auto* wnd = dynamic_cast<CFrameWnd*>(node->wnd);
  if (!frame || !wnd) return;
  // These are addresses inside the frame's own entries, so the entries must not be changed before
  // the last loop is done.
  std::vector<const MenuEntry*> commands;
  std::function<void(const std::vector<MenuEntry>&)> collect = [&](const std::vector<MenuEntry>& entries) {
    for (const MenuEntry& e : entries) {
      if (!e.popup.empty()) collect(e.popup);
      else if (!e.separator) commands.push_back(&e);
    }
  };
  collect(wnd->GetMenuEntries());
  if (commands.size() != frame->menuActions.size()) {
    frame->menuBar()->clear();
    frame->menuActions.clear();
    // Walks depth first like collect and adds no action for a separator or a submenu title. The
    // last loop relies on this: position i must mean the same entry in commands and in
    // menuActions.
    std::function<void(QMenu*, const std::vector<MenuEntry>&)> build = [&](QMenu* menu,
                                                                         const std::vector<MenuEntry>& entries) {
      for (const MenuEntry& e : entries) {
        if (e.separator) {
          menu->addSeparator();
        } else if (!e.popup.empty()) {
          build(menu->addMenu(ToQt(e.text)), e.popup);
        } else {
          QAction* action = menu->addAction(ToQt(e.text));
          ConnectCommand(*this, action, node, e.id);
          frame->menuActions.emplace_back(e.id, action);
        }
      }
      // Entries are brought up to date just before the menu appears, rather than showing what the
      // last idle round left.
      QObject::connect(menu, &QMenu::aboutToShow, menu, [this, node, wnd] {
        if (Alive(node)) AfxCallGuarded([wnd] { wnd->OnIdleUpdateCmdUI(); });
      });
      // Hovering sends a command's id; closing the menu sends 0, which stands for no command.
      QObject::connect(menu, &QMenu::aboutToHide, menu, [this, node] {
        if (Alive(node)) UserInput::MenuSelect(node, 0);
      });
    };
    for (const MenuEntry& top : wnd->GetMenuEntries()) {
      QMenu* menu = frame->menuBar()->addMenu(ToQt(top.text));
      build(menu, top.popup);
    }
  }
  for (size_t i = 0; i < commands.size() && i < frame->menuActions.size(); ++i) {
    QAction* action = frame->menuActions[i].second;
    action->setEnabled(commands[i]->enabled);
    // An action becomes checkable the first time its entry is checked and remains so afterwards,
    // ready to show the unchecked state. This comes before setChecked because only a checkable
    // action can show a check.
    action->setCheckable(commands[i]->checked || action->isCheckable());
    action->setChecked(commands[i]->checked);
    if (action->text() != ToQt(commands[i]->text)) action->setText(ToQt(commands[i]->text));
  }
}

// Brings the toolbar and the status bar into line with the layer's items. Buttons are rebuilt when
// their number changes, otherwise just their enabled and checked states are copied.
void CQtHost::Impl::UpdateFrameBars(WndNode* frameNode) {
  auto* frame = dynamic_cast<CFrameWidget*>(Widget(frameNode));
  auto* wnd = dynamic_cast<CFrameWnd*>(frameNode->wnd);
  if (!frame || !wnd) return;
  for (auto& child : frameNode->children) {
    WndNode* bar = child.get();
    if (bar->kind == WndKind::ToolBar && frame->tools) {
      if (frame->toolActions.size() != bar->bar.size()) {
        frame->tools->clear();
        frame->toolActions.clear();
        const BarBitmap* strip = bar->barBitmap.get();
        for (const BarItem& item : bar->bar) {
          if (item.id == ID_SEPARATOR) {
            // A separator takes a place in toolActions too, under id 0, so that the positions stay
            // equal to those in bar->bar for the state loop below.
            frame->toolActions.emplace_back(0, frame->tools->addSeparator());
            continue;
          }
          QAction* action = frame->tools->addAction(ToQt(wnd->GetToolTipText(item.id)));
          // Without a picture the action has no icon, and the button shows its text, which is the
          // tool tip.
          if (strip && item.image >= 0 && strip->width > 0) {
            QImage image(strip->button.cx, strip->button.cy, QImage::Format_ARGB32);
            for (int y = 0; y < strip->button.cy; ++y) {
              for (int x = 0; x < strip->button.cx; ++x) {
                // The strip holds the pictures side by side. With buttons 16 wide, picture 2 takes
                // columns 32 to 47. Anything beyond the strip's edges counts as the key colour and
                // so turns transparent.
                const int sx = item.image * strip->button.cx + x;
                const DWORD p = sx < strip->width && y < strip->height
                                    ? strip->pixels[static_cast<size_t>(y) * strip->width + sx]
                                    : strip->keyColour;
                // The key colour becomes 0, fully transparent. Other pixels get full alpha:
                // 0x00FF0000 becomes 0xFFFF0000, an opaque red.
                image.setPixel(x, y, p == strip->keyColour ? 0u : (0xFF000000u | p));
              }
            }
            action->setIcon(QIcon(QPixmap::fromImage(image)));
          }
          action->setToolTip(ToQt(wnd->GetToolTipText(item.id)));
          ConnectCommand(*this, action, frameNode, item.id);
          frame->toolActions.emplace_back(item.id, action);
        }
      }
      for (size_t i = 0; i < bar->bar.size() && i < frame->toolActions.size(); ++i) {
        QAction* action = frame->toolActions[i].second;
        action->setEnabled(bar->bar[i].enabled);
        if (bar->bar[i].checked) action->setCheckable(true);
        action->setChecked(bar->bar[i].checked);
      }
    }
    if (bar->kind == WndKind::StatusBar && frame->status) {
      // Panes are added as needed but not removed: if the item count falls, the loop below hides
      // the surplus labels, and they are used again when it grows.
      while (frame->panes.size() < bar->bar.size()) {
        // Placed by PlacePanes, under the controls that sit on the bar.
        auto* label = new QLabel(frame->status);
        label->setObjectName(QStringLiteral("pane%1").arg(frame->panes.size()));
        label->setFont(MapFont(bar->EffectiveFont()));
        // The first pane stays flat and left-aligned; the ones after it are sunken and centred.
        if (!frame->panes.empty()) {
          label->setFrameStyle(QFrame::Panel | QFrame::Sunken);
          label->setAlignment(Qt::AlignCenter);
        }
        label->lower();
        // A child added to a parent that is already visible stays hidden until it is shown.
        label->show();
        frame->panes.push_back(label);
      }
      for (size_t i = 0; i < frame->panes.size(); ++i) {
        frame->panes[i]->setVisible(i < bar->bar.size());
        if (i >= bar->bar.size()) continue;
        frame->panes[i]->setText(ToQt(bar->bar[i].text));
        frame->panes[i]->setEnabled(bar->bar[i].enabled);
      }
      // New texts repaint only the panes: the controls on the bar are not
      // asked to erase (a progress bar there would put its text back).
      PlacePanes(bar);
    }
  }
}

// Asks the layer's bar for each pane's rectangle and puts the label there. It does nothing unless
// this node's widget is the one the frame holds as its status bar. Negative sizes, possible when
// the window is narrow, become 0.
void CQtHost::Impl::PlacePanes(WndNode* statusBar) {
  auto* frame = statusBar->parent ? dynamic_cast<CFrameWidget*>(Widget(statusBar->parent)) : nullptr;
  auto* wnd = dynamic_cast<CStatusBar*>(statusBar->wnd);
  if (!frame || !wnd || Widget(statusBar) != frame->status) return;
  for (size_t i = 0; i < frame->panes.size() && i < statusBar->bar.size(); ++i) {
    CRect r;
    wnd->GetItemRect(static_cast<int>(i), &r);
    frame->panes[i]->setGeometry(r.left, r.top, std::max(0, r.Width()), std::max(0, r.Height()));
  }
}

// Once the current work is done, as a repaint of the resized bar would: the
// erase request to each shown control on it (a progress bar lays itself
// out there).
void CQtHost::Impl::ScheduleErase(WndNode* statusBar) {
  // A bar already in the set has an erase waiting, so several requests in a row lead to one round
  // of messages.
  if (!pendingErase.insert(statusBar).second) return;
  QTimer::singleShot(0, idle, [this, statusBar] {
    // Taken out first, so that a request made by one of the handlers below queues a new round. The
    // pointer serves as a mere key until Alive has been asked, as the bar may have been destroyed
    // in the meantime.
    pendingErase.erase(statusBar);
    if (host->ThreadWindows() && host->ThreadWindows()->Serving()) {
      host->ThreadWindows()->AfterServe([this, statusBar] { ScheduleErase(statusBar); });
      return;
    }
    if (!Alive(statusBar)) return;
    // The handlers may add or destroy controls, which would upset a walk over the children
    // themselves. The copy stays whole, and each control is tested again before its turn.
    std::vector<WndNode*> controls;
    for (auto& child : statusBar->children) controls.push_back(child.get());
    for (WndNode* control : controls) {
      if (!Alive(control) || !control->visible) continue;
      // The drawing context lives for this one message: the control receives its address and must
      // not keep it.
      CDC dc(std::max(0, control->rect.Width()), std::max(0, control->rect.Height()), GetSysColor(COLOR_BTNFACE));
      AfxCallGuarded([&] { control->wnd->SendMessage(WM_ERASEBKGND, reinterpret_cast<WPARAM>(&dc)); });
    }
  });
}
