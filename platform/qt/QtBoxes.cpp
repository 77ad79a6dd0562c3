// Message boxes: the layer's buttons and icons on a QMessageBox, its
// answer back as the layer's, owned by the window the user works in.
#include <QApplication>
#include <QMessageBox>
#include <vector>

#include "platform/qt/QtHost.h"
#include "platform/qt/QtSupport.h"
#include "platform/ui/MessageBox.h"

namespace {
// The window a box belongs to: the modal dialog being shown, else a shown
// window kept above the others (the progress window of a run), else the
// active window. The box is that window's transient child, above it.
QWidget* BoxOwner() {
  if (QWidget* modal = QApplication::activeModalWidget()) return modal;
  QWidget* onTop = nullptr;
  for (QWidget* widget : QApplication::topLevelWidgets()) {
    if (!widget->isVisible() || qobject_cast<QMessageBox*>(widget)) continue;
    if (widget->windowFlags() & Qt::WindowStaysOnTopHint) onTop = widget;
  }
  return onTop ? onTop : QApplication::activeWindow();
}
}  // namespace

int CQtHost::MessageBox(const CString& text, const CString& caption, UINT flags) {
  if (QtSupport::OffGuiThread()) return ConsoleMessageBox(text, caption, flags);
  QWidget* owner = BoxOwner();
  QMessageBox box(owner);
  // Above a window kept on top only when kept on top itself.
  if (owner && (owner->windowFlags() & Qt::WindowStaysOnTopHint)) box.setWindowFlag(Qt::WindowStaysOnTopHint, true);
  box.setWindowTitle(ToQt(caption));
  box.setText(ToQt(text));
  box.setFont(MapFont(MessageFont()));
  switch (flags & MB_ICONMASK) {
    case MB_ICONHAND:
      box.setIcon(QMessageBox::Critical);
      break;
    case MB_ICONQUESTION:
      box.setIcon(QMessageBox::Question);
      break;
    case MB_ICONEXCLAMATION:
      box.setIcon(QMessageBox::Warning);
      break;
    case MB_ICONASTERISK:
      box.setIcon(QMessageBox::Information);
      break;
    default:
      break;
  }
  struct Choice {
    QMessageBox::StandardButton button;
    int answer;
  };
  std::vector<Choice> choices;
  switch (flags & MB_TYPEMASK) {
    case MB_OKCANCEL:
      choices = {{QMessageBox::Ok, IDOK}, {QMessageBox::Cancel, IDCANCEL}};
      break;
    case MB_YESNO:
      choices = {{QMessageBox::Yes, IDYES}, {QMessageBox::No, IDNO}};
      break;
    case MB_YESNOCANCEL:
      choices = {{QMessageBox::Yes, IDYES}, {QMessageBox::No, IDNO}, {QMessageBox::Cancel, IDCANCEL}};
      break;
    case MB_RETRYCANCEL:
      choices = {{QMessageBox::Retry, IDRETRY}, {QMessageBox::Cancel, IDCANCEL}};
      break;
    case MB_ABORTRETRYIGNORE:
      choices = {{QMessageBox::Abort, IDABORT}, {QMessageBox::Retry, IDRETRY}, {QMessageBox::Ignore, IDIGNORE}};
      break;
    default:
      choices = {{QMessageBox::Ok, IDOK}};
      break;
  }
  QMessageBox::StandardButtons buttons;
  for (const Choice& c : choices) buttons |= c.button;
  box.setStandardButtons(buttons);
  const size_t defaultIndex = (flags & MB_DEFBUTTON2) && choices.size() > 1 ? 1 : 0;
  box.setDefaultButton(choices[defaultIndex].button);
  const int pressed = box.exec();
  for (const Choice& c : choices) {
    if (pressed == c.button) return c.answer;
  }
  // The close box answers Cancel where there is one, else the default.
  for (const Choice& c : choices) {
    if (c.answer == IDCANCEL) return IDCANCEL;
  }
  return DefaultBoxAnswer(flags);
}
