// What others ask of the hit-list pane beside its messages: stopping a
// running output, the attachments of a range of hits fetched in one
// request, the selected hits, and the search retold to the tab's search
// center when the tab shows again, and the hit a display request names
// selected when its result arrives.
#include "Document/SearchTab.h"
#include "Document/ZavDoc.h"
#include "Controls/dialogs/HintBalloon.h"
#include "FrameLayouts/LayoutProfile.h"
#include "FrameManager/AppServices.h"
#include "FrameManager/ProgramPanes.h"
#include "FrameManager/SearchTabFanOut.h"
#include "HitList/Shared/HitListPane.h"
#include "HitList/Control/HitListSettings.h"
#include "Output/TavexCaller.h"
#include "app/desktop/TaskbarOverlay.h"
#include "app/bridges/AppCore.h"
#include "TabStrip/DlgHeader.h"
#include "uikit/Strings.h"
#include "middleware/interfaces/IZavSuche.h"
#include "middleware/interfaces/IZavTreffer.h"
#include "uikit/AppMessage.h"

#include <QApplication>
#include <QStandardPaths>
#include <QTabBar>
#include <QTabWidget>

#include <algorithm>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

void CHitListPane::StopOutput() { m_dialog->StopOutput(); }

std::vector<CComPtr<IZavTreffer>> CHitListPane::GetSelectedTrefferList(int kind) {
  // The rows' hits must be here (a run readies them with PrepareOutput first): none when one is missing.
  if (!m_dialog->LoadScopeTreffer(kind) || m_dialog->CollectSelectedList(kind, true, true, true, nullptr) <= 0)
    return {};
  return m_dialog->CollectedTreffer();
}

void CHitListPane::RetellSearchCenter() {
  if (CSearchTabFanOut* fanOut = TabFanOut()) fanOut->RetellSearchCenter(GetSuche(), m_Origin);
  // The alarm and inbox titles count hits that kept arriving while the tab was
  // away: they are counted again, not told as they stood at the search's start.
  if (GetSuche() && m_Origin == 0 && (RechercheTyp() == 4 || RechercheTyp() == 6)) {
    m_TabTitle = BuildTabTitle();
    m_LongTitle = BuildLongTitle();
  }
  RetitleTab();
}

void CHitListPane::RefreshStatus() {
  UpdateListTitle(-1);
  RetitleTab();
  // The search center names the tab after the search it handed over, as it
  // did then: Back to it reads as the tab read before the steps.
  if (m_Origin == 0 && GetSuche())
    if (CSearchTabFanOut* fanOut = TabFanOut()) fanOut->RetellSearchCenter(GetSuche(), m_Origin);
}

void CHitListPane::RetitleTab() {
  // A pane that belongs to a tab and shows a search retitles it.
  CZavDoc* document = GetDocument();
  CSearchTab* tab = document ? document->FindSearchTabByLayout(m_layoutRoot) : nullptr;
  CDlgHeader* header = CDlgHeader::ExistingInstance();
  if (!tab || !header || !GetSuche()) return;
  header->SetTabText(tab->GetType(), tab->GetNumber(), tab->IsTitleFixed() ? tab->GetTitle() : m_TabTitle, m_LongTitle);
}

namespace {

// The hits looked at for a requested message key: the first page of either
// end, where the result's newest and oldest hits lie. Comparing every hit
// would fetch a whole result on the user-interface thread.
constexpr int kRequestScan = 35;
constexpr UINT kRequestDone = 0xA1D3; // to the main window: the request has been served
constexpr int kOptionExtraFeaturesHint = 74;
constexpr int kOptionOverlayMode = 140;
constexpr UINT kStringExtraFeaturesHint = 34030;

QString KeyOf(IZavTreffer* hit) {
  CComBSTR key;
  return hit && SUCCEEDED(hit->get_m_MeldungsKey(&key.m_str)) ? QString::fromStdU16String(std::u16string(key.view()))
                                                                 : QString();
}

bool MatchesKey(IZavTreffer* hit, const QString& key) {
  if (KeyOf(hit) == key) return true;
  LONG versions = 0;
  if (FAILED(hit->get_m_NrOfMutations(&versions))) return false;
  for (LONG v = 0; v < versions; ++v) {
    CComPtr<IZavTreffer> version;
    if (SUCCEEDED(hit->get_m_GetMutationAt(v, &version)) && version && KeyOf(version) == key) return true;
  }
  return false;
}

} // namespace

void CHitListPane::SelectRequestedTreffer() {
  m_requestScan.reset();
  const QString key = AppServices().PendingRequestMessageKey();
  CComPtr<IZavSuche> suche = GetSuche();
  if (key.isEmpty() || !suche) return;
  const int count = HostTrefferCount();
  RequestScan scan;
  scan.key = key;
  for (int i = 0; i < std::min(count, kRequestScan); ++i) scan.indexes.push_back(i);
  for (int i = std::max(kRequestScan, count - kRequestScan); i < count; ++i) scan.indexes.push_back(i);
  m_requestScan = std::move(scan);
  ServeRequestScan();
}

void CHitListPane::ServeRequestScan() {
  if (!m_requestScan) return;
  // The hits here are compared now; the others' blocks load on the list's worker and are compared when they come.
  std::vector<int> matches;
  std::vector<int>& indexes = m_requestScan->indexes;
  for (auto it = indexes.begin(); it != indexes.end();) {
    if (CComPtr<IZavTreffer> hit = HostLoadedTreffer(*it)) {
      if (MatchesKey(hit, m_requestScan->key)) matches.push_back(*it);
      it = indexes.erase(it);
    } else if (m_source->IsDone(*it)) {
      it = indexes.erase(it); // the server has no hit there
    } else {
      m_source->RequestBlock(*it);
      ++it;
    }
  }
  const bool done = indexes.empty();
  if (done) m_requestScan.reset();
  for (int index : matches) {
    m_dialog->SelectTreffer(index, true);
    ShowTreffer(index, 0, true);
  }
  if (done) EndRequestScan();
}

void CHitListPane::EndRequestScan() {
  m_requestScan.reset();
  if (QWidget* frame = window(); frame && frame != this) zui::postAppMessage(zui::windowId(frame), kRequestDone);
}

void CHitListPane::ShowExtraFeaturesHint() {
  auto* extra = PaneAs<IExtraFeaturesPane>(FrameSet().GetDlgExtraFeatures<CFMDialogBase>());
  if (!extra || HitListSettings().GetOption(kOptionExtraFeaturesHint) == 0 || !extra->HasHint()) return;
  QWidget* target = extra->GetTabControl();
  if (!target || !target->isVisible()) return;
  LayoutProfile().CloseHintBalloon(); // one hint at a time
  // The box under the title turns the hint off for good.
  auto balloon = CHintBalloon::ShowHintBalloon(
      zui::loadString(kStringExtraFeaturesHint), QString(), ExtraFeaturesHintAnchor(*target), target,
      [](bool showAgain) { HitListSettings().PutOption(kOptionExtraFeaturesHint, showAgain ? 1 : 0); });
  if (!balloon) return;
  balloon->SetClickTarget(FrameSet().GetDlgExtraFeatures<CFMDialogBase>());
  LayoutProfile().SetHintBalloon(std::move(balloon));
}

QPoint ExtraFeaturesHintAnchor(const QWidget& tabs) {
  const auto* tabWidget = qobject_cast<const QTabWidget*>(&tabs);
  const QTabBar* bar = tabWidget ? tabWidget->tabBar() : qobject_cast<const QTabBar*>(&tabs);
  if (!bar || bar->count() == 0) return {tabs.width() / 2 + 20, 0};
  const QRect first = bar->tabRect(0);
  return {bar->mapTo(&tabs, first.topLeft()).x() + first.width() / 2 + 20, 0};
}

QString ImageTaggingLockPath() {
  return QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation) + u"/Zav-Image Tagging.lock"_qs;
}

bool IsImageTaggingRunning() {
  // The tagging tool holds an exclusive lock on its file while it runs; a
  // missing file means it never ran. Nothing here creates or keeps the lock.
  const int fd = ::open(ImageTaggingLockPath().toUtf8().constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
  if (fd < 0) return false;
  const bool held = ::flock(fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK;
  ::close(fd); // releases the lock when this call got it
  return held;
}

void CHitListPane::RecallExportPlugin() {
  // Without a bridge there is nothing to recall: the lock file is not looked at.
  if (CTavexCaller::GetInstance() && IsImageTaggingRunning()) CTavexCaller::DoRecall(0, false);
}

void CHitListPane::ShowArrivalBadge(ULONG count) {
  // Only while the user works in another program: the badge on the window's icon tells of the arrivals.
  IAppCore* app = AppCore();
  if (!app || !qobject_cast<QApplication*>(QCoreApplication::instance()) || QApplication::activeWindow()) return;
  const DWORD mode = HitListSettings().GetOption(kOptionOverlayMode);
  if (mode == 0 || mode == 2 || mode == 4) app->TaskbarOverlay().DisplayCount(static_cast<LONG>(count));
}
