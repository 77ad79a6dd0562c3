// The choosers: files (with the layer's dialog object seeing the selection
// and an extra panel beside the list), folders and colours.
#include <QColorDialog>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QGridLayout>
#include <QLabel>
#include <QPointer>
#include <QRegularExpression>
#include <QTreeView>
#include <QVBoxLayout>
#include <algorithm>
#include <string>
#include <vector>

#include "platform/files/FileException.h"
#include "platform/files/NativeName.h"
#include "platform/qt/QtHostImpl.h"
#include "platform/qt/QtThreadWindows.h"
#include "platform/qt/QtSupport.h"
#include "platform/ui/CommonDialogs.h"
#include "platform/ui/MessageBox.h"

namespace {
// The pattern list a description ends with, "(*.jpg,*.jpeg)", when it names
// the filter's own patterns; it is then left out, as Qt shows the list.
QString WithoutOwnPatterns(const QString& description, const QStringList& patterns) {
  const QString text = description.trimmed();
  const qsizetype open = text.lastIndexOf(u'(');
  if (open < 0 || !text.endsWith(u')')) return text;
  QStringList named = text.mid(open + 1, text.size() - open - 2).split(QRegularExpression(QStringLiteral("[,; ]+")),
                                                                        Qt::SkipEmptyParts);
  QStringList own = patterns;
  named.sort();
  own.sort();
  return named == own ? text.left(open).trimmed() : text;
}

// "Description (*.a *.b)": the form Qt's chooser reads its patterns from.
QStringList NameFilters(const std::vector<FileFilter>& filters) {
  QStringList out;
  for (const FileFilter& filter : filters) {
    QStringList given;
    QStringList patterns;
    for (const CString& p : filter.patterns) {
      const QString pattern = CQtHost::ToQt(p);
      given << pattern;
      patterns << (pattern == QStringLiteral("*.*") ? QStringLiteral("*") : pattern);
    }
    out << WithoutOwnPatterns(CQtHost::ToQt(filter.description), given) + QStringLiteral(" (") +
               patterns.join(u' ') + QStringLiteral(")");
  }
  return out;
}

// The chosen native names in Shift-JIS; a name it cannot hold is reported
// and left out.
std::vector<CString> ToLayerPaths(const QStringList& names) {
  std::vector<CString> out;
  for (const QString& name : names) {
    const QByteArray utf8 = name.toUtf8();
    try {
      out.push_back(FromNativeName(std::string(utf8.constData(), static_cast<size_t>(utf8.size()))));
    } catch (const CFileException& e) {
      AfxMessageBox(e.GetMessageText(), MB_OK | MB_ICONEXCLAMATION);
    }
  }
  return out;
}
}  // namespace

namespace {
// A file dialog that lets the layer's dialog object see the selection and
// refuse a name (the events of CFileDialog).
// With an extra panel, the dialog is Qt's own (not the desktop's) so that
// the panel can sit beside the file list; the panel is lent to it for the
// time it is shown.
class CLayerFileDialog : public QFileDialog {
 public:
  CLayerFileDialog(CFileDialog& dialog, QWidget* panel) : m_dialog(dialog), m_panel(panel) {
    QObject::connect(this, &QFileDialog::currentChanged, this, [this](const QString& path) {
      const std::vector<CString> names = ToLayerPaths({path});
      m_dialog.SetCurrentSelection(names.empty() ? CString() : names.front());
      // A selection made before the dialog is ready (the initial name) is
      // reported once it is.
      m_selectionPending = !m_ready;
      if (m_ready) AfxCallGuarded([this] { m_dialog.OnFileNameChange(); });
    });
    if (!m_panel) return;
    setOption(QFileDialog::DontUseNativeDialog);
    auto* grid = qobject_cast<QGridLayout*>(layout());
    m_panel->setParent(this, Qt::Widget);
    if (grid) {
      grid->addWidget(m_panel, 0, grid->columnCount(), grid->rowCount(), 1, Qt::AlignTop);
    } else {
      layout()->addWidget(m_panel);
    }
    if (WndNode* node = m_dialog.GetSafeHwnd()) {
      const CSize client = node->ClientSize();
      m_panel->setFixedSize(std::max(1, client.cx), std::max(1, client.cy));
    }
    // The file list keeps the room it had before the panel came.
    resize(width() + m_panel->width(), std::max(height(), m_panel->height()));
    m_dialog.ShowWindow(SW_SHOW);
  }
  ~CLayerFileDialog() override {
    // The panel goes back to the layer, which destroys it with its node.
    if (!m_panel) return;
    m_panel->hide();
    if (layout()) layout()->removeWidget(m_panel);
    m_panel->setParent(nullptr);
  }
  CLayerFileDialog(const CLayerFileDialog&) = delete;
  CLayerFileDialog& operator=(const CLayerFileDialog&) = delete;

 protected:
  void showEvent(QShowEvent* event) override {
    QFileDialog::showEvent(event);
    if (m_ready) return;
    m_ready = true;
    AfxCallGuarded([this] { m_dialog.OnInitDone(); });
    if (m_selectionPending) AfxCallGuarded([this] { m_dialog.OnFileNameChange(); });
    m_selectionPending = false;
  }
  void accept() override {
    BOOL ok = TRUE;
    AfxCallGuarded([this, &ok] { ok = m_dialog.OnFileNameOK(); });
    if (ok) QFileDialog::accept();
  }

 private:
  CFileDialog& m_dialog;
  QPointer<QWidget> m_panel;
  bool m_ready = false;
  bool m_selectionPending = false;
};
}  // namespace

bool CQtHost::ChooseFiles(CFileDialog& dialog, const FileChooserRequest& request, FileChooserResult& result) {
  if (CQtThreadWindows::OffGuiThread()) return false;
  CLayerFileDialog chooser(dialog, m_impl->Widget(dialog.GetSafeHwnd()));
  chooser.setAcceptMode(request.open ? QFileDialog::AcceptOpen : QFileDialog::AcceptSave);
  if (request.open) {
    chooser.setFileMode(request.multiple ? QFileDialog::ExistingFiles : QFileDialog::ExistingFile);
  } else {
    chooser.setFileMode(QFileDialog::AnyFile);
  }
  if (!request.title.IsEmpty()) chooser.setWindowTitle(ToQt(request.title));
  const QStringList filters = NameFilters(request.filters);
  if (!filters.isEmpty()) {
    chooser.setNameFilters(filters);
    if (request.filterIndex >= 0 && request.filterIndex < filters.size()) chooser.selectNameFilter(filters[request.filterIndex]);
  }
  if (!request.initialDir.IsEmpty()) chooser.setDirectory(ToQt(request.initialDir));
  if (!request.fileName.IsEmpty()) chooser.selectFile(ToQt(request.fileName));
  if (!(request.flags & OFN_OVERWRITEPROMPT)) chooser.setOption(QFileDialog::DontConfirmOverwrite);
  if (chooser.exec() != QDialog::Accepted) return false;
  result.paths = ToLayerPaths(chooser.selectedFiles());
  result.filterIndex = std::max<int>(0, static_cast<int>(filters.indexOf(chooser.selectedNameFilter())));
  return !result.paths.empty();
}

bool CQtHost::ChooseFolder(const FolderChooserRequest& request, CString& folder) {
  if (CQtThreadWindows::OffGuiThread()) return false;
  QDialog dialog;
  dialog.setWindowTitle(QStringLiteral(" "));
  dialog.setFont(MapFont(MessageFont()));
  auto* layout = new QVBoxLayout(&dialog);
  auto* label = new QLabel(ToQt(request.title), &dialog);
  label->setWordWrap(true);
  layout->addWidget(label);
  auto* model = new QFileSystemModel(&dialog);
  model->setFilter(QDir::AllDirs | QDir::NoDotAndDotDot | QDir::Drives);
  const QString root = request.root.IsEmpty() ? QStringLiteral("/") : ToQt(request.root);
  model->setRootPath(root);
  auto* tree = new QTreeView(&dialog);
  tree->setModel(model);
  tree->setRootIndex(model->index(root));
  for (int c = 1; c < model->columnCount(); ++c) tree->hideColumn(c);
  tree->setHeaderHidden(true);
  layout->addWidget(tree);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
  QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
  QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
  layout->addWidget(buttons);
  dialog.resize(360, 420);
  if (dialog.exec() != QDialog::Accepted || !tree->currentIndex().isValid()) return false;
  const std::vector<CString> chosen = ToLayerPaths({model->filePath(tree->currentIndex())});
  if (chosen.empty()) return false;
  folder = chosen.front();
  return true;
}

bool CQtHost::ChooseColour(COLORREF& colour) {
  if (CQtThreadWindows::OffGuiThread()) return false;
  const QColor chosen = QColorDialog::getColor(QtSupport::ToQColor(colour));
  if (!chosen.isValid()) return false;
  colour = RGB(static_cast<BYTE>(chosen.red()), static_cast<BYTE>(chosen.green()), static_cast<BYTE>(chosen.blue()));
  return true;
}
