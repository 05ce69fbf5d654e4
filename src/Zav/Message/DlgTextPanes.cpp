// The panes beside the full-text pane follow the hit it shows: the attachment
// pane, the layout (where list and text share one place the text comes
// forward; the message splitter opens its text), the extra features, the
// similar hits and the geocoded map; and a folder the hit went into opens.
#include "Message/DlgText.h"

#include "FrameLayouts/LayoutProfile.h"
#include "FrameManager/FMSplitterBase.h"
#include "FrameManager/FrameIds.h"
#include "Message/MessageServices.h"
#include "Message/RichEdit2Ctrl.h"
#include "middleware/interfaces/IZavTreffer.h"

namespace {

constexpr DWORD kListTextOverlapping = 2;
constexpr DWORD kListTextAlternatingMode = 3;
constexpr int kEditorialProfile = 1;

CComPtr<IUnknown> Identity(IUnknown* object) {
  CComPtr<IUnknown> identity;
  if (object) object->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&identity));
  return identity;
}

struct TrefferFacts {
  bool held = false;
  bool external = false;     // its attachments come from outside the service
  bool chainPossible = false; // it may have a picture chain
  LONG attachments = 0;
};

TrefferFacts FactsOf(const HitRef& object) {
  TrefferFacts facts;
  CComPtr<IZavTreffer> hit;
  if (object) object.QueryInterface(&hit);
  if (!hit) return facts;
  facts.held = true;
  LONG value = 0;
  facts.external = SUCCEEDED(hit->get_m_ExtAttachments(&value)) && value != 0;
  value = 0;
  facts.chainPossible = SUCCEEDED(hit->IsImageChainPossible(&value)) && value != 0;
  if (FAILED(hit->get_m_NrOfAttachments(&facts.attachments))) facts.attachments = 0;
  return facts;
}

bool HasHtmlAttachment(const HitRef& object) {
  CComPtr<IZavTreffer> hit;
  if (object) object.QueryInterface(&hit);
  LONG count = 0;
  if (!hit || FAILED(hit->get_m_NrOfAttachments(&count))) return false;
  for (LONG i = 0; i < count; ++i) {
    CComPtr<IZavAnhang> attachment;
    CComBSTR kind;
    // Kinds compare exactly: only "html" is the page.
    if (SUCCEEDED(hit->get_m_Attachment(i, &attachment)) && attachment && SUCCEEDED(attachment->get_m_Typ(&kind)) &&
        kind.m_str && std::u16string_view(kind.view()) == u"html")
      return true;
  }
  return false;
}

} // namespace

bool CDlgText::SinglePaneLayout() {
  const CLayoutProfile& profile = LayoutProfile();
  return profile.Settings().listTextMode == kListTextAlternatingMode || profile.GetLayoutProfile() == kEditorialProfile;
}

bool CDlgText::KeepsHeldTreffer(IUnknown* hit) {
  if (!hit || !m_hit || Identity(hit) != Identity(m_hit.get())) return false;
  const bool monitoring = GetDisplayMode() == displaymode::MonitoringStation;
  // Where the list gave way to the text, the text is built again for the user to read it.
  if (!monitoring && SinglePaneLayout()) return false;
  if (FactsOf(m_hit).external) return false;
  if (monitoring) return true;
  CFMFrameBase* splitter = FrameSet().FrameOf(FrameId::kSplMessage);
  const int state = splitter ? splitter->GetPaneState() : 1;
  return state != 0 && LayoutProfile().Settings().listTextMode != kListTextOverlapping;
}

bool CDlgText::GiveAttachmentsEarly(bool force) {
  const TrefferFacts facts = FactsOf(m_hit);
  if (facts.held && !facts.external && (!facts.chainPossible || force)) return false;
  CFMDialogBase* pane = FrameSet().GetDialog(FrameId::kAttachment);
  auto* attachments = PaneAs<IAttachmentPane>(pane);
  if (!attachments || !attachments->SetTreffer(m_hit.get())) return false;
  pane->repaint();
  return true;
}

bool CDlgText::HtmlAttachmentShownInstead() {
  if (GetDisplayMode() == displaymode::MonitoringStation || MessageServices().Option(msgopt::HtmlOpen) == 0) return false;
  return HasHtmlAttachment(m_hit);
}

void CDlgText::FollowTreffer(bool replaced, bool keepPanes, bool force, bool focusKept, bool attachmentsChanged) {
  const TrefferFacts facts = FactsOf(m_hit);
  const bool monitoring = GetDisplayMode() == displaymode::MonitoringStation;
  if (replaced && !keepPanes && facts.held) {
    const bool single = SinglePaneLayout();
    if (!facts.external || !facts.chainPossible || force || single) {
      CFMSplitterBase* splitter = FrameSet().SplitterOf(FrameId::kSplMessage, CZavFrameSetInfo::ClassOfFrameId(FrameId::kSplMessage));
      if (single) LayoutProfile().ShowListOrMessage(FrameSet(), false, false);
      else if (splitter && splitter->GetPaneState() != 1) splitter->SetPaneState(1, false);
      // The attachment pane grew or shrank with the new hit's attachments.
      if (splitter && !facts.external && attachmentsChanged && facts.attachments > 0) splitter->RecalcLayout(1);
    }
    // A hit given early is the one the pane has already.
    if (!facts.external)
      if (auto* attachments = PaneAs<IAttachmentPane>(FrameSet().GetDialog(FrameId::kAttachment)))
        attachments->SetTreffer(m_hit.get());
  }
  update();
  if (!keepPanes) {
    // A picture chain the attachment pane builds by itself tells the related panes when it is there.
    const bool automaticChain =
        !monitoring && facts.chainPossible && MessageServices().Option(msgopt::AutoImageChain) != 0;
    if (!facts.external && (!automaticChain || force)) RefreshRelatedPanes();
  }
  if (!replaced && focusKept && facts.held && !monitoring) m_display->setFocus();
}

void CDlgText::RefreshRelatedPanes() {
  const QString text = m_display->Item() ? m_display->TextControl()->document()->toPlainText() : QString();
  auto tell = [&](int frame, const QString& plain) {
    if (auto* pane = PaneAs<IRelatedTextPane>(FrameSet().GetDialog(frame))) pane->SetTreffer(m_hit.get(), plain);
  };
  tell(FrameId::kExtraFeatures, text);
  // The event dates know no similar hits.
  if (GetDisplayMode() != 2) tell(FrameId::kSimilarTreffer, text);
  tell(FrameId::kGeocodingTreffer, QString());
}

void CDlgText::OpenFolderTabAfterAdd(const QString& folder) {
  if (MessageServices().Option(msgopt::AutomaticAblageOpen) != 0) MessageServices().OpenAblageTab(folder);
}
