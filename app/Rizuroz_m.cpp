#include "Rizuroz_m.h"

#include <QGuiApplication>
#include <QHeaderView>
#include <QScrollBar>
#include <QDesktopServices>
#include <QPainter>
#include <QPointer>
#include <QScreen>
#include <QShortcut>
#include <QShowEvent>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "DesktopFolderActions.h"
#include "FontSetup.h"
#include "KeyError.h"
#include "PropertyBag.h"
#include "WindowAccessible.h"
#include "WindowLayout.h"

namespace {

// Nothing of the program is kept anywhere, so nothing but the standard streams needs to be
// written out; freeing the caches of a large scan one by one would keep the user waiting.
void EndProcess() {
  std::fflush(nullptr);
  std::_Exit(0);
}

}  // namespace

Rizuroz_m::Rizuroz_m(QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint |
                          Qt::WindowCloseButtonHint),
      endProgram_(EndProcess),
      openUrl_([](const QUrl& url) { return QDesktopServices::openUrl(url); }) {
  setWindowTitle(QStringLiteral("Rizuroz"));
  setWindowIcon(QIcon(QStringLiteral(":/icons/rizuroz.png")));
  setFont(FontSetup::DesignFont());
  setAutoFillBackground(false);
  QPalette grey = palette();
  grey.setColor(QPalette::Window, QColor(192, 192, 192));
  setPalette(grey);
  WindowAccessible::Install();
  CreateControls();
  run_ = std::make_unique<PopulaterRun>(this, Cmd_Exit);
  // The file manager may answer after the window is gone: the actions hold it weakly.
  const QPointer<Rizuroz_m> self(this);
  folderActions_ = std::make_unique<DesktopFolderActions>(
      [self](const QString& text) {
        if (self) {
          self->ShowFailure(text);
        }
      },
      [self](const QUrl& url) { return self && self->openUrl_(url); });
  InstallLargestFiles();
  SetAccessibleTexts();
  SetTabOrder();
  Form_Load();
  CentreOnScreen();
  // The first thing to do is to pick a folder: Space or Enter does it at once.
  Cmd_Folder->setFocus();
}

Rizuroz_m::~Rizuroz_m() {
  run_->Halt();  // the work thread uses the populaters
  Form_Unload();
}

void Rizuroz_m::SetEndProgram(std::function<void()> end) {
  endProgram_ = end ? std::move(end) : std::function<void()>(EndProcess);
}

void Rizuroz_m::CreateControls() {
  // Created in the window's control order; each button reads its stored properties.
  Cmd_Folder = new Command(this);
  Cmd_Folder->setObjectName(QStringLiteral("Cmd_Folder"));
  const QHash<QString, PropertyBag> stored = PropertyBag::FromFile(QString::fromLatin1(kMainWindowDefinition));
  Cmd_Folder->ReadProperties(stored.value(QStringLiteral("Cmd_Folder")));

  trvFolders = new QtTreeView(this);
  trvFolders->setObjectName(QStringLiteral("trvFolders"));

  picGraph = new PictureBox(this);
  picGraph->setObjectName(QStringLiteral("picGraph"));
  picGraph->setFocusPolicy(Qt::StrongFocus);
  picGraph->SetBackColor(0);
  picGraph->SetForeColor(kWindowTextColor);
  picGraph->SetFillColor(Rgb(255, 128, 0));
  picGraph->SetFontName(FontSetup::DesignFamily());
  picGraph->SetFontSize(9.75);

  lvwFolders = new QtListView(this);
  lvwFolders->setObjectName(QStringLiteral("lvwFolders"));
  const QString headers[] = {QStringLiteral("名前"), QStringLiteral("ｻｲｽﾞ"), QStringLiteral("%　/ ｻﾌﾞﾌｫﾙﾀﾞ"),
                             QStringLiteral("% / ﾌｫﾙﾀﾞ")};
  for (int column = 0; column < 4; ++column) {
    lvwFolders->SetColumn(column, headers[column], 96);  // one inch
  }

  List2 = new QtTextList(this);
  List2->setObjectName(QStringLiteral("List2"));
  QFont verdana(QStringLiteral("Verdana"));
  verdana.setPointSizeF(8.25);
  List2->setFont(verdana);

  Cmd_Exit = new Command(this);
  Cmd_Exit->setObjectName(QStringLiteral("Cmd_Exit"));
  Cmd_Exit->ReadProperties(stored.value(QStringLiteral("Cmd_Exit")));

  lbl_URL = new QLabel(QStringLiteral(RIZUROZ_HOMEPAGE), this);
  lbl_URL->setObjectName(QStringLiteral("lbl_URL"));
  QFont underlined = font();
  underlined.setUnderline(true);
  lbl_URL->setFont(underlined);
  lbl_URL->setStyleSheet(QStringLiteral("color: rgb(255, 255, 192); background: transparent;"));
  lbl_URL->setCursor(Qt::PointingHandCursor);
  lbl_URL->adjustSize();
  lbl_URL->installEventFilter(this);

  lbl9 = new QLabel(this);
  lbl9->setObjectName(QStringLiteral("lbl9"));

  lbl_Folder = new QLabel(this);
  lbl_Folder->setObjectName(QStringLiteral("lbl_Folder"));
  lbl_Folder->setAutoFillBackground(true);
  lbl_Folder->setBackgroundRole(QPalette::Base);
  lbl_Folder->setForegroundRole(QPalette::Text);
  lbl_Folder->setFrameStyle(QFrame::Box | QFrame::Plain);
  lbl_Folder->setLineWidth(1);
  lbl_Folder->setWordWrap(false);
  lbl_Folder->setTextFormat(Qt::PlainText);

  PlaceControls();
  // The four-column list is what the user came for: it lies over the legend list, which is
  // hidden, so that neither the keyboard nor a screen reader reaches what nobody can see.
  lvwFolders->raise();
  List2->hide();

  connect(Cmd_Folder, &Command::Click, this, &Rizuroz_m::Cmd_Folder_Click);
  connect(Cmd_Exit, &Command::Click, this, &Rizuroz_m::Cmd_Exit_Click);
  connect(trvFolders, &QtTreeView::Expand, this, &Rizuroz_m::trvFolders_Expand);
  connect(trvFolders, &QtTreeView::NodeClick, this, &Rizuroz_m::trvFolders_NodeChosen);
  connect(trvFolders, &QtTreeView::KeySelect, this, &Rizuroz_m::trvFolders_NodeChosen);
  connect(trvFolders, &QtTreeView::ContextMenu, this,
          [this](TreeNode& node, QPoint global) { ShowFolderMenu(node.Key(), global); });
  connect(lvwFolders, &QtListView::ContextMenu, this, &Rizuroz_m::ShowFolderMenu);
  connect(picGraph, &PictureBox::SliceClick, this, &Rizuroz_m::picGraph_SliceClick);
  connect(lvwFolders, &QtListView::RowActivated, this, &Rizuroz_m::lvwFolders_RowActivated);
  // F5 scans the selected folder again (the root: the whole tree).
  connect(new QShortcut(QKeySequence(Qt::Key_F5), this), &QShortcut::activated, this, [this] {
    TreeNode* selected = trvFolders->SelectedItem();
    Refresh(selected != nullptr ? selected->Key() : shownKey_);
  });
  for (const QKeySequence& back : {QKeySequence(Qt::Key_Backspace), QKeySequence(Qt::ALT | Qt::Key_Left)}) {
    connect(new QShortcut(back, this), &QShortcut::activated, this, &Rizuroz_m::GoToParent);
  }
}

void Rizuroz_m::SetTabOrder() {
  // Labels take no focus, nor does the legend list, which lies hidden under the four-column
  // list; the rest follow the window's tab indices.
  List2->setFocusPolicy(Qt::NoFocus);
  QWidget* order[] = {trvFolders, picGraph, lvwFolders, Cmd_Folder, Cmd_Exit};
  for (std::size_t i = 0; i + 1 < std::size(order); ++i) {
    QWidget::setTabOrder(order[i], order[i + 1]);
  }
}

void Rizuroz_m::Form_Load() {
  setMinimumSize(WindowLayout::kMinimum);
  resize(WindowLayout::kClient);
  SetCommandButtons(this, true, true);
}

void Rizuroz_m::Form_Unload() { oNodePopulater_.reset(); }

void Rizuroz_m::SetCommandButtons(QWidget* window, bool bInitialize, bool bEnable) {
  for (QObject* child : window->children()) {
    auto* button = qobject_cast<Command*>(child);
    if (button == nullptr) {
      continue;
    }
    try {
      if (bInitialize) {
        button->Initialize();
      } else {
        button->SetEnabled(bEnable);
      }
    } catch (...) {
      // A button that fails to start leaves the others to go on.
    }
  }
}

// Opens at the design's size where it fits the screen's available area, frame included, and
// at the largest size of its proportions that fits where it does not. Before the window is
// mapped its frame is not known: the client area is centred, and where the design does not
// fit even without a frame, a usual frame's room is kept free. Once the frame is known and
// the window is not at the size that fits with it, it is fitted again and centred, frame and
// all.
void Rizuroz_m::CentreOnScreen() {
  const QScreen* screen = QGuiApplication::primaryScreen();
  if (screen == nullptr) {
    return;
  }
  const QRect area = screen->availableGeometry();
  QSize frame = frameGeometry().size() - size();
  const bool frameKnown = frame.width() > 0 || frame.height() > 0;
  if (!frameKnown && WindowLayout::Opening(area.size()) != WindowLayout::kClient) {
    frame = QSize(8, 32);  // a title bar and thin borders
  }
  // At a fractional scale factor the frame's logical size is rounded: one pixel more is kept
  // free, so that the frame's device pixels stay inside too.
  const qreal ratio = devicePixelRatioF();
  const int rounding = ratio == std::floor(ratio) ? 0 : 1;
  const QSize opening = WindowLayout::Opening(area.size() - frame - QSize(rounding, rounding));
  setMinimumSize(WindowLayout::kMinimum.boundedTo(opening));
  resize(opening);
  const QSize outer = opening + (frameKnown ? frame : QSize());
  move(area.center() - QPoint((outer.width() - 1) / 2, (outer.height() - 1) / 2));
}

void Rizuroz_m::FitOnceFramed() {
  if (framed_ || !isVisible() || isMaximized() || isFullScreen() || frameGeometry().size() == size()) {
    return;
  }
  framed_ = true;
  const QScreen* screen = QGuiApplication::primaryScreen();
  if (screen == nullptr) {
    return;
  }
  // Where the design fits with the frame, the window stays as it opened.
  const QRect area = screen->availableGeometry();
  const QSize room = area.size() - (frameGeometry().size() - size());
  if (size() != WindowLayout::Opening(room) && size() != WindowLayout::Opening(room - QSize(1, 1))) {
    CentreOnScreen();
  }
}

void Rizuroz_m::moveEvent(QMoveEvent* event) {
  QWidget::moveEvent(event);
  FitOnceFramed();
}

void Rizuroz_m::PlaceControls() {
  const QSize client = size();
  for (const WindowLayout::Place& place : WindowLayout::Places(client)) {
    findChild<QWidget*>(QLatin1String(place.name), Qt::FindDirectChildrenOnly)->setGeometry(place.rect);
  }
  lbl_URL->move(WindowLayout::AddressAt(client, lbl_URL->width()));
  FitColumns();
}

void Rizuroz_m::FitColumns() {
  // One inch a column while the list is no wider than four of them (the design's list cuts
  // its last column); a wider list shares its width among the four, the last taking what is
  // left, also once a scroll bar comes or goes.
  constexpr int kColumns = 4;
  constexpr int kInch = 96;
  int room = lvwFolders->width() - 2 * lvwFolders->frameWidth();
  if (lvwFolders->verticalScrollBar()->isVisible()) {
    room -= lvwFolders->verticalScrollBar()->width();
  }
  const int each = std::max(kInch, room / kColumns);
  QHeaderView* header = lvwFolders->header();
  header->setStretchLastSection(each > kInch);
  for (int column = 0; column < kColumns; ++column) {
    header->resizeSection(column, each);
  }
}

void Rizuroz_m::RedrawChart() {
  chartStale_ = false;
  if (!oNodePopulater_ || shownKey_.isEmpty()) {
    return;
  }
  if (run_->Active()) {
    chartStale_ = true;  // drawn once the work is over
    return;
  }
  TreeNode* node = nullptr;
  try {
    node = &trvFolders->Nodes().Item(shownKey_);
  } catch (const KeyError&) {
    return;
  }
  // The chart and its legend only: the list keeps its rows, their order and selection.
  const int current = picGraph->CurrentSlice();
  oNodePopulater_->SetBreakdownTargets(nullptr, List2, font().family());
  oNodePopulater_->GraphNode(*node, *picGraph);
  oNodePopulater_->SetBreakdownTargets(lvwFolders, List2, font().family());
  if (current >= 0) {
    picGraph->SetCurrentSlice(current);
  }
}

void Rizuroz_m::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  if (!centred_ && !event->spontaneous()) {
    centred_ = true;
    CentreOnScreen();
  }
}

void Rizuroz_m::PaintBackground() {
  const int height = this->height();
  const int width = this->width();
  if (height <= 0 || width <= 0) {
    return;  // minimised: nothing to paint
  }
  const qreal ratio = devicePixelRatioF();
  QImage image(QSize(width, height) * ratio, QImage::Format_RGB32);
  image.setDevicePixelRatio(ratio);
  image.fill(QColor(192, 192, 192));
  QPainter painter(&image);
  const double d = height / 3.142;
  for (int y = 0; y <= height; ++y) {
    const int v = static_cast<int>(std::nearbyint(std::fabs(220.0 * std::sin(y / d))));
    painter.setPen(QColor(v, v, v + 30));
    painter.drawLine(0, y, width, y);
  }
  painter.end();
  background_ = image;
  update();
}

void Rizuroz_m::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.drawImage(0, 0, background_);
}

void Rizuroz_m::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  const QSize chart = picGraph->size();
  FitOnceFramed();
  PlaceControls();
  PaintBackground();
  if (picGraph->size() != chart) {
    RedrawChart();  // the folder shown, at the chart's new size
  }
}

void Rizuroz_m::changeEvent(QEvent* event) {
  QWidget::changeEvent(event);
  if (event->type() == QEvent::WindowStateChange && !isMinimized()) {
    PaintBackground();
  }
}

void Rizuroz_m::SetUrlOpener(std::function<bool(const QUrl&)> opener) {
  openUrl_ = opener ? std::move(opener) : std::function<bool(const QUrl&)>([](const QUrl& url) {
    return QDesktopServices::openUrl(url);
  });
}

