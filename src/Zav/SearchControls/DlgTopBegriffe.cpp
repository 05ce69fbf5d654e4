/*
 * Shows a tag cloud below a title band; the dialog paints the margin, the band and the shortened
 * title itself. OnInitDialog creates the cloud, and items or weights set before that are dropped,
 * while the title and the disabled flag are kept. A left press goes to onButtonDown and stops
 * there; a clicked term comes back as a message and is passed to onTermClicked.
 */
#include "SearchControls/DlgTopBegriffe.h"

#include "FrameManager/FrameServices.h"
#include "SearchControls/SearchControlMessages.h"
#include "uikit/Color.h"
#include "uikit/Font.h"

#include <QFontMetrics>
#include <QMouseEvent>
#include <QPainter>

namespace {
constexpr int kBandFont = kFontTitleText;
}

TopBegriffeLayout LayoutTopBegriffe(int width, int height, bool autoHeight, int bandHeight, int indent,
                                    int topMargin) {
  TopBegriffeLayout layout;
  const int top = topMargin + bandHeight;
  // With a top of 30, a height of 300 ends the cloud at 230 and a height of 240 at 190. Low
  // heights can put the bottom above the top, hence the clamps below.
  const int bottom = autoHeight ? height : (height > 250 ? top + 200 : height - 50);
  layout.band = QRect(0, topMargin, width, bandHeight);
  layout.cloud = QRect(0, top, width, std::max(0, bottom - top));
  // Relative to the cloud. A QRect made of two points includes both, hence the -1: width 200 and
  // indent 10 give x from 10 to 195.
  layout.textArea = QRect(QPoint(indent, 0), QPoint(std::max(indent, width - 4) - 1, std::max(0, bottom - top) - 1));
  return layout;
}

CDlgTopBegriffe::CDlgTopBegriffe() {
  SetMinSize(10, 50);
  SetMaxSize(10000, 10000);
}

bool CDlgTopBegriffe::OnInitDialog() {
  // The measures must be set before PlaceCloud, which does nothing while the band height is 0.
  m_BandHeight = 20;
  m_TextIndent = 10;
  m_TopMargin = 10;
  m_cloud = new CTagCloudRichEdit(this);
  m_cloud->Init(false);
  m_cloud->m_sortByLastWord = m_PersonMode;
  m_cloud->setReadOnly(true);
  // Mouse events of a scrolling text widget arrive at its viewport, so the filter has to sit
  // there.
  m_cloud->viewport()->installEventFilter(this);
  PlaceCloud();
  return true;
}

void CDlgTopBegriffe::SetTitle(const QString& title) {
  m_Title = title;
  update();
}

void CDlgTopBegriffe::SetMinWeight(int weight) {
  if (m_cloud) m_cloud->SetMinWeight(weight);
}

void CDlgTopBegriffe::SetMaxWeight(int weight) {
  if (m_cloud) m_cloud->SetMaxWeight(weight);
}

void CDlgTopBegriffe::SetItems(const std::vector<CTagCloudItem>& items) {
  if (m_cloud) m_cloud->SetItems(items);
}

void CDlgTopBegriffe::Clear() {
  if (m_cloud) m_cloud->Clear();
}

CTagCloudItem CDlgTopBegriffe::GetItem(int index) const { return m_cloud ? m_cloud->GetItem(index) : CTagCloudItem{}; }

void CDlgTopBegriffe::SetDisabled(bool disabled) {
  m_Disabled = disabled;
  // The cloud is switched before its background is read, so a colour that depends on the state is
  // the new one.
  if (m_cloud) m_cloud->SetDisabled(disabled);
  SetBkColor(m_cloud ? m_cloud->GetBackgroundColor() : BackgroundColour());
  update();
}

LRESULT CDlgTopBegriffe::onAppMessage(zui::AppMessage& message) {
  if (message.message != WM_TAGCLOUD_CLICKED) return CZavDialogBase::onAppMessage(message);
  // While disabled the click is still consumed, but nobody is told.
  if (!m_Disabled && onTermClicked) onTermClicked(static_cast<int>(message.lParam));
  return 0;
}

bool CDlgTopBegriffe::eventFilter(QObject* watched, QEvent* event) {
  // The cloud never sees the button press: it shows neither caret nor selection.
  if (m_cloud && watched == m_cloud->viewport() && event->type() == QEvent::MouseButtonPress &&
      static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
    if (onButtonDown) onButtonDown();
    return true;
  }
  return CZavDialogBase::eventFilter(watched, event);
}

QFont CDlgTopBegriffe::BandFont() const { return zui::toQFont(FrameServices().GetFont(kBandFont), this); }

QString CDlgTopBegriffe::ShownTitle(int width) const {
  // Must equal the text width in paintEvent, or the title would be cut off or shortened too early.
  const int room = std::max(0, width - 2 - (m_TextIndent + 2));
  return QFontMetrics(BandFont()).elidedText(m_Title, Qt::ElideRight, room);
}

void CDlgTopBegriffe::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  const int w = width();
  painter.fillRect(rect(), zui::toQColor(BackgroundColour()));
  // The margin takes the cloud's colour, or white until the cloud exists.
  painter.fillRect(QRect(0, 0, w, m_TopMargin),
                   zui::toQColor(m_cloud ? m_cloud->GetBackgroundColor() : RGB(255, 255, 255)));
  const QRect band(0, m_TopMargin, w, m_BandHeight);
  painter.fillRect(band, zui::toQColor(kBandFill));
  painter.setFont(BandFont());
  painter.setPen(zui::toQColor(BandTextColour()));
  const QRect text(m_TextIndent + 2, m_TopMargin + 1, std::max(0, w - 2 - (m_TextIndent + 2)), m_BandHeight);
  painter.drawText(text, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, ShownTitle(w));
}

void CDlgTopBegriffe::resizeEvent(QResizeEvent* event) {
  CZavDialogBase::resizeEvent(event);
  PlaceCloud();
}

void CDlgTopBegriffe::PlaceCloud() {
  // A resize can come before OnInitDialog has made the cloud.
  if (!m_cloud || m_BandHeight <= 0) return;
  const TopBegriffeLayout layout =
      LayoutTopBegriffe(width(), height(), m_AutoHeight, m_BandHeight, m_TextIndent, m_TopMargin);
  m_cloud->setGeometry(layout.cloud);
  update();
}
