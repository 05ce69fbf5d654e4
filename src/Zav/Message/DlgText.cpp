#include "Message/DlgText.h"
#include "Message/HitFiling.h"

#include "Dialogs/PropertiesDlg.h"
#include "Document/SearchTab.h"
#include "Document/ZavDoc.h"
#include "FrameLayouts/LayoutProfile.h"
#include "FrameManager/AppServices.h"
#include "FrameManager/FrameIds.h"
#include "Message/MapiEmailViewerDlg.h"
#include "Message/MessageFind.h"
#include "Message/MessageServices.h"
#include "Message/ShownMessageFromHit.h"
#include "app/helpers/HitHtmlPrint.h"
#include "Output/HtmlPrintJobs.h"
#include "Output/OutputOptions.h"
#include "Output/OutputRun.h"
#include "Output/PrintJob.h"
#include "middleware/interfaces/IZavConnection.h"
#include "middleware/interfaces/IZavSuche.h"
#include "middleware/interfaces/IZavTreffer.h"
#include "uikit/Color.h"
#include "uikit/MessageBox.h"
#include "uikit/Strings.h"

#include <QFileInfo>

#include <algorithm>

namespace {

// The find dialog's flags as the main frame passes them.
constexpr int kFindDown = 0x1;
constexpr int kFindWholeWord = 0x2;
constexpr int kFindMatchCase = 0x4;

constexpr UINT kViewSave = 57603;
constexpr UINT kViewPrint = 57607;
constexpr UINT kViewBack = 129;
constexpr UINT kShowWhereFound = 33191;
constexpr UINT kEdition = 32896;
constexpr UINT kBack = 33183;
constexpr UINT kProperties = 32781;
constexpr UINT kFind = 57636, kFindNext = 57640;
constexpr UINT kFirstEdition = 37403, kLastEdition = 37502;

// A hit fetched and read on a worker; wParam is the request's generation.
constexpr UINT WM_TEXT_TREFFERFETCHED = 0xA2F8;
// A hit added to a folder on a worker; payload FolderAdded.
constexpr UINT WM_TEXT_FOLDERADDED = 0xA2F9;
// The storage folders' names read on a worker (wParam: the read's generation).
constexpr UINT WM_TEXT_FOLDERNAMES = 0xA2F7;
constexpr UINT kStringFolderAddFailed = 2290, kStringFolderRemoveFailed = 2291;
constexpr int kFolderTabType = 5;

struct FetchedTreffer {
  HitRef hit;
  std::shared_ptr<CShownMessage> shown;
};

} // namespace

CDlgText::CDlgText() {
  setObjectName(QStringLiteral("CDlgText"));
  SetHelpBase(kHelpBase);
  SetMinSize(kMinWidth, kMinHeight);
  m_display = new CMeldungsAnzeigeDlg(this);
  // Navigation, save, print, back and the follow-up searches (similar
  // documents through the tab's search center) the pane carries out.
  m_display->SetPaneAnswers(true);
  m_display->SetPaneSearches(true);
  m_display->SetSimilarSearch(true);
  m_display->SetSearchTermSources([this] { return SearchTermSourcesNow(); });
  m_display->SetMenuFacts([this] { return MenuFacts(); });
}

MessageMenuFacts CDlgText::MenuFacts() {
  MessageMenuFacts facts;
  facts.editorialLink = MessageServices().HasZorbLink();
  IZavConnection* connection = MessageServices().Connection();
  if (!connection) return facts;
  LONG value = 0;
  facts.foldersAllowed = SUCCEEDED(connection->get_m_AblagenErlaubt(&value)) && value != 0;
  facts.lyrPlan = SUCCEEDED(connection->get_m_LyrPlanErlaubt(&value)) && value != 0;
  facts.sendNevo = SUCCEEDED(connection->get_m_SendNevoAblagenErlaubt(&value)) && value != 0;
  if (facts.foldersAllowed) {
    // The names as the worker last read them, read again for the next look:
    // the connection answers from its own store unless a folder changed.
    if (const std::optional<QStringList>& names = FolderNameCache().Names()) facts.folders = *names;
    else facts.foldersPending = true;
    FolderNameCache().Refresh(connection);
  }
  if (CZavDoc* document = GetDocument())
    if (CSearchTab* tab = document->GetActiveSearchTab(); tab && tab->GetType() == kFolderTabType)
      facts.activeFolderTab = tab->GetTitle();
  return facts;
}

CFolderNameCache& CDlgText::FolderNameCache() {
  if (!m_folderNames)
    m_folderNames = std::make_unique<CFolderNameCache>(zui::windowId(this), WM_TEXT_FOLDERNAMES,
                                                       [](std::function<void()> job) { return MessageServices().RunWorker(std::move(job)); });
  return *m_folderNames;
}

bool CDlgText::ListSearchAndHit(CComPtr<IZavSuche>& search, CComPtr<IZavTreffer>& hit) {
  if (IListPane* list = PaneAs<IListPane>(FrameSet().GetDialog(FrameId::kList))) list->GetSearch().QueryInterface(&search);
  if (m_hit) m_hit.QueryInterface(&hit);
  return search && hit;
}

void CDlgText::AddHitToAblage(const QString& folder, bool newFolder) {
  CComPtr<IZavSuche> search;
  CComPtr<IZavTreffer> hit;
  if (!ListSearchAndHit(search, hit)) return;
  const HWND self = zui::windowId(this);
  CComPtr<IZavConnection> connection(newFolder ? MessageServices().Connection() : nullptr);
  const QString costCentre = newFolder ? AppServices().GetKostenstelle() : QString();
  // The server files the hit: the user interface does not wait for it.
  MessageServices().RunWorker([self, search, hit, folder, connection, costCentre] {
    zui::postAppMessage(self, WM_TEXT_FOLDERADDED, 0, 0,
                        std::make_unique<zui::PayloadOf<FolderAdded>>(
                            FileHitIntoAblage(search, hit, folder, connection, costCentre)));
  });
}

void CDlgText::RemoveHitFromAblage() {
  CComPtr<IZavSuche> search;
  CComPtr<IZavTreffer> hit;
  if (!ListSearchAndHit(search, hit)) return;
  const HWND self = zui::windowId(this);
  MessageServices().RunWorker([self, search, hit] {
    const bool removed = SUCCEEDED(search->RemoveTrefferFromAblage(hit));
    zui::postAppMessage(self, WM_TEXT_FOLDERADDED, 0, 0,
                        std::make_unique<zui::PayloadOf<FolderAdded>>(FolderAdded{QString(), removed, true}));
  });
}

void CDlgText::resizeEvent(QResizeEvent* event) {
  CZavDialogBase::resizeEvent(event);
  m_display->setGeometry(rect());
  if (m_attachmentList) m_attachmentList->Widget().setGeometry(rect());
}

void CDlgText::SetTreffer(IUnknown* hit, bool redraw, int viewerFlag, bool keepPanes, bool force) {
  ++*m_request; // a fetched hit still on its way would replace this one
  m_viewerFlag = viewerFlag != 0;
  // The same object again keeps the text, its caret and its hint.
  if (KeepsHeldTreffer(hit)) {
    FollowTreffer(false, keepPanes, force, true, false);
    return;
  }
  m_hit = HitRef(hit);
  if (!m_termSourcesLoaded) LoadSearchTermSources(); // ready before the first context menu
  const int format = static_cast<int>(MessageServices().Option(m_formatOption));
  TakeTreffer(ShownMessageFromHit(m_hit.get(), format), redraw, keepPanes, force, true);
}

void CDlgText::TakeTreffer(std::shared_ptr<CShownMessage> shown, bool setFocus, bool keepPanes, bool force,
                           bool focusKept) {
  // Attachments fetched from outside and picture chains take time: the attachment pane starts on them first.
  const bool attachmentsChanged = !keepPanes && GiveAttachmentsEarly(force);
  if (HtmlAttachmentShownInstead()) {
    // The attachment pane opens the page in the viewer; until then the display is empty.
    Show(nullptr, false);
    m_display->SetContentHidden(false);
  } else {
    Show(std::move(shown), setFocus);
  }
  FollowTreffer(true, keepPanes, force, focusKept, attachmentsChanged);
}

void CDlgText::SetFormatOption(int optionId) {
  m_formatOption = optionId;
  m_display->SetFormatOption(optionId);
}

void CDlgText::ShowTrefferFetched(std::function<HitRef()> fetch, bool keepPanes) {
  if (!fetch) return;
  const unsigned generation = ++*m_request;
  m_fetchedKeepsPanes = keepPanes;
  const int format = static_cast<int>(MessageServices().Option(m_formatOption));
  const HWND self = zui::windowId(this);
  std::shared_ptr<std::atomic<unsigned>> latest = m_request;
  // The service's page for HTML messages is read on the worker too: it may ask the server.
  CComPtr<IZavConnection> connection(MessageServices().Connection());
  MessageServices().RunWorker([fetch = std::move(fetch), generation, latest, format, self, connection] {
    // Rows passed over while the user walks the list are never fetched.
    if (latest->load() != generation) return;
    auto fetched = std::make_unique<zui::PayloadOf<FetchedTreffer>>(FetchedTreffer{});
    try {
      fetched->value.hit = fetch();
      if (latest->load() != generation) return;
      fetched->value.shown = ShownMessageFromHit(fetched->value.hit.get(), format, connection.p);
    } catch (...) {
      return; // a hit that cannot be read leaves the pane as it is
    }
    zui::postAppMessage(self, WM_TEXT_TREFFERFETCHED, generation, 0, std::move(fetched));
  });
}

void CDlgText::ShowText(bool setFocus) {
  const int format = static_cast<int>(MessageServices().Option(m_formatOption));
  Show(ShownMessageFromHit(m_hit.get(), format), setFocus);
}

void CDlgText::Show(std::shared_ptr<CShownMessage> shown, bool setFocus) {
  const int format = shown ? shown->meldungsFormat : static_cast<int>(MessageServices().Option(m_formatOption));
  m_display->SetAbstractAllowed((format == 5 || format == 1 || format == 4) && GetDisplayMode() != 2);
  const bool any = shown != nullptr;
  m_display->SetItem(std::move(shown), true, any ? static_cast<int>(GetDisplayMode()) : displaymode::NotGiven,
                     m_viewerFlag);
  ShowDisplayChild();
  if (setFocus && any) m_display->setFocus();
}

void CDlgText::RefreshDisplay() { ShowText(false); }

QString CDlgText::LogoForMode(int mode) {
  switch (mode) {
    case displaymode::Alarms: return QStringLiteral(":/zav/images/logo-alarms.svg");
    case displaymode::Folders: return QStringLiteral(":/zav/images/logo-folders.svg");
    case displaymode::MonitoringInbox: return QStringLiteral(":/zav/images/logo-inbox.svg");
    default: return {};
  }
}

bool CDlgText::SetDisplayMode(unsigned mode) {
  const bool done = CZavDialogBase::SetDisplayMode(mode);
  const int displayMode = static_cast<int>(mode);
  // The field-groups kind shows the text below its own panes, as low as the user wants.
  if (displayMode == 3) SetMinSize(kMinWidth, 0);
  const QString logo = LogoForMode(displayMode);
  if (!logo.isEmpty()) {
    m_display->SetLogo(logo);
    if (!m_hit) m_display->SetContentHidden(true);
  }
  if (displayMode >= 3 && displayMode <= 6) UpdateAppearance();
  return done;
}

void CDlgText::OnCancel() {
  CZavDialogBase::OnCancel();
  CFMDialogBase* list = FrameSet().GetDialog(FrameId::kList);
  if (!list) return;
  list->setFocus(Qt::OtherFocusReason);
  CFMSplitterBase* message = FrameSet().SplitterOf(FrameId::kSplMessage, CZavFrameSetInfo::ClassOfFrameId(FrameId::kSplMessage));
  if (SinglePaneLayout() && message && message->GetPaneState() == 1) ToMainView(kViewBack);
}

bool CDlgText::UpdateAppearance() {
  const bool done = CZavDialogBase::UpdateAppearance();
  IMessageServices& services = MessageServices();
  auto colour = [&](int id, int system) {
    const COLORREF value = services.Color(id);
    return value == CLR_NONE ? zui::GetSysColor(system) : value;
  };
  m_display->SetTextFont(zui::GetSysColor(zui::COLOR_WINDOW), colour(msgcolor::Fore, zui::COLOR_WINDOWTEXT),
                         colour(msgcolor::SelText, zui::COLOR_HIGHLIGHTTEXT), colour(msgcolor::SelBg, zui::COLOR_HIGHLIGHT),
                         colour(msgcolor::SelTextNoFocus, zui::COLOR_BTNTEXT), colour(msgcolor::SelBgNoFocus, zui::COLOR_BTNFACE));
  ApplyAttachmentListColors();
  // Where pictures show in the attachment pane, this pane goes back to its text.
  if (!m_textShown && services.Option(msgopt::LayoutViewInAttachment) != 0) ShowText(true);
  update();
  return done;
}

bool CDlgText::IsListCommand(UINT id) {
  // The list views, the Outlook event, pinned hits, the editions, the newest
  // hit and the marking of new hits.
  static constexpr UINT kIds[] = {32773, 32774, 32775, 32783, 32873, kEdition, 33109, 33154};
  return (id >= kFirstEdition && id <= kLastEdition) || std::find(std::begin(kIds), std::end(kIds), id) != std::end(kIds);
}

bool CDlgText::IsListStateCommand(UINT id) {
  // The list's first and last hit are the display's too: the list knows whether it has them.
  static constexpr UINT kIds[] = {32773, 32774, 32775, 32873, 33109, 33123, 33124, 33154};
  return (id >= kFirstEdition && id <= kLastEdition) || std::find(std::begin(kIds), std::end(kIds), id) != std::end(kIds);
}

LONG CDlgText::EditionCount() {
  CComPtr<IZavTreffer> hit;
  if (m_hit) m_hit.QueryInterface(&hit);
  LONG editions = 0;
  if (hit && FAILED(hit->get_m_NrOfMutations(&editions))) editions = 0;
  return editions;
}

bool CDlgText::OnInitDialog() {
  UpdateAppearance();
  ShowText(true);
  if (MessageServices().IsKivEdition()) {
    m_display->ShowEmptyViewer();
    SetTreffer(nullptr, true, 0, false, false);
  }
  return CZavDialogBase::OnInitDialog();
}

IListNavigation* CDlgText::ListPane() { return PaneAs<IListNavigation>(FrameSet().GetDialog(FrameId::kList)); }

bool CDlgText::DeleteMessage(LONG status, const QString& recipient) {
  if (!m_hit) return false;
  return ApplyStatusRecord(m_hit, status, recipient);
}

bool CDlgText::ApplyStatusRecord(const HitRef& given, LONG status, const QString& recipient) {
  // The station's lists of a page: its main list, and the inbox's new messages.
  constexpr LONG kPrinted = 12;
  if (!given || GetDisplayMode() != displaymode::MonitoringStation) return false;
  HitRef hit = given;
  for (int frame : {FrameId::kNevoListMain, FrameId::kNevoListNew}) {
    auto* list = PaneAs<INevoListPane>(FrameSet().GetDialog(frame));
    if (!list) continue;
    const INevoListPane::Completed done = list->CompleteTrefferByUnikey(hit, status, recipient);
    if (done == INevoListPane::Completed::NotHeld) continue;
    if (done == INevoListPane::Completed::Refused) return false;
    // A printed message of the completed folder stays where it is, and so on the screen.
    const bool stays = frame == FrameId::kNevoListMain && done == INevoListPane::Completed::StatusOnly && status == kPrinted;
    if (!stays && m_hit == hit) SetTreffer(nullptr, true, 0, false, false);
    return true;
  }
  return false;
}

bool CDlgText::AddToZorb() {
  // The status a hit added to the editorial system at the station takes, with the station's name.
  constexpr LONG kStatusAddedToZorb = 9;
  CComPtr<IZavTreffer> hit;
  if (m_hit) m_hit.QueryInterface(&hit);
  if (!hit) return false;
  if (GetDisplayMode() != displaymode::MonitoringStation) return zorbExport && zorbExport(hit, 0, false);
  if (!stationZorbAdd) return false;
  QPointer<CDlgText> self(this);
  // The hit added, whichever the pane shows by the time the answer comes.
  const HitRef added = m_hit;
  return stationZorbAdd(hit, [self, added](const QString& station) {
    if (self) self->ApplyStatusRecord(added, kStatusAddedToZorb, station);
  });
}

INevoListPane* CDlgText::RestoringList() {
  if (!m_hit || GetDisplayMode() != displaymode::MonitoringStation) return nullptr;
  for (int frame : {FrameId::kNevoListMain, FrameId::kNevoListNew})
    if (auto* list = PaneAs<INevoListPane>(FrameSet().GetDialog(frame)); list && list->CanRestoreTreffer(m_hit.get()))
      return list;
  return nullptr;
}

bool CDlgText::RestoreToInbox() {
  INevoListPane* list = RestoringList();
  // The move runs on the station's runner; the pane lets the message go only
  // once the server has moved it, and only if it still shows that message.
  QPointer<CDlgText> self(this);
  HitRef hit = m_hit;
  return list && list->RestoreTreffer(m_hit.get(), [self, hit] {
    if (self && self->m_hit == hit) self->SetTreffer(nullptr, true, 0, false, false);
  });
}

bool CDlgText::PrintWithSetup(const NevoPrintSetup* setup) {
  constexpr LONG kPrinted = 12;
  if (!m_hit) return false;
  HitRef hit = m_hit;
  for (int frame : {FrameId::kNevoListMain, FrameId::kNevoListNew}) {
    auto* list = PaneAs<INevoListPane>(FrameSet().GetDialog(frame));
    QPointer<CDlgText> self(this);
    // The message printed, not whichever the pane shows by the run's end.
    const auto completed = [self, hit](const QString& recipient) {
      if (!self) return;
      if (self->m_hit == hit) {
        self->DeleteMessage(kPrinted, recipient);
        return;
      }
      for (int frame : {FrameId::kNevoListMain, FrameId::kNevoListNew})
        if (auto* holder = PaneAs<INevoListPane>(self->FrameSet().GetDialog(frame));
            holder && holder->CompleteTrefferByUnikey(hit, kPrinted, recipient) != INevoListPane::Completed::NotHeld)
          return;
    };
    if (list && list->PrintTreffer(hit, setup, completed)) return true;
  }
  return false;
}

void CDlgText::ToMainView(UINT id) {
  if (zui::CommandRouter* router = zui::CommandRouter::forWindow(window())) router->execute(id);
}

LRESULT CDlgText::onAppMessage(zui::AppMessage& message) {
  if (message.message == WM_TEXT_TREFFERFETCHED) {
    const FetchedTreffer* fetched = message.payloadAs<FetchedTreffer>();
    // Only the last request shows; the same hit again keeps its text, caret and hint.
    if (!fetched || message.wParam != m_request->load() || !fetched->hit) return 0;
    if (KeepsHeldTreffer(fetched->hit.get())) {
      FollowTreffer(false, m_fetchedKeepsPanes, false, false, false);
      return 0;
    }
    m_hit = fetched->hit;
    if (!m_termSourcesLoaded) LoadSearchTermSources();
    // The list keeps the keyboard, so that the user walks on through it.
    const QString title = fetched->shown ? QString::fromStdU16String(fetched->shown->titel.str()) : QString();
    TakeTreffer(fetched->shown, false, m_fetchedKeepsPanes, false, false);
    AppServices().TimestampLog(QStringLiteral("Message pane shows \"%1\"").arg(title));
    return 0;
  }
  if (message.message == WM_TEXT_TERMSOURCES) {
    TakeSearchTermSources(message);
    return 0;
  }
  if (bool changed = false; FolderNameCache().Take(message, &changed)) {
    if (changed) m_display->FolderNamesArrived(); // an open folder menu shows them
    const CFolderNameCache& names = FolderNameCache();
    if (!names.IsReading() && (names.Names() || names.LastReadFailed())) m_display->FolderNamesRead(names.Names(), names.LastRefusal());
    return 0;
  }
  if (message.message == WM_TEXT_SENT) {
    OnTrefferSent(message);
    return 0;
  }
  if (message.message == WM_TEXT_INBOXDELETED) {
    if (const QString* failure = message.payloadAs<QString>(); failure && !failure->isEmpty())
      zui::messageBox(this, *failure, {}, MB_OK | MB_ICONWARNING);
    return 0;
  }
  if (message.message == WM_TEXT_MAILSENT) {
    OnMailSent(message);
    return 0;
  }
  if (message.message == WM_TEXT_FOLDERADDED) {
    FolderNameCache().Refresh(MessageServices().Connection()); // the add may have made the folder
    const FolderAdded* result = message.payloadAs<FolderAdded>();
    if (result && !result->added)
      zui::messageBox(this,
                      result->removal ? zui::loadString(kStringFolderRemoveFailed)
                                      : zui::loadString(kStringFolderAddFailed).arg(result->folder),
                      QString(), MB_OK | MB_ICONERROR);
    else if (result && !result->removal && !result->folder.isEmpty())
      OpenFolderTabAfterAdd(result->folder);
    return 0;
  }
  if (m_attachmentList && message.wParam == static_cast<WPARAM>(zui::windowId(&m_attachmentList->Widget())))
    return OnAttachmentListMessage(message);
  if (message.message == WM_MELDUNG_DISPLAYMODE) {
    if (auto* mode = reinterpret_cast<int*>(message.wParam)) *mode = static_cast<int>(GetDisplayMode());
    return 0;
  }
  if (LRESULT result = 0; OnFollowUpRequest(message, result)) return result;
  if (message.wParam != static_cast<WPARAM>(zui::windowId(m_display))) return CZavDialogBase::onAppMessage(message);
  switch (message.message) {
    case WM_MELDUNG_SAVE:
      setFocus();
      ToMainView(kViewSave);
      return 1;
    case WM_MELDUNG_PRINT:
      setFocus();
      ToMainView(kViewPrint);
      return 1;
    case WM_MELDUNG_BACK: ToMainView(kViewBack); return 1;
    case WM_MELDUNG_ADDTOFOLDER:
      if (const auto* request = reinterpret_cast<const FolderAddRequest*>(message.lParam))
        AddHitToAblage(request->folder, request->newFolder);
      return 1;
    case WM_MELDUNG_REMOVEFROMFOLDER: RemoveHitFromAblage(); return 1;
    case WM_MELDUNG_SENDTREFFER: SendTreffer(reinterpret_cast<IZavTreffer*>(message.lParam)); return 1;
    case WM_MELDUNG_SENDING:
      if (auto* on = reinterpret_cast<bool*>(message.lParam)) *on = m_sendPending;
      return 1;
    case WM_MELDUNG_CANZORB:
      if (auto* on = reinterpret_cast<bool*>(message.lParam)) *on = zorbExport && m_hit;
      return 1;
    case WM_MELDUNG_CANRESTORE:
      if (auto* on = reinterpret_cast<bool*>(message.lParam)) *on = RestoringList() != nullptr;
      return 1;
    case WM_MELDUNG_RESTORE: RestoreToInbox(); return 1;
    case WM_MELDUNG_CANBARZORB:
      if (auto* on = reinterpret_cast<bool*>(message.lParam)) *on = m_hit && barZorbExport && barZorbEnabled && barZorbEnabled();
      return 1;
    case WM_MELDUNG_BARZORB:
      if (m_hit && barZorbExport) barZorbExport();
      return 1;
    case WM_MELDUNG_ZORBADD: AddToZorb(); return 1;
    case WM_MELDUNG_ZORBEXPORT: {
      CComPtr<IZavTreffer> hit;
      if (m_hit) m_hit.QueryInterface(&hit);
      if (hit && zorbExport)
        zorbExport(hit, static_cast<int>(message.lParam), GetDisplayMode() == displaymode::MonitoringStation);
      return 1;
    }
    case WM_MELDUNG_HITSHOWN:
      // The monitoring list beside the text learns which of its hits is shown.
      if (GetDisplayMode() == displaymode::MonitoringStation && m_hit)
        if (QWidget* list = FrameSet().GetDialog(FrameId::kList))
          zui::sendAppMessage(list, WM_MELDUNG_HITSHOWN, reinterpret_cast<WPARAM>(m_hit.get()), 0);
      return 1;
    case WM_MELDUNG_FORMAT: ToMainView(static_cast<UINT>(message.lParam)); return 1;
    case WM_MELDUNG_MOVE: {
      HitRef hit;
      int row = -1;
      if (IListNavigation* list = ListPane()) list->MoveSelection(static_cast<int>(message.lParam), true, hit, row);
      return 1;
    }
    case WM_MELDUNG_CANMOVE: {
      auto* query = reinterpret_cast<MoveQuery*>(message.lParam);
      IListNavigation* list = ListPane();
      if (query) query->possible = list && list->CanMoveSelection(query->step);
      return 1;
    }
    default: return CZavDialogBase::onAppMessage(message);
  }
}

bool CDlgText::FindText(const QString& text, int flags) {
  if (!m_textShown) return false;
  QTextDocument::FindFlags find;
  if (!(flags & kFindDown)) find |= QTextDocument::FindBackward;
  if (flags & kFindWholeWord) find |= QTextDocument::FindWholeWords;
  if (flags & kFindMatchCase) find |= QTextDocument::FindCaseSensitively;
  return m_display->FindFromCaret(text, find) == msgfind::Found;
}

bool CDlgText::ShowWhereFoundOffered() {
  const unsigned mode = GetDisplayMode();
  if (mode == 4 || mode == 5 || mode == 6 || mode == displaymode::MonitoringStation) return false;
  return m_display->Item() && m_display->Item()->tripHighlighting && !m_display->IsViewerShown();
}

bool CDlgText::OnCommandEx(UINT id) {
  // The attachment list, while it is shown, takes every command.
  if (!m_textShown && m_attachmentList) return m_attachmentList->Commands().onCommand(id);
  // What the list shows and how it marks its hits the list itself carries out.
  if (IsListCommand(id)) {
    auto* list = dynamic_cast<CZavDialogBase*>(FrameSet().GetDialog(FrameId::kList));
    return list && list->OnCommandEx(id);
  }
  if (id == kShowWhereFound) {
    // The hits marked are those of the tab's search, so the command belongs to tabs that search.
    if (ShowWhereFoundOffered() && FrameSet().GetDlgSearchCenter<CFMDialogBase>()) m_display->ShowWhereFound();
    return true;
  }
  if (id == kProperties) {
    ShowHitProperties();
    return true;
  }
  return m_display->onCommand(id);
}

void CDlgText::ShowHitProperties() {
  CComPtr<IZavTreffer> hit;
  if (m_hit) m_hit.QueryInterface(&hit);
  if (hit) ::ShowHitProperties(hit, this);
}

void CDlgText::OnUpdateCommand(zui::CmdUI* ui) {
  if (ui && !m_textShown && m_attachmentList) {
    if (!m_attachmentList->Commands().onUpdateCommand(*ui)) ui->Enable(false);
    return;
  }
  if (ui && ui->m_nID == kShowWhereFound) {
    ui->Enable(ShowWhereFoundOffered());
    return;
  }
  if (ui && ui->m_nID == kBack && GetDisplayMode() == displaymode::Alarms && GetMainView()) {
    // An alert's text goes back to its list only where it took the list's place.
    CFMSplitterBase* message = FrameSet().SplitterOf(FrameId::kSplMessage, CZavFrameSetInfo::ClassOfFrameId(FrameId::kSplMessage));
    ui->Enable(message && (message->IsMaximized() != 0 || (SinglePaneLayout() && message->GetPaneState() == 1)));
    return;
  }
  if (ui && ui->m_nID == kProperties) {
    ui->Enable(HasTreffer());
    return;
  }
  if (ui && ui->m_nID == kEdition) {
    ui->Enable(EditionCount() > 1);
    return;
  }
  if (ui && (ui->m_nID == kFind || ui->m_nID == kFindNext)) {
    // The frame's find dialog searches the message text; the station's own find is not here,
    // and the Kiv edition opens no find dialog.
    const bool text = HasTreffer() && !m_display->IsViewerShown() && GetDisplayMode() != displaymode::MonitoringStation;
    ui->Enable(text && (ui->m_nID == kFindNext || !MessageServices().IsKivEdition()));
    return;
  }
  if (ui && IsListStateCommand(ui->m_nID)) {
    ui->Enable(false);
    if (auto* list = dynamic_cast<CZavDialogBase*>(FrameSet().GetDialog(FrameId::kList))) list->OnUpdateCommand(ui);
    return;
  }
  if (!ui || !m_display->onUpdateCommand(*ui)) CZavDialogBase::OnUpdateCommand(ui);
}

std::shared_ptr<IPrintable> CDlgText::GetPrintJob(DWORD part, const COutputOptions&) {
  if (part != kPartMessage || !m_display->Item()) return nullptr;
  // The HTML presentation prints its page as shown, a mail its page under its header.
  CMapiEmailViewerDlg* viewer = m_display->Viewer();
  if (m_display->IsViewerShown() && (viewer->IsHtmlPresentation() || viewer->IsHeaderShown()))
    return std::make_shared<CHtmlPagesPrintJob>(*viewer->Browser()->document(), viewer->PrintHeading());
  return std::make_shared<CHitPrintJob>(std::vector<std::shared_ptr<IOutputHit>>{m_display->Item()}, kPartMessage);
}

IOutputPane::DirectPrintGather CDlgText::GetDirectPrintGather(const COutputOptions& options, int copies) {
  CComPtr<IZavTreffer> hit;
  if (!m_hit || !m_display->Item() || FAILED(m_hit.QueryInterface(&hit)) || !hit) return {};
  CComPtr<IZavConnection> connection(MessageServices().Connection());
  // A mail the e-mail viewer shows prints as the mail itself.
  QString mailPage;
  if (CMapiEmailViewerDlg* viewer = m_display->Viewer(); viewer && m_display->IsViewerShown() && viewer->IsHeaderShown())
    mailPage = MailPrintPage(viewer->Mail().htmlBody, viewer->Mail().body);
  // The text is read on the worker: it may have to come from the server.
  return [hit, connection, copies, mailPage, spans = options.Hilight != 0,
          bold = options.Bold != 0](const std::atomic<bool>&) -> DirectPrintMaker {
    HtmlPrintItem item;
    item.title = HitTitle(hit);
    item.mailPage = mailPage;
    if (mailPage.isEmpty()) item.rendering = HitHtmlRendering(hit, spans, bold);
    return [items = std::vector<HtmlPrintItem>{std::move(item)}, frame = ReadHitHtmlBatchFrame(connection), copies] {
      return std::shared_ptr<IPrintable>(MakeHitHtmlBatchPages(items, frame, copies, {}));
    };
  };
}

bool CDlgText::AddOutputParts(DWORD& parts) {
  parts &= kPartMessage;
  return m_display->Item() != nullptr && parts != 0;
}

int CDlgText::WriteOutput(DWORD part, const QString& path) { return WriteOutputRun(part, path, COutputOptions()); }

int CDlgText::WriteOutputRun(DWORD part, const QString& path, const COutputOptions& run) {
  if (part != kPartMessage || !m_display->Item()) return -1;
  const QString format = QFileInfo(path).suffix().toLower();
  // The Kiv edition reading messages as HTML saves them as the service's page.
  IMessageServices& services = MessageServices();
  const bool saved = services.IsKivEdition() && services.Option(m_formatOption) == kMessageFormatHtml
                         ? m_display->SaveAsHtml(path, run.run)
                         : m_display->SaveAs(path, format.isEmpty() ? QStringLiteral("txt") : format, false, run.run);
  if (saved) return 0;
  // The user kept the file that was there: nothing failed.
  return run.run && run.run->Declined(CString(path.toStdU16String())) ? 1 : -1;
}
