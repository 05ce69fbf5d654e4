/*
 * Turns a constant table of products into a list of entries, paints them as equal bands and maps
 * clicks to actions of the main view. Painting stores each entry's rectangle, and hover, balloon
 * and click look entries up by those rectangles, so an entry can be hit only after it was painted.
 * Start page mode greys the entries and blocks all three. Without a login a click is kept as the
 * pending start instead of opening anything.
 */
#include "StartPage/DlgStartProducts.h"

#include "FrameManager/AppServices.h"
#include "FrameManager/FrameIds.h"
#include "FrameManager/FrameServices.h"
#include "StartPage/StartPageLook.h"
#include "uikit/Color.h"
#include "uikit/Dc.h"
#include "uikit/Resources.h"
#include "uikit/Strings.h"

#include <QHelpEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QToolTip>

namespace {
struct ProductTable {
  int type;
  UINT caption, subtitle, balloon, bitmap;
  // Selects the loader of the balloon text only; caption and subtitle come from the plain string
  // table.
  bool branded;
};
constexpr ProductTable kProducts[] = {{0, 541, 987, 988, 979, false},
                                      {1, 542, 989, 990, 980, true},
                                      {2, 543, 991, 992, 981, false},
                                      {4, 544, 996, 997, 983, false},
                                      {5, 282, 579, 580, 984, false}};
constexpr int kMaxProducts = 6;
} // namespace

CDlgStartProducts::CDlgStartProducts() {
  // Minimum and maximum height are equal, so only the width can vary.
  SetMinSize(10, 300);
  SetMaxSize(10000, 300);
  setMouseTracking(true);
}

bool CDlgStartProducts::OnInitDialog() {
  LoadProducts();
  RequestSize({width(), 300});
  // The cast gives null when no such frame exists or it is no splitter; the step is then skipped.
  if (auto* splitter = dynamic_cast<CFMSplitterBase*>(FrameSet().FrameOf(FrameId::kSplStartUnused2))) splitter->SetMovable(true);
  return true;
}

void CDlgStartProducts::LoadProducts() {
  // UpdateAppearance loads again, so without the clear the entries would double. The new entries
  // have no rectangle and no hover until the next paint and mouse move.
  m_products.clear();
  IAppServices& app = AppServices();
  for (const ProductTable& p : kProducts) {
    if (static_cast<int>(m_products.size()) >= kMaxProducts) break;
    Product product;
    product.caption = zui::loadString(p.caption);
    product.subtitle = zui::loadString(p.subtitle);
    product.balloon = p.branded ? app.LoadBrandedString(p.balloon) : zui::loadString(p.balloon);
    product.bitmap = p.bitmap;
    product.rechercheType = p.type;
    m_products.push_back(product);
  }
  update();
}

bool CDlgStartProducts::UpdateAppearance() {
  CZavDialogBase::UpdateAppearance();
  LoadProducts();
  return true;
}

int CDlgStartProducts::EntryAt(QPoint point) const {
  for (int i = 0; i < static_cast<int>(m_products.size()); ++i)
    if (m_products[i].rect.PtInRect(zui::Point::fromQPoint(point))) return i;
  return -1;
}

void CDlgStartProducts::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  zui::Dc dc(painter);
  zui::Rect area(0, 0, width(), height());
  dc.FillSolidRect(area, startpage::Background(m_startPageMode));
  area.DeflateRect(30, 30);
  const int n = static_cast<int>(m_products.size());
  const int height = area.Height();
  QFont caption = font();
  caption.setBold(true);
  for (int i = 0; i < n; ++i) {
    Product& p = m_products[i];
    // Multiplying before dividing spreads the rounding and lets the last band end exactly at the
    // area's bottom. With height 300 the area runs from 30 to 270, so five entries get 31 to 78,
    // 79 to 126 and so on.
    p.rect = zui::Rect(area.left, area.top + (i * height) / n + 1, area.right, area.top + ((i + 1) * height) / n);
    // The flag can still be set from before the mode was switched on, because mouseMoveEvent
    // leaves the flags alone in that mode.
    const bool hot = p.hot && !m_startPageMode;
    dc.FillSolidRect(p.rect, hot ? startpage::kHover : startpage::kPanel);
    const QImage picture = startpage::PictureFor(zui::loadBitmap(p.bitmap), m_startPageMode);
    if (!picture.isNull()) painter.drawImage(p.rect.left, p.rect.top, picture);
    const COLORREF text = m_startPageMode ? startpage::kGreyText : hot ? startpage::kHoverText : startpage::kProductText;
    dc.SetTextColor(text);
    dc.SetBkMode(TRANSPARENT);
    // The caption is centred in the upper half, the subtitle in the lower one.
    const int middle = (p.rect.top + p.rect.bottom) / 2;
    const UINT format = DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_END_ELLIPSIS;
    dc.SelectFont(caption);
    dc.DrawText(p.caption, zui::Rect(p.rect.left + 60, p.rect.top, p.rect.right, middle), format);
    dc.SelectFont(font());
    dc.DrawText(p.subtitle, zui::Rect(p.rect.left + 60, middle, p.rect.right, p.rect.bottom), format);
  }
}

void CDlgStartProducts::ClearHot() {
  for (Product& p : m_products) p.hot = false;
  update();
}

void CDlgStartProducts::mouseMoveEvent(QMouseEvent* event) {
  if (!m_startPageMode) {
    const int hit = EntryAt(event->position().toPoint());
    bool changed = false;
    for (int i = 0; i < static_cast<int>(m_products.size()); ++i) {
      const bool hot = i == hit;
      // Repaints only when a flag flips; moves within one entry cost nothing.
      changed = changed || m_products[i].hot != hot;
      m_products[i].hot = hot;
    }
    if (changed) update();
    if (hit < 0) QToolTip::hideText();
  }
  CZavDialogBase::mouseMoveEvent(event);
}

void CDlgStartProducts::leaveEvent(QEvent* event) {
  QToolTip::hideText();
  // No more moves arrive once the mouse is outside, so the highlight has to be dropped here.
  ClearHot();
  CZavDialogBase::leaveEvent(event);
}

void CDlgStartProducts::hideEvent(QHideEvent* event) {
  QToolTip::hideText();
  CZavDialogBase::hideEvent(event);
}

void CDlgStartProducts::mouseReleaseEvent(QMouseEvent* event) {
  CZavDialogBase::mouseReleaseEvent(event);
  if (m_startPageMode || event->button() != Qt::LeftButton) return;
  const int hit = EntryAt(event->position().toPoint());
  if (hit >= 0) OpenProduct(hit);
  ClearHot();
  QToolTip::hideText();
}

void CDlgStartProducts::OpenProduct(int index) {
  // Repeats the mouse handler's checks, since the method is public and can get any index.
  if (m_startPageMode || index < 0 || index >= static_cast<int>(m_products.size())) return;
  IAppServices& app = AppServices();
  const bool loggedIn = app.IsLoggedIn();
  const int type = m_products[index].rechercheType;
  IMainView* view = GetMainView() ? GetMainView() : CurrentMainView();
  // Comes before the login check, so that a signed-out click also puts the view into start page
  // mode.
  if (view) view->SetStartPageMode(!loggedIn);
  if (!loggedIn) {
    app.SetPendingStart(0, type, QString());
    return;
  }
  if (!view) return;
  // Types 0 and 1 match neither of the first two branches and end in ChooseSearchTab.
  if (type == 2 || type == 3 || type == 4) view->ChooseSearchTabFirst(type, false);
  else if (type == 5) view->OpenStorageFolders();
  else view->ChooseSearchTab(type, 1);
}

// The balloon that explains an entry, in place of a tool tip.
bool CDlgStartProducts::event(QEvent* event) {
  if (event->type() == QEvent::ToolTip) {
    auto* help = static_cast<QHelpEvent*>(event);
    const int hit = m_startPageMode ? -1 : EntryAt(help->pos());
    if (hit >= 0 && !m_products[hit].balloon.isEmpty()) QToolTip::showText(help->globalPos(), m_products[hit].balloon, this);
    else QToolTip::hideText();
    // Reported as handled even without a balloon, so the base class does not process the tool tip
    // event as well.
    return true;
  }
  return CZavDialogBase::event(event);
}
