#include "SearchPanes/DlgFieldGroupsSearchCenter.h"

#include "Controls/buttons/Buttons.h"
#include "Controls/edits/ZavComboBox.h"
#include "Document/ZavDoc.h"
#include "FrameManager/AppServices.h"
#include "FrameManager/FrameIds.h"
#include "FrameManager/FrameServices.h"
#include "SearchPanes/DlgFieldGroups.h"
#include "SearchPanes/DlgFieldGroupsArt.h"
#include "SearchPanes/SearchPaneSettings.h"
#include "SearchPanes/SucheRefs.h"
#include "middleware/interfaces/IZavConnection.h"
#include "uikit/MessageBox.h"
#include "uikit/Resources.h"
#include "uikit/Strings.h"

#include <QApplication>
#include <QIcon>
#include <QKeyEvent>
#include <QLabel>

namespace {

constexpr UINT IDS_FG_TERM = 24712;
constexpr UINT IDS_FG_GO = 24713;
constexpr UINT IDI_FG_GO = 205;   // the Go button's picture
constexpr int kFgGoImage = 24;    // drawn as high as the term
constexpr int kFgHeight = 65;
// The term's colours and its frame option.
constexpr int kFgTermFore = 0, kFgTermSelBg = 1, kFgTermSelText = 2, kFgTermBackground = 22, kFgTermSelBgNoFocus = 50,
              kFgTermFrame = 51, kFgTermSelTextNoFocus = 52, kFgTermDrawEditboxFrame = 22;


// The wait cursor for the span of a search on the user-interface thread.
struct FgWaitCursor {
  FgWaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
  ~FgWaitCursor() { QApplication::restoreOverrideCursor(); }
};

} // namespace

CDlgFieldGroupsSearchCenter::CDlgFieldGroupsSearchCenter(SearchTermInputMaker termInput) : m_makeTerm(std::move(termInput)) {
  SetHelpBase(0x2400);
  SetMinSize(200, kFgHeight);
  SetMaxSize(20000, kFgHeight);
  CZavDialogBase::SetDisplayMode(3);
  m_delay.setSingleShot(true);
  m_delay.setInterval(kDelayMs);
  connect(&m_delay, &QTimer::timeout, this, [this] { OnDelayElapsed(); });
}

CDlgFieldGroupsSearchCenter::~CDlgFieldGroupsSearchCenter() {
  // The term loses its focus while the pane's windows go, after the delay timer is gone.
  if (m_term) m_term->onChanged = m_term->onFocusLost = m_term->onEnter = nullptr;
}

bool CDlgFieldGroupsSearchCenter::OnInitDialog() {
  if (m_makeTerm) m_term = m_makeTerm(this);
  if (m_term) m_term->Widget()->setObjectName(QStringLiteral("FieldGroupsTerm"));
  m_go = new CZavButton(this);
  m_go->setObjectName(QStringLiteral("FieldGroupsGo"));
  // The picture says Go; its text stays the button's tooltip and name, and
  // its face where no picture is installed.
  const QString go = zui::loadString(IDS_FG_GO);
  const QImage goImage = zui::loadIcon(IDI_FG_GO).pixmap(kFgGoImage, kFgGoImage).toImage();
  if (goImage.isNull()) m_go->setText(go);
  else m_go->SetImage(goImage, 1, true);
  m_go->SetToolTipText(go);
  m_go->setAccessibleName(go);
  m_label = new QLabel(zui::loadString(IDS_FG_TERM), this);
  if (m_term) {
    m_label->setBuddy(m_term->EditWidget());
    m_term->onChanged = [this] { OnTermChanged(); };
    m_term->onFocusLost = [this] {
      // Leaving the term with a change pending searches at once.
      m_delay.stop();
      if (!m_pendingChange || InFormMode()) return;
      m_pendingChange = false;
      DoSuche(false, true, false, true);
    };
    m_term->onEnter = [this] { OnGo(); };
  }
  connect(m_go, &QPushButton::clicked, this, [this] { OnGo(); });
  // The tab's first search once its panes are all there.
  QMetaObject::invokeMethod(this, [this] {
    if (!SearchPaneSettings().Connection() || m_session) return;
    ResetRecherche(true);
    if (CDlgFieldGroupsArt* area = AreaPane()) area->RequestDefaultSize();
    if (auto* host = dynamic_cast<IFMHostView*>(GetWnd())) host->RecalcLayout();
    if (CDlgFieldGroups* fields = FieldPane()) {
      fields->SetCompactMinHeight();
      fields->SetSizeTracking(true, true);
    }
  }, Qt::QueuedConnection);
  return true;
}

namespace {
constexpr UINT kFgCopy = 57634, kFgCut = 57635, kFgPaste = 57637, kFgSelectAll = 57642, kFgUndo = 57643;
} // namespace

bool CDlgFieldGroupsSearchCenter::OnCommandEx(UINT id) {
  if (!m_term || !m_term->HasFocus()) return CZavDialogBase::OnCommandEx(id);
  switch (id) {
    case kFgCopy:
    case kFgCut:
    case kFgPaste:
    case kFgSelectAll:
    case kFgUndo: return m_term->OnEditCommand(id);
    default: return CZavDialogBase::OnCommandEx(id);
  }
}

void CDlgFieldGroupsSearchCenter::OnUpdateCommand(zui::CmdUI* ui) {
  if (!ui) return;
  if (!m_term || !m_term->HasFocus()) {
    CZavDialogBase::OnUpdateCommand(ui);
    return;
  }
  switch (ui->m_nID) {
    case kFgCopy:
    case kFgCut:
    case kFgPaste:
    case kFgSelectAll:
    case kFgUndo: m_term->OnUpdateEditCommand(ui); return;
    default: CZavDialogBase::OnUpdateCommand(ui);
  }
}

bool CDlgFieldGroupsSearchCenter::UpdateAppearance() {
  CZavDialogBase::UpdateAppearance();
  IFrameServices& services = FrameServices();
  bool changed = SetBkColor(services.GetColor(kFgTermBackground)) != 0;
  if (!m_term) return true;
  if (m_term->SetColors(services.GetColor(kFgTermBackground), services.GetColor(kFgTermFore), services.GetColor(kFgTermFrame),
                        services.GetColor(kFgTermSelText), services.GetColor(kFgTermSelBg),
                        services.GetColor(kFgTermSelTextNoFocus), services.GetColor(kFgTermSelBgNoFocus)))
    changed = true;
  // With the option on, the term draws its own frame in the frame colour.
  const bool frame = services.GetDWORD(kFgTermDrawEditboxFrame) != 0;
  if (frame != m_term->IsFramed()) {
    m_term->SetFramed(frame);
    changed = true;
    Layout();
  }
  if (changed) update();
  return true;
}

void CDlgFieldGroupsSearchCenter::resizeEvent(QResizeEvent* event) {
  CZavDialogBase::resizeEvent(event);
  Layout();
}

void CDlgFieldGroupsSearchCenter::Layout() {
  if (!m_go) return;
  const int buttonWidth = m_go->text().isEmpty() ? kFgGoImage + 2 : 80;
  const int termHeight = m_term ? std::max(20, m_term->PreferredHeight()) : 26;
  m_go->setGeometry(width() - 14 - buttonWidth, 7, buttonWidth, 26);
  const int termWidth = std::max(40, width() - 42 - buttonWidth);
  if (m_term) m_term->Widget()->setGeometry(14, 7, termWidth, termHeight);
  m_label->setGeometry(14, 7 + termHeight + 2, termWidth, 18);
}

void CDlgFieldGroupsSearchCenter::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
    OnGo();
    return;
  }
  CZavDialogBase::keyPressEvent(event);
}

CDlgFieldGroups* CDlgFieldGroupsSearchCenter::FieldPane() {
  return dynamic_cast<CDlgFieldGroups*>(FrameSet().GetDlgFieldGroups<CFMDialogBase>());
}

CDlgFieldGroupsArt* CDlgFieldGroupsSearchCenter::AreaPane() {
  return dynamic_cast<CDlgFieldGroupsArt*>(FrameSet().GetDlgFieldGroupsArt<CFMDialogBase>());
}

QString CDlgFieldGroupsSearchCenter::GetSuchbegriff() const { return m_term ? m_term->Text() : QString(); }

void CDlgFieldGroupsSearchCenter::SetSuchbegriff(const QString& term) {
  if (m_term) m_term->SetText(term);
}

void CDlgFieldGroupsSearchCenter::Report(const _com_error& error) {
  zui::messageBox(this, QString::fromStdU16String(error.ErrorMessage().str()), QString(), MB_OK | MB_ICONERROR);
}

void CDlgFieldGroupsSearchCenter::ResetRecherche(bool refillNames) {
  try {
    if (auto* list = PaneAs<IListPane>(FrameSet().GetDlgList<CFMDialogBase>())) list->SetDisplayMode(3);
    ISearchPaneSettings& settings = SearchPaneSettings();
    const CComBSTR costCentre(CString(settings.CostCentre().toStdU16String()));
    if (m_session) {
      CComBSTR current;
      zav::com::Check(m_session->get_m_Kostenstelle(&current));
      if (std::u16string(current.view()) != std::u16string(costCentre.view()))
        zav::com::Check(m_session->put_m_Kostenstelle(costCentre));
    } else if (IZavConnection* connection = settings.Connection()) {
      zav::com::Check(connection->CreateRechercheFieldGroups(costCentre, &m_session));
    }
    if (CDlgFieldGroups* fields = FieldPane()) fields->SetCompact(false);
    DoSuche(true, false, refillNames, true);
    // A form is filled in first: the list stays empty until Go or Enter.
    if (InFormMode()) ShowResultInList(false);
    else if (m_suche) ShowResultInList(true);
    if (CDlgFieldGroups* fields = FieldPane()) fields->RequestHeights();
  } catch (const _com_error& error) {
    Report(error);
  }
}

bool CDlgFieldGroupsSearchCenter::InFormMode() {
  CDlgFieldGroups* fields = FieldPane();
  return fields && fields->IsFormMode();
}

bool CDlgFieldGroupsSearchCenter::DoSuche(bool reloadFields, bool showInList, bool refillNames, bool sendFieldValues) {
  CDlgFieldGroups* fields = FieldPane();
  CDlgFieldGroupsArt* area = AreaPane();
  if (!fields || !area || !m_session) return false;
  m_pendingChange = false;
  m_delay.stop();
  const FgWaitCursor wait;
  try {
    if (reloadFields) {
      area->SetRecherche(m_session, refillNames);
      fields->SetRecherche(m_session);
      fields->LoadFields(area->GetSelectedName(), true);
    }
    IFrameServices& options = FrameServices();
    const auto preview = static_cast<VorschauType>(options.GetDWORD(kOptionTrefferVorschau));
    const auto sort = static_cast<SortCriteria>(options.GetDWORD(kOptionSortCriteria));
    const QString name = area->GetSelectedName();
    if (sendFieldValues) fields->SendFieldValues();
    m_kostenstelle = SearchPaneSettings().CostCentre();
    zav::com::Check(m_session->put_m_Kostenstelle(CComBSTR(CString(m_kostenstelle.toStdU16String()))));
    if (CZavDoc* document = GetDocument()) document->SetCostCentre(m_kostenstelle);
    CComPtr<IZavSuche> found;
    zav::com::Check(m_session->DoSuche(CComBSTR(CString(name.toStdU16String())),
                                       CComBSTR(CString(GetSuchbegriff().toStdU16String())), preview, sort, RTNormal, 1,
                                       &found));
    // A search the server refused leaves the earlier one shown.
    if (found) m_suche = found;
    fields->SetSuche(m_suche);
    fields->ConfigureRows();
    const bool loaded = fields->LoadFields(name, false);
    if (showInList && m_suche) ShowResultInList(true);
    return loaded && found;
  } catch (const _com_error& error) {
    Report(error);
    return false;
  }
}

void CDlgFieldGroupsSearchCenter::ShowResultInList(bool show) {
  auto* list = PaneAs<IListPane>(FrameSet().GetDlgList<CFMDialogBase>());
  if (!list) return;
  // The list opening at its old place is no choice of the user's: the field pane keeps its state.
  CDlgFieldGroups* fields = FieldPane();
  const bool tracking = fields && fields->IsSizeTracking(), reSearch = fields && fields->IsReSearchOnResize();
  if (fields) fields->SetSizeTracking(false, reSearch);
  if (CFMDialogBase* listPane = FrameSet().GetDlgList<CFMDialogBase>()) listPane->SetPaneState(show ? 1 : 0, false);
  if (CFMSplitterBase* listText =
          FrameSet().SplitterOf(FrameId::kSplListeUndText, CZavFrameSetInfo::ClassOfFrameId(FrameId::kSplListeUndText)))
    listText->SetPaneState(show ? 1 : 0, false);
  if (fields) {
    fields->ClearHeightSnaps();
    fields->SetSizeTracking(tracking, reSearch);
    // Beside a result the pane shrinks to what it asks for; a form to be filled in takes the list's room.
    if (show) fields->RequestMinSize();
  }
  // The session fills the one result object anew with each search: the list
  // lets go of the earlier hits (whose list is gone) before it takes the new ones.
  if (show && m_suche && IsSameSuche(list->GetSearch().get(), m_suche.get()))
    list->SetSuche(nullptr, nullptr, 0, nullptr, QString());
  list->SetSuche(show ? m_suche.get() : nullptr, nullptr, 0, nullptr, QString());
  if (auto* host = dynamic_cast<IFMHostView*>(GetWnd())) host->RecalcLayout();
}

void CDlgFieldGroupsSearchCenter::OnFieldGroupChanged() {
  try {
    if (m_session) zav::com::Check(m_session->FreeSuche());
  } catch (const _com_error& error) {
    Report(error);
  }
  m_session = nullptr;
  m_suche = nullptr;
  if (!FieldPane()) return;
  m_settingTerm = true;
  SetSuchbegriff(QString());
  m_settingTerm = false;
  m_pendingChange = false;
  // The new group's session lists the groups again; the user's choice stays selected.
  CDlgFieldGroupsArt* area = AreaPane();
  const int chosen = area && area->Combo() ? area->Combo()->currentIndex() : -1;
  CDlgFieldGroups* fields = FieldPane();
  fields->SetSizeTracking(false, false);
  ResetRecherche(false);
  fields->SetSizeTracking(true, true);
  if (area && area->Combo() && chosen >= 0) area->Combo()->setCurrentIndex(chosen);
}

void CDlgFieldGroupsSearchCenter::OnGo() {
  CDlgFieldGroups* fields = FieldPane();
  if (!fields || !AreaPane()) return;
  fields->SetCompact(!fields->HasMultiSelection());
  if (!m_suche) return;
  DoSuche(false, true, false, true);
}

void CDlgFieldGroupsSearchCenter::OnTermChanged() {
  if (m_settingTerm) return;
  m_pendingChange = true;
  m_delay.start();
}

void CDlgFieldGroupsSearchCenter::OnDelayElapsed() {
  // A form searches only when the user asks.
  if (!m_pendingChange || !FieldPane() || InFormMode()) return;
  m_pendingChange = false;
  DoSuche(false, true, false, true);
  if (CDlgFieldGroups* fields = FieldPane()) fields->RequestHeights();
}

void CDlgFieldGroupsSearchCenter::FreeSuche() {
  m_delay.stop();
  if (!m_session) return;
  try {
    zav::com::Check(m_session->FreeSuche());
  } catch (const _com_error&) {
    // Closing goes on: the session ends with the connection anyway.
  }
  m_suche = nullptr;
}

void CDlgFieldGroupsSearchCenter::RepeatLostSearch() {
  // The repair made the tab's field-group session again; the hits the pane
  // and the list show went with the lost one. A form not searched yet has none.
  if (!m_session || !m_suche) return;
  auto* list = PaneAs<IListPane>(FrameSet().GetDlgList<CFMDialogBase>());
  const bool inList = list && IsSameSuche(list->GetSearch().get(), m_suche.get());
  DoSuche(false, inList, false, true);
  AppServices().TimestampLog(QStringLiteral("Field-group search of the lost session ran again"));
}
