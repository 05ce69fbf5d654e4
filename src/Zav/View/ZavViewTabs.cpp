// The main view's search tabs: showing a tab's layout (built on its first
// activation), closing a tab and picking the next one.
#include "View/ZavView.h"

#include "FrameLayouts/LayoutProfile.h"
#include "FrameLayouts/SearchTabLayouts.h"
#include "FrameManager/AppServices.h"
#include "FrameManager/FMSplitterBase.h"
#include "FrameManager/FMTheme.h"
#include "FrameManager/FrameServices.h"
#include "FrameManager/ProgramPanes.h"
#include "FrameManager/SearchTabFanOut.h"
#include "FrameManager/TemplateDialogs.h"
#include "Panes/ZavDialogBase.h"
#include "View/StorageTabLoad.h"
#include "HitList/Shared/DlgAlarmOptions.h"
#include "app/startup/ZavApp.h"
#include "Alarms/DlgAlarmWatchDel.h"
#include "Batch/BatchSessions.h"
#include "Batch/BatchSvSaveWnd.h"
#include "FrameManager/BatchSaving.h"
#include "FrameManager/FrameIds.h"
#include "Batch/BatchWnd.h"
#include "app/helpers/DateTimeTexts.h"
#include "uikit/MessageBox.h"
#include "uikit/AppMessage.h"
#include "uikit/WaitCursor.h"
#include "middleware/interfaces/IZavRechercheNevo.h"

#include <QApplication>
#include <QPointer>
#include <QPushButton>

namespace {

constexpr int kOptionLastRechercheType = 6;

// Application messages that survive the purge of a tab switch, in the order
// they were posted. 0xA623, 0xA624 and 0xA630 are the monitoring start's and
// close's answers from the station's runner: dropped, the start would wait
// for them for ever (the first tab's switch runs while the station signs in
// when the program starts as a station).
constexpr UINT kKeptMessages[] = {0xA165, 0xA1CE, 0xA1CF, 0xA1D0, 0xA1D1, 0xA1D2, 0xA25C, 0xA25D,
                                  0xA260, 0xA29B, 0xA29C, 0xA44F, 0xA623, 0xA624, 0xA630};

using zui::WaitCursor;

void SetDisplayModeOf(CFMDialogBase* pane, int mode) {
  if (auto* zav = dynamic_cast<CZavDialogBase*>(pane)) zav->SetDisplayMode(static_cast<unsigned>(mode));
}

} // namespace

bool CZavView::KeptAcrossTabSwitch(UINT message) {
  return std::find(std::begin(kKeptMessages), std::end(kKeptMessages), message) != std::end(kKeptMessages);
}

std::unique_ptr<CFMFrameInfo> CZavView::BuildLayoutFor(int type) {
  return BuildSearchTabLayout(type, m_factory.get(), window() ? window()->width() : width());
}

bool CZavView::ActivateSearchTab(int type, int number, bool create) {
  IAppServices& app = AppServices();
  if (!app.IsRechercheTypeAllowed(type) || type < 0 || type > 6) return false;
  CDlgHeader* header = CDlgHeader::GetInstance();
  if (!header->IsSingleLine() && !header->Strip().IsGroupActive(type)) {
    if (!create) return false;
    header->SelectTab(type, number);
    if (!header->Strip().IsGroupActive(type)) m_doc.AddSearchTab(type, -1, QString());
  }
  if (m_frame && m_frame->IsPrintPreview()) return false;
  WaitCursor wait;
  RememberFocus();
  CSearchTab* active = m_doc.GetActiveSearchTab();
  CSearchTab* target = m_doc.FindSearchTab(type, number);
  if (active) {
    active->SaveSnapshot();
    if (auto* attachment = PaneAs<IAttachmentPane>(GetFrameSetInfo().GetDlgAttachment<CFMDialogBase>()))
      attachment->CloseAnimationThread();
  }
  RestoreMaximizedPane();
  FMSelectTheme(0);

  bool result = true;
  if (target && target->GetLayout()) {
    SetFrameLayout(target->GetLayout());
    if (target != active) target->RestoreSnapshot();
    header->SelectTab(type, number);
    CZavFrameSetInfo& frameSet = GetFrameSetInfo();
    // What changed while the tab was in the background: the favourites the
    // sources offer, the entities, the extra features, the PDF's page.
    if (auto* sources = PaneAs<ITabSwitchPane>(frameSet.GetDlgSourceSelection<CFMDialogBase>()))
      sources->RefreshAfterTabSwitch();
    if (auto* entity = PaneAs<IEntityPane>(frameSet.GetDlgEntity<CFMDialogBase>())) entity->RefreshPresentation();
    if (auto* extra = PaneAs<IExtraFeaturesPane>(frameSet.GetDlgExtraFeatures<CFMDialogBase>()))
      extra->RefreshPresentation();
    if (auto* pdf = PaneAs<ITabSwitchPane>(frameSet.GetDialog(FrameId::kPdfViewer))) pdf->RefreshAfterTabSwitch();
    auto* list = PaneAs<IListPane>(frameSet.GetDlgList<CFMDialogBase>());
    if (list && !list->GetSearch()) LayoutProfile().ApplyLayoutProfile(kProfileScreenSearch, frameSet, type);
    else if (list) list->RetellSearchCenter();
    // A tab whose session a repair replaced shows the new session's search
    // now that it shows, once the tab's change is done (behind a wait dialog).
    if (target->IsSessionLost())
      QMetaObject::invokeMethod(this, [this, type, number] { RenewLostTab(type, number); }, Qt::QueuedConnection);
  } else {
    std::unique_ptr<CFMFrameInfo> layout = BuildLayoutFor(type);
    CFMFrameInfo* root = layout.get();
    if (root && CreateLayout(root) && SetFrameLayout(root)) {
      m_doc.BindSearchTab(std::move(layout), type, number);
      CSearchTab* tab = m_doc.FindSearchTab(type, number);
      CZavFrameSetInfo& frameSet = GetFrameSetInfo();
      result = tab && PrepareTab(*tab, frameSet);
      if (result) {
        header->SelectTab(type, number);
        // A new tab's visualisation starts without a search, whatever its
        // hit list was handed while the tab was prepared.
        CSearchTabFanOut(frameSet).VisualisationCleared();
      }
    } else if (layout) {
      // A layout that cannot show is not bound; its panes go back to the factory.
      layout->Attach(nullptr, nullptr, nullptr);
    }
  }
  if (result) {
    FrameServices().PutDWORD(kOptionLastRechercheType, static_cast<DWORD>(type));
    if (type == 4 || type == 6) {
      if (auto* list = PaneAs<IListViewPane>(GetFrameSetInfo().GetDlgList<CFMDialogBase>())) list->TakeUpArrivedHits();
    }
    PurgeFrameMessages();
    app.TimestampLog(QStringLiteral("Search tab %1 shown").arg(type * 10 + number));
  }
  LayoutProfile().CloseHintBalloon();
  return result;
}

// Prepares a tab whose layout was just built, by its type.
bool CZavView::PrepareTab(CSearchTab& tab, CZavFrameSetInfo& frameSet) {
  const int type = tab.GetType();
  CFMDialogBase* centerPane = frameSet.GetDlgSearchCenter<CFMDialogBase>();
  if (type <= 2) {
    auto* center = PaneAs<ISearchCenterTabPane>(centerPane);
    // A search center not built yet leaves the tab as its layout shows it.
    if (center) {
      m_doc.SetCostCentre(center->GetKostenstelle());
      if (!center->InitForTab(type, tab.GetNumber(), false)) return false;
      center->ShowFull();
    }
    LayoutProfile().ApplyLayoutProfile(kProfileScreenSearch, frameSet, type);
    if (centerPane) centerPane->setFocus(Qt::OtherFocusReason);
    return true;
  }
  if (type == 3) {
    LayoutProfile().ApplyLayoutProfile(kProfileScreenSearch, frameSet, type);
    return true;
  }
  // Alarm, storage and inbox tabs: their panes take the tab's kind.
  for (CFMDialogBase* pane : {frameSet.GetDlgText<CFMDialogBase>(), frameSet.GetDlgAttachment<CFMDialogBase>(),
                              centerPane, frameSet.GetDlgList<CFMDialogBase>()})
    SetDisplayModeOf(pane, type);
  auto* list = PaneAs<IListPane>(frameSet.GetDlgList<CFMDialogBase>());
  if (list) list->SetTabNumber(tab.GetNumber());
  if (type == 5) {
    // The storage tab keeps the layout it was built with, as the alarm tab: the header over list and text.
    PrepareStorageTab(tab, frameSet);
    KeepHeaderVisible(frameSet);
    if (CFMDialogBase* pane = frameSet.GetDlgList<CFMDialogBase>()) pane->setFocus(Qt::OtherFocusReason);
    return true;
  }
  if (type == 6) {
    // The inbox tab lists the user's first monitoring storage, the one the inbox alarms count.
    if (list) PrepareNevoTab(tab, *list, frameSet);
    KeepHeaderVisible(frameSet);
    if (CFMDialogBase* pane = frameSet.GetDlgList<CFMDialogBase>()) pane->setFocus(Qt::OtherFocusReason);
    return true;
  }
  if (type != 4) {
    LayoutProfile().ApplyLayoutProfile(kProfileScreenResult, frameSet, type);
    return true;
  }
  // The alarm tab keeps the layout it was built with: the header over the list and text.
  if (list) PrepareAlarmTab(*list, frameSet);
  KeepHeaderVisible(frameSet);
  return true;
}

// The inbox tab shows the hits of the user's inbox storage (the first of the
// monitoring storages); its session goes to the tab's search center.
void CZavView::PrepareNevoTab(CSearchTab& tab, IListPane& list, CZavFrameSetInfo& frameSet) {
  CZavApp* app = theAppPtr();
  IZavConnection* connection = app ? app->Connection() : nullptr;
  if (!connection || !m_doc.FindSearchTab(6, tab.GetNumber())) return;
  LONG sessions = 0;
  CComPtr<IZavRechercheNevo> nevo;
  if (FAILED(connection->get_m_NrOfRechercheNevo(&sessions)) || sessions < 1 ||
      FAILED(connection->get_m_RechercheNevo(0, &nevo)) || !nevo) {
    list.SetSuche(nullptr, nullptr, 0, nullptr, QString());
    return;
  }
  if (auto* center = PaneAs<ISearchCenterTabPane>(frameSet.GetDlgSearchCenter<CFMDialogBase>()))
    center->SetTabRecherche(nevo.get());
  CComPtr<IZavSuche> suche;
  if (FAILED(nevo->get_m_Suche(&suche))) suche.Release();
  list.SetSuche(suche.get(), nullptr, 0, nullptr, QString());
}

// The root splitter gives the tab header at least its minimum height.
void CZavView::KeepHeaderVisible(CZavFrameSetInfo& frameSet) {
  CFMFrameInfo* root = frameSet.GetRoot();
  auto* splitter = root ? dynamic_cast<CFMSplitterBase*>(root->GetWindow()) : nullptr;
  CFMFrameInfo* headerNode = root ? root->FindByFrameId(FrameId::kHeader) : nullptr;
  auto* header = headerNode ? dynamic_cast<CFMFrameBase*>(headerNode->GetWindow()) : nullptr;
  if (!splitter || !header) return;
  zui::Size minimum, maximum;
  header->GetMinMaxSize(minimum, maximum);
  if (splitter->GetSplitPos() < minimum.cy) {
    splitter->SetSplitPos(minimum.cy);
    splitter->RecalcLayout(0);
  }
}

// The storage tab lists its folder: the folder's session is opened by a
// worker, and its search reaches the list when the worker is done.
void CZavView::PrepareStorageTab(CSearchTab& tab, CZavFrameSetInfo& frameSet) {
  const QString name = tab.GetTitle();
  CZavApp* app = theAppPtr();
  CFMDialogBase* list = frameSet.GetDlgList<CFMDialogBase>();
  if (name.isEmpty() || !app || !app->Connection() || !list) return;
  auto* load = new CStorageTabLoad(this);
  // The list may go with its tab before the worker is done.
  // The tab is looked up again: it may have closed meanwhile.
  load->searchArrived = [list = QPointer<CFMDialogBase>(list), doc = GetDocument(), type = tab.GetType(),
                         number = tab.GetNumber()](IZavSuche* search, const QString& note) {
    auto* pane = PaneAs<IListPane>(list.data());
    if (!pane) return;
    if (CSearchTab* shown = doc->FindSearchTab(type, number)) shown->SetNote(note);
    pane->SetSuche(search, nullptr, 0, nullptr, QString());
  };
  if (!load->Start(CComPtr<IZavConnection>(app->Connection()), name,
                   QString::fromStdU16String(app->GetKostenstelle().str())))
    load->deleteLater();
}

// The alarm tab's list takes the connection's alarm search.
void CZavView::ShowAlarmSearch(IListPane& list) {
  CZavApp* app = theAppPtr();
  IZavConnection* connection = app ? app->Connection() : nullptr;
  CComPtr<IZavSuche> alarms;
  if (connection && SUCCEEDED(connection->get_m_SucheAlarm(&alarms)) && alarms)
    list.SetSuche(alarms.get(), nullptr, 0, nullptr, QString());
}

// The alarm tab lists the connection's alarm search.
void CZavView::PrepareAlarmTab(IListPane& list, CZavFrameSetInfo& frameSet) {
  CZavApp* app = theAppPtr();
  IZavConnection* connection = app ? app->Connection() : nullptr;
  ShowAlarmSearch(list);
  CFMDialogBase* pane = frameSet.GetDlgList<CFMDialogBase>();
  if (!pane) return;
  auto* options = pane->findChild<CDlgAlarmOptions*>();
  if (options) InstallAlarmOptions(*options, connection != nullptr);
  pane->setFocus(Qt::OtherFocusReason);
}

// The alarm tab's options strip: the deactivation dialog, and the template
// administration where it is installed.
void CZavView::InstallAlarmOptions(CDlgAlarmOptions& options, bool connected) {
  std::function<void()> deactivate;
  if (connected)
    deactivate = [this] {
      CZavApp* zavApp = theAppPtr();
      if (!zavApp || !zavApp->Connection()) return;
      try {
        CDlgAlarmWatchDel dialog(zavApp->Connection(), QString::fromStdU16String(zavApp->GetKostenstelle().str()),
                                 window());
        if (dialog.exec() == QDialog::Accepted) m_doc.UpdateSearchCenters();
      } catch (const _com_error& error) {
        zui::messageBox(this, QString::fromStdU16String(error.ErrorMessage().str()), {}, MB_ICONWARNING);
      }
    };
  options.SetAction(CDlgAlarmOptions::kDeactivate, std::move(deactivate));
  std::function<void()> manage;
  if (TemplateDialogs())
    manage = [this, strip = QPointer<CDlgAlarmOptions>(&options)] {
      ITemplateDialogs* dialogs = TemplateDialogs();
      QWidget* parent = strip ? static_cast<QWidget*>(strip.data()) : window();
      if (dialogs && dialogs->AdministerTemplates(parent)) m_doc.UpdateSearchCenters();
    };
  options.SetAction(CDlgAlarmOptions::kManageTemplates, std::move(manage));
}

void CZavView::RenewLostTab(int type, int number) {
  CSearchTab* tab = m_doc.FindSearchTab(type, number);
  // A tab the user left again meanwhile is renewed when it is next shown.
  if (!tab || tab != m_doc.GetActiveSearchTab() || tab->GetLayout() != GetFrameLayout() || !tab->TakeSessionLost())
    return;
  CZavFrameSetInfo& frameSet = GetFrameSetInfo();
  auto* list = PaneAs<IListPane>(frameSet.GetDlgList<CFMDialogBase>());
  switch (type) {
    case 3:
      if (auto* center = PaneAs<IFieldGroupSearchCenterPane>(frameSet.GetDlgFieldGroupsSearchCenter<CFMDialogBase>()))
        center->RepeatLostSearch();
      break;
    case 4:
      if (list) ShowAlarmSearch(*list);
      break;
    case 5: PrepareStorageTab(*tab, frameSet); break;
    case 6:
      // The inbox list shows the new session's inbox in place of the lost one's.
      if (list) PrepareNevoTab(*tab, *list, frameSet);
      break;
    default:
      if (auto* center = PaneAs<ISearchCenterTabPane>(frameSet.GetDlgSearchCenter<CFMDialogBase>()))
        center->RepeatLostSearch();
      break;
  }
  AppServices().TimestampLog(QStringLiteral("Search tab %1 renewed after the repair").arg(type * 10 + number));
}

namespace {
// The string option of the last batch job file.
constexpr int kBatchFileOption = 16;

CBatchSvSaveWnd::FileSetting BatchFileSetting() {
  return {FrameServices().GetString(kBatchFileOption),
          [](const QString& path) { FrameServices().PutString(kBatchFileOption, path); }};
}
} // namespace

void CZavView::InstallBatchSaving() {
  CBatchSaving& saving = BatchSaving();
  saving.saveTemplate = [](QWidget* parent, IUnknown* suchvorlage) {
    CComQIPtr<IZavSuchvorlage> vorlage(suchvorlage);
    CBatchSvSaveWnd dialog(vorlage.get(), BatchFileSetting(), parent);
    dialog.exec();
  };
  saving.saveResults = [](QWidget* parent, const std::vector<std::pair<QString, CComPtr<IUnknown>>>& results) {
    std::vector<CBatchSvSaveWnd::Entry> entries;
    for (const auto& [name, result] : results) {
      CComQIPtr<IZavSuchvorlage> vorlage(result.get());
      entries.push_back({name, CComPtr<IZavSuchvorlage>(vorlage.get())});
    }
    CBatchSvSaveWnd dialog(std::move(entries), BatchFileSetting(), parent);
    dialog.exec();
  };
}

void CZavView::RunBatchWindow() {
  CZavApp* app = theAppPtr();
  if (!app || !app->Connection()) return;
  try {
    auto sessions = std::make_shared<zav::batch::CBatchSessions>(
        app->Connection(), QString::fromStdU16String(app->GetKostenstelle().str()),
        [](IZavSuchzeit** out) { return DefaultSuchzeitSource().create(out); });
    // The job's kind (0 agency, 1 all sources, 2 dates) is the search tab's type.
    CBatchWnd batch(sessions, [this](IZavSuchvorlage* vorlage, int kind) { OpenTemplateInTab(vorlage, kind); },
                    &app->SearchThreads(), window());
    batch.SetBatchMode([app](bool on) { app->SetQuiet(on ? 1 : 0); });
    batch.exec();
  } catch (const _com_error& error) {
    zui::messageBox(this, QString::fromStdU16String(error.ErrorMessage().str()), {}, MB_ICONWARNING);
  }
}

// Input that queued up while the layouts were swapped is dropped; the hit
// notifications and the listed application messages are posted again.
void CZavView::PurgeFrameMessages() {
  QWidget* frame = m_frame ? m_frame->FrameWindow() : nullptr;
  if (!frame) return;
  const HWND id = zui::windowId(frame);
  for (zui::AppMessage& message : zui::takeAppMessages(id)) {
    if (!KeptAcrossTabSwitch(message.message)) continue;
    zui::postAppMessage(id, message.message, message.wParam, message.lParam, std::move(message.payload));
  }
}

bool CZavView::CloseSearchTab(int type, int number) {
  CSearchTab* tab = m_doc.FindSearchTab(type, number);
  if (!tab) return false;
  const bool withoutSearch = m_doc.HasTabWithoutSearch(type, true);
  CFMFrameInfo* layout = tab->GetLayout();
  const bool onView = layout && layout == GetFrameLayout();
  m_doc.CloseSearchTab(layout, type, number);
  if (onView) {
    DropFrameSetInfo();
    ClearLayout();
    const int key = CDlgHeader::GetInstance()->GetFirstKey(type);
    if (key == -1) return false;
    ActivateSearchTab(key / 10, key % 10, false);
  } else if (CFMFrameInfo* shown = GetFrameLayout()) {
    shown->Attach(shown, this, this);
    CFMViewBase::RecalcLayout();
  }
  if (!withoutSearch && !FrameServices().GetBool(kOptionSingleLineTabs)) m_doc.AddSearchTab(type, -1, QString());
  return true;
}

void CZavView::RemoveTabLayout(CFMFrameInfo* layout) {
  if (layout) {
    const bool onView = layout == GetFrameLayout();
    m_doc.CloseSearchTab(layout, 7, -1);
    if (onView) {
      DropFrameSetInfo();
      ClearLayout();
    }
    return;
  }
  DropFrameSetInfo();
  if (!IsStartPageShown()) ClearLayout();
  m_doc.CloseAllSearchTabs();
}
