// The choosers: files (with the layer's dialog object seeing the selection
// and an extra panel beside the list), folders and colours.
#include <QColorDialog>
#include <QDialog>
#include <QApplication>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollBar>
#include <QStyle>
#include <QTimer>
#include <QTreeView>
#include <QVBoxLayout>
#include <algorithm>
#include <string>
#include <vector>

#include "platform/files/NativeName.h"
#include "platform/qt/QtHostImpl.h"
#include "platform/qt/QtSupport.h"
#include "platform/ui/CommonDialogs.h"
#include "platform/ui/UiHost.h"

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

// The chosen native names in Shift-JIS (NativeName.h).
std::vector<CString> ToLayerPaths(const QStringList& names) {
  std::vector<CString> out;
  for (const QString& name : names) {
    const QByteArray utf8 = name.toUtf8();
    out.push_back(FromNativeName(std::string(utf8.constData(), static_cast<size_t>(utf8.size()))));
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
  if (QtSupport::OffGuiThread()) return false;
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

namespace {
// The folder chooser: a tree of the folders under the root, opened at the
// start folder (expanded to it and selected), a field with the chosen
// path that the user can type into, and the home folder one click away.
// OK takes the field's folder, so OK with no choice is the start folder.
class CFolderChooser : public QDialog {
 public:
  explicit CFolderChooser(const FolderChooserRequest& request)
      : m_root(request.root.IsEmpty() ? QStringLiteral("/") : QDir::cleanPath(CQtHost::ToQt(request.root))) {
    setObjectName(QStringLiteral("gxFolderChooser"));
    setWindowTitle(CQtHost::ToQt(request.title));
    setFont(CQtHost::MapFont(UiHost().MessageFont()));
    auto* layout = new QVBoxLayout(this);
    const QString home = QDir::homePath();
    if (Holds(home)) {
      auto* homeButton = new QPushButton(style()->standardIcon(QStyle::SP_DirHomeIcon),
                                         QString::fromUtf16(u"\u30DB\u30FC\u30E0(&H)"), this);  // ホーム
      homeButton->setObjectName(QStringLiteral("home"));
      homeButton->setAutoDefault(false);
      QObject::connect(homeButton, &QPushButton::clicked, this, [this, home] { Show(home); });
      auto* row = new QHBoxLayout;
      row->addWidget(homeButton);
      row->addStretch();
      layout->addLayout(row);
    }
    m_model = new QFileSystemModel(this);
    m_model->setFilter(QDir::AllDirs | QDir::NoDotAndDotDot | QDir::Drives);
    m_model->setRootPath(m_root);
    m_tree = new QTreeView(this);
    m_tree->setModel(m_model);
    m_tree->setRootIndex(m_model->index(m_root));
    for (int c = 1; c < m_model->columnCount(); ++c) m_tree->hideColumn(c);
    m_tree->setHeaderHidden(true);
    layout->addWidget(m_tree);
    auto* fieldRow = new QHBoxLayout;
    m_field = new QLineEdit(this);
    m_field->setObjectName(QStringLiteral("path"));
    auto* fieldLabel = new QLabel(QString::fromUtf16(u"\u30D5\u30A9\u30EB\u30C0(&F)\uFF1A"), this);  // フォルダ(&F)：
    fieldLabel->setBuddy(m_field);
    fieldRow->addWidget(fieldLabel);
    fieldRow->addWidget(m_field);
    layout->addLayout(fieldRow);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    QObject::connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
    QObject::connect(m_tree->selectionModel(), &QItemSelectionModel::currentChanged, this,
                     [this](const QModelIndex& current) {
                       if (current.isValid() && !m_typing) m_field->setText(m_model->filePath(current));
                     });
    // A typed folder is shown in the tree as soon as it names one.
    QObject::connect(m_field, &QLineEdit::textEdited, this, [this](const QString& text) {
      const QString path = Cleaned(text);
      if (!QFileInfo(path).isDir() || !Holds(path)) return;
      m_typing = true;
      Select(path);
      m_typing = false;
    });
    // The tree fills in the background: the folders above the start one
    // are read one after the other, each moving it down; it is scrolled to
    // again until the user moves in the tree.
    auto keepInView = [this] {
      if (!m_userMoved) m_tree->scrollTo(m_tree->currentIndex(), QAbstractItemView::PositionAtCenter);
    };
    QObject::connect(m_model, &QFileSystemModel::directoryLoaded, this, keepInView);
    QObject::connect(m_model, &QAbstractItemModel::rowsInserted, this,
                     [this, keepInView] { QTimer::singleShot(0, this, keepInView); });
    QObject::connect(m_tree, &QAbstractItemView::clicked, this, [this] { m_userMoved = true; });
    QObject::connect(m_tree->verticalScrollBar(), &QScrollBar::sliderPressed, this, [this] { m_userMoved = true; });
    Show(CQtHost::ToQt(FolderChooserStart(request)));
    resize(400, 460);
  }

  // The folder of the field; empty when it names none within the root.
  QString Chosen() const {
    const QString path = Cleaned(m_field->text());
    return QFileInfo(path).isDir() && Holds(path) ? path : QString();
  }

 protected:
  void accept() override {
    if (Chosen().isEmpty()) {
      QApplication::beep();
      m_field->setFocus();
      m_field->selectAll();
      return;
    }
    QDialog::accept();
  }

 private:
  // An absolute path of the text ("~" is the home folder; a relative path
  // is taken from the root).
  QString Cleaned(QString text) const {
    text = text.trimmed();
    if (text == u'~' || text.startsWith(QStringLiteral("~/"))) text = QDir::homePath() + text.mid(1);
    if (!QDir::isAbsolutePath(text)) text = m_root + u'/' + text;
    return QDir::cleanPath(text);
  }
  bool Holds(const QString& path) const {
    return m_root == QStringLiteral("/") || path == m_root || path.startsWith(m_root + u'/');
  }
  void Select(const QString& path) {
    const QModelIndex index = m_model->index(path);
    if (!index.isValid()) return;
    for (QModelIndex up = index.parent(); up.isValid(); up = up.parent()) m_tree->expand(up);
    m_tree->setCurrentIndex(index);
    m_tree->scrollTo(index, QAbstractItemView::PositionAtCenter);
  }
  void Show(const QString& path) {
    Select(path);
    m_field->setText(path);
    // A tree without a current folder would take its first on focus.
    if (m_tree->currentIndex().isValid()) {
      m_tree->setFocus();
    } else {
      m_field->setFocus();
    }
  }

  QString m_root;
  QFileSystemModel* m_model = nullptr;
  QTreeView* m_tree = nullptr;
  QLineEdit* m_field = nullptr;
  bool m_typing = false;
  bool m_userMoved = false;
};
}  // namespace

bool CQtHost::ChooseFolder(const FolderChooserRequest& request, CString& folder) {
  if (QtSupport::OffGuiThread()) return false;
  CFolderChooser chooser(request);
  if (chooser.exec() != QDialog::Accepted) return false;
  const std::vector<CString> chosen = ToLayerPaths({chooser.Chosen()});
  if (chosen.empty()) return false;
  folder = chosen.front();
  return true;
}

bool CQtHost::ChooseColour(COLORREF& colour) {
  if (QtSupport::OffGuiThread()) return false;
  const QColor chosen = QColorDialog::getColor(QtSupport::ToQColor(colour));
  if (!chosen.isValid()) return false;
  colour = RGB(static_cast<BYTE>(chosen.red()), static_cast<BYTE>(chosen.green()), static_cast<BYTE>(chosen.blue()));
  return true;
}
