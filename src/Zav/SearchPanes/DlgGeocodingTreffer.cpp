/*
 * Hosts one control that fills the whole pane and passes on to it the current hit, the search the
 * hit belongs to, the colours and whether the pane is open. The control starts collapsed; showing
 * or enabling the pane opens and refreshes it, hiding or disabling collapses it again. The pane's
 * height is kept per display mode in the frame services, stored on disabling and asked for again
 * on enabling.
 */
#include "SearchPanes/DlgGeocodingTreffer.h"

#include "FrameManager/AppServices.h"
#include "FrameManager/FrameServices.h"
#include "SearchPanes/GeocodingTrefferControlDlg.h"
#include "SearchPanes/Related/HitMapPage.h"
#include "SearchPanes/SimilarDocumentsServices.h"
#include "SearchPanes/SucheRefs.h"
#include "uikit/Font.h"

#include <QHideEvent>
#include <QResizeEvent>
#include <QShowEvent>

#include <array>
#include <memory>
#include <utility>

namespace {

constexpr int kPaneColourFirst = 58; // "ColorSSEvenLine" … "ColorSSPicBorder", six in a row
constexpr int kPaneFont = 8;
const QString kGeocodingPlacement = QStringLiteral("GeocodingTreffer");
const QString kGeocodingHeight = QStringLiteral("Height");

} // namespace

CDlgGeocodingTreffer::CDlgGeocodingTreffer(ServicesOf services, HitMapFactory map)
    : m_services(std::move(services)), m_map(std::move(map)) {
  SetHelpBase(kHelpBase);
  SetMinSize(300, 130);
}

CDlgGeocodingTreffer::~CDlgGeocodingTreffer() = default;

// Gives an empty factory while geocoding is inactive, otherwise one that makes a new page owned by
// the caller.
HitMapFactory CDlgGeocodingTreffer::ProgramMap() {
  if (!AppServices().IsGeocodingActive()) return {};
  return [](QWidget* parent) -> std::unique_ptr<IHitMapView> { return std::make_unique<CHitMapPage>(parent); };
}

bool CDlgGeocodingTreffer::OnInitDialog() {
  // Services given to the constructor win; without them the pane takes the ones for similar
  // documents.
  CSimilarDocumentsDlg::Services services =
      m_services ? m_services(*this) : SimilarDocumentsServices(*this, u"GeocodingTreffer");
  m_control = new CDlgGeocodingTrefferControl(this, std::move(services), m_map);
  m_control->setGeometry(rect());
  m_control->show();
  // Closed until the pane shows: a pane the frame set made closed searches nothing.
  m_control->SetPaneCollapsed(true);
  // Colours and font reach the control only once it exists, so they are set here again.
  UpdateAppearance();
  return true;
}

void CDlgGeocodingTreffer::resizeEvent(QResizeEvent* event) {
  CZavDialogBase::resizeEvent(event);
  if (m_control) m_control->setGeometry(rect());
}

void CDlgGeocodingTreffer::showEvent(QShowEvent* event) {
  CZavDialogBase::showEvent(event);
  // A pane shown without height stays collapsed and starts no refresh.
  if (!m_control || height() <= 0) return;
  m_control->SetPaneCollapsed(false);
  m_control->Refresh();
}

void CDlgGeocodingTreffer::hideEvent(QHideEvent* event) {
  if (m_control) m_control->SetPaneCollapsed(true);
  CZavDialogBase::hideEvent(event);
}

void CDlgGeocodingTreffer::SetTreffer(IUnknown* hit, const QString&) {
  if (!m_control) return;
  // The related search runs in the session of the list the hit belongs to.
  if (auto* list = PaneAs<IListPane>(FrameSet().GetDlgList<CFMDialogBase>()))
    m_control->SetSuche(AsSuche(list->GetSearch().get()).get());
  // A null hit, or an object without the IZavTreffer interface, becomes null here and is passed on
  // as no hit.
  const CComQIPtr<IZavTreffer> treffer(hit);
  m_control->SetTreffer(treffer.get());
}

bool CDlgGeocodingTreffer::SetDisplayMode(unsigned mode) {
  if (m_control) m_control->SetViewAvailable(true);
  return CZavDialogBase::SetDisplayMode(mode);
}

void CDlgGeocodingTreffer::StoreHeight() {
  // A height of 0 is not stored, so the last usable one remains.
  if (height() > 0)
    FrameServices().PutDlgPlacementValue(GetDisplayMode(), kGeocodingPlacement, kGeocodingHeight, static_cast<DWORD>(height()));
}

// State 0 closes and state 1 opens; other states change nothing in the control. The height is
// stored even when persist is 0, which governs only the state itself.
void CDlgGeocodingTreffer::OnSetEnabled(int state, int persist) {
  CZavDialogBase::OnSetEnabled(state, persist);
  if (state == 0) {
    StoreHeight();
    if (m_control) {
      m_control->SetPaneCollapsed(true);
      m_control->SetViewAvailable(false);
    }
  } else if (state == 1) {
    const int stored = static_cast<int>(FrameServices().GetDlgPlacementValue(GetDisplayMode(), kGeocodingPlacement, kGeocodingHeight));
    // A stored 240 asks for the present width by 240; a value of 0 leaves the size to the frame.
    if (stored > 0) RequestSize({width(), stored});
    if (m_control) {
      m_control->SetViewAvailable(true);
      m_control->SetPaneCollapsed(false);
      m_control->Refresh();
    }
  }
  if (persist) FrameServices().PutDlgPlacement(GetDisplayMode(), kGeocodingPlacement, static_cast<DWORD>(state));
}

bool CDlgGeocodingTreffer::UpdateAppearance() {
  if (!CZavDialogBase::UpdateAppearance()) return false;
  if (!m_control) return true;
  IFrameServices& services = FrameServices();
  std::array<COLORREF, 6> colours{};
  // Six indexes in a row, 58 to 63, in the order the control takes them.
  for (std::size_t i = 0; i < colours.size(); ++i) colours[i] = services.GetColor(kPaneColourFirst + static_cast<int>(i));
  m_control->SetColors(colours);
  m_control->Vicinity()->Titles()->SetWindowFont(zui::toQFont(services.GetFont(kPaneFont)));
  return true;
}
