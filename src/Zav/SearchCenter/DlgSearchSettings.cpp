/*
 * Lays out two HTML labels in a strip of fixed height and turns clicks on their links into moves
 * between panes. The labels exist only once OnInitDialog has run, so the resize, text and
 * appearance methods check for null. Clicks arrive as WM_HTMLLINK in onAppMessage, and OnHtmlLink
 * decides by the link's number whether to act here or to pass the message on to the search center.
 */
#include "SearchCenter/DlgSearchSettings.h"

#include "Controls/common/ControlMessages.h"
#include "FrameLayouts/LayoutProfile.h"
#include "FrameManager/FormatText.h"
#include "FrameManager/FrameIds.h"
#include "FrameManager/FrameServices.h"
#include "SearchCenter/SearchCenterOptions.h"
#include "uikit/Commands.h"
#include "uikit/Strings.h"

namespace {

constexpr UINT IDS_HIT_LIST_LINK = 904;
constexpr UINT IDS_SHOW_HIT_LIST = 905;
constexpr UINT ID_BACK = 129;

} // namespace

CDlgSearchSettings::CDlgSearchSettings() { setObjectName(QStringLiteral("CDlgSearchSettings")); }

bool CDlgSearchSettings::OnInitDialog() {
  m_settings = new CHTMLStatic(this);
  m_settings->setObjectName(QStringLiteral("settingsLabel"));
  m_settings->m_horizontalAlignment = 2;
  m_settings->m_verticalAlignment = 0;
  m_hitList = new CHTMLStatic(this);
  m_hitList->setObjectName(QStringLiteral("hitListLink"));
  // A fixed height: one line of text and some room.
  const QFontMetrics fm(font());
  const QSize text = fm.size(Qt::TextSingleLine, QStringLiteral("QWRTpqrsy"));
  SetMinSize(text.width(), text.height() + 10);
  SetMaxSize(10000, text.height() + 10);
  // Runs again now that the labels exist, so that they get their colours, font and visibility.
  UpdateAppearance();
  return true;
}

// The left sixth holds the hit list link, the rest the settings, with 14 pixels free at either
// edge. A width of 600 gives the settings x 100 and width 486, the hit list x 14 and width 86.
// Below 84 pixels the hit list's width turns negative, which resizeEvent clamps to 0.
std::pair<QRect, QRect> CDlgSearchSettings::LabelRects(int cx, int cy) {
  return {QRect(cx / 6, 0, 5 * cx / 6 - 14, cy), QRect(14, 0, cx / 6 - 14, cy)};
}

void CDlgSearchSettings::resizeEvent(QResizeEvent* event) {
  CZavDialogBase::resizeEvent(event);
  if (!m_settings) return;
  const auto [settings, hitList] = LabelRects(width(), height());
  // Negative widths count as empty.
  m_settings->setGeometry(settings.x(), settings.y(), std::max(0, settings.width()), settings.height());
  m_hitList->setGeometry(hitList.x(), hitList.y(), std::max(0, hitList.width()), hitList.height());
  update();
}

void CDlgSearchSettings::SetSettingsText(const QString& html) {
  if (m_settings) m_settings->SetHtmlText(html, this);
}

void CDlgSearchSettings::SetHitListText(const QString& text) {
  if (!m_hitList) return;
  // Caption and text are escaped because the label renders HTML: a "<" in the text must show as a
  // character. SetSettingsText, in contrast, takes finished HTML.
  const QString link = zui::FormatText(zui::loadString(IDS_HIT_LIST_LINK), kHitListLink,
                                       zui::loadString(IDS_SHOW_HIT_LIST).toHtmlEscaped(), text.toHtmlEscaped());
  m_hitList->SetHtmlText(QStringLiteral("<B>") + link + QStringLiteral("</B>"), this);
}

bool CDlgSearchSettings::UpdateAppearance() {
  if (!CZavDialogBase::UpdateAppearance()) return false;
  IFrameServices& settings = FrameServices();
  const COLORREF background = settings.GetColor(kColorDlgSearchSettings);
  SetBkColor(background);
  const CHTMLFont font(this->font(), this);
  for (CHTMLStatic* label : {m_settings, m_hitList}) {
    if (!label) continue;
    label->m_bkColor = label->m_hotBkColor = background;
    label->m_linkColor = settings.GetColor(kColorLink);
    label->m_hoverColor = settings.GetColor(kColorMouseOverLink);
    label->SetHtmlFont(font);
    label->update();
  }
  // The option hides only the hit list link; the settings label stays.
  if (m_hitList) {
    m_hitList->m_horizontalAlignment = 0;
    m_hitList->setVisible(settings.GetDWORD(kOptionSSShowCurrentSettings) != 0);
  }
  return true;
}

LRESULT CDlgSearchSettings::onAppMessage(zui::AppMessage& message) {
  if (message.message == WM_HTMLLINK) return OnHtmlLink(message.wParam, message.lParam);
  return CZavDialogBase::onAppMessage(message);
}

LRESULT CDlgSearchSettings::OnHtmlLink(WPARAM link, LPARAM label) {
  CZavFrameSetInfo& frames = FrameSet();
  if (link == kHitListLink) {
    const CLayoutProfile& profile = LayoutProfile();
    // In these two layouts the link goes back instead of moving the focus, and only while the
    // message frame's pane state is 1. The click counts as handled either way.
    if (profile.Settings().listTextMode == 3 || profile.GetLayoutProfile() == 1) {
      CFMFrameBase* message = frames.FrameOf(FrameId::kSplMessage);
      if (message && message->GetPaneState() == 1)
        if (zui::CommandRouter* router = zui::CommandRouter::forWindow(window())) router->execute(ID_BACK);
      return 1;
    }
    if (CFMDialogBase* list = frames.GetDlgList<CFMDialogBase>()) list->setFocus(Qt::OtherFocusReason);
    return 1;
  }
  CFMDialogBase* center = frames.GetDlgSearchCenter<CFMDialogBase>();
  if (link == kSearchCenterLink) {
    if (center) zui::sendAppMessage(center, WM_HTMLLINK, link, label);
    return 1;
  }
  CFMFrameBase* visualisation = frames.FrameOf(FrameId::kSplVisualisationUndEntity);
  CFMFrameBase* listText = frames.FrameOf(FrameId::kSplListeUndText);
  // Without both frames nothing is changed and the link is not passed on.
  if (!visualisation || !listText) return 0;
  // Both panes are set to state 0 and the search center is shown in full before it gets the link,
  // so that the control it leads to can be seen.
  visualisation->SetPaneState(0, false);
  listText->SetPaneState(0, false);
  if (auto* searchCenter = PaneAs<ISearchCenterTabPane>(center)) searchCenter->ShowFull();
  if (center) zui::sendAppMessage(center, WM_HTMLLINK, link, label);
  return 1;
}
