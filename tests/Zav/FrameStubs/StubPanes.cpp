/*
 * Gives the frame layer something to run against in tests: counted search objects, panes that
 * record what they are given, a host view for one layout, a factory for panes and splitters, and
 * scripted application services. A test sets public fields, runs the frame code and then reads the
 * recorded calls and values. Searches are recorded and looked up by name, so the records hold
 * strings and keep no search alive. ScopedServices has to exist while the code under test asks for
 * services.
 */
#include "StubPanes.h"

#include "FrameManager/FMSplitterBase.h"
#include "app/procedures/FolderChanges.h"

namespace stubs {

// The result is cleared before the interface is checked, so a refused request leaves null behind
// and no stale pointer. IUnknown is the one interface on offer.
HRESULT FakeSearch::QueryInterface(REFIID riid, void** ppv) {
  if (!ppv) return E_POINTER;
  *ppv = nullptr;
  if (riid != IID_IUnknown) return E_NOINTERFACE;
  *ppv = static_cast<IUnknown*>(this);
  // The caller receives a reference of its own and must release it.
  AddRef();
  return S_OK;
}

ULONG FakeSearch::Release() {
  // The new count is kept in a local because the object may be gone by the time it is returned.
  const ULONG left = --m_count;
  if (left == 0) delete this;
  return left;
}

SearchRef MakeSearch(const QString& name, USHORT id) {
  SearchRef ref;
  // Attach takes over the reference the object was created with, without adding another. The count
  // stays at 1, and the object goes when the last holder releases it.
  ref.Attach(new FakeSearch(name, id));
  return ref;
}

QString NameOf(IUnknown* search) {
  auto* fake = dynamic_cast<FakeSearch*>(search);
  // Null and objects of another class both give an empty name, so a record can't tell them from a
  // fake without a name.
  return fake ? fake->name : QString();
}

void CDlgList::SetSuche(IUnknown* s, IUnknown* previous, int kind, IUnknown* extra, const QString& title, int first,
                        int last) {
  given.push_back({NameOf(s), NameOf(previous), NameOf(extra), title, kind, first, last});
  search = s;
  // The flag follows the pointer: passing a null search clears it.
  searchFlag = s != nullptr;
}

// Returns the minimum that was in force, so the caller can put it back later. Starting from 10 by
// 10, a lock returns 10 by 10 and sets 10000 by 10000, ignoring width and height; unlocking with
// 10, 10 then returns 10000 by 10000.
zui::Size CDlgSearchCenter::ForceMinSizeToMax(bool lock, int width, int height) {
  const zui::Size previous = minimum;
  minimum = lock ? zui::Size{10000, 10000} : zui::Size{width, height};
  return previous;
}

void ChartRecorder::SetSuche(IUnknown* search, IUnknown* parent, int mode, const std::array<int, 4>& values) {
  given.push_back({NameOf(search), NameOf(parent), mode, values});
}

void ChartRecorder::SetClusterParent(IUnknown* search, IUnknown* parent) {
  clusterParents.emplace_back(NameOf(search), NameOf(parent));
}

bool HostView::MoveFrame(const zui::Rect& rect) {
  setGeometry(rect.toQRect());
  return true;
}
CFMFrameBase* HostView::FindMaximizingSplitter() {
  // There is nothing to search until Show has set the root and its frame exists.
  return root && root->GetFrame() ? root->GetFrame()->FindMaximizingSplitter() : nullptr;
}
CFMFrameBase* HostView::GetMaximizedFrame() {
  return root && root->GetFrame() ? root->GetFrame()->GetMaximizedFrame() : nullptr;
}
void HostView::GetMinMaxSize(zui::Size& minimum, zui::Size& maximum) {
  minimum = {0, 0};
  maximum = {10000, 10000};
}
void HostView::RecalcLayout() {
  // Counted even when there is no layout yet.
  ++relayouts;
  if (root)
    if (auto* sc = dynamic_cast<CDlgSearchCenter*>(root->FindByFrameId(139) ? root->FindByFrameId(139)->GetWindow()
                                                                             : nullptr))
      sc->minimumsSeen.push_back(sc->minimum);
  // Runs after the search center has noted its minimum, so each entry holds the minimum from just
  // before that relayout.
  if (root && root->GetFrame()) root->GetFrame()->MoveFrame(zui::Rect(0, 0, width(), height()));
}
void HostView::RestoreMaximizedPane() {
  // MaximizePane(0) undoes the maximising; with no maximised pane nothing happens.
  if (CFMFrameBase* f = GetMaximizedFrame()) f->MaximizePane(0);
}
bool HostView::CompareClientSize(CFMFrameBase*, zui::Size size, zui::Size* out) {
  // The real size is handed out whether or not it matches the size asked about.
  if (out) *out = {width(), height()};
  return size == zui::Size{width(), height()};
}
bool HostView::Show(CFMFrameInfo* layout) {
  root = layout;
  CFMFrameBase* frame = layout->Create(layout, this);
  if (!frame) return false;
  layout->UpdateAppearance();
  show();
  // Lays out the frame directly and not through RecalcLayout, so this step itself adds nothing to
  // relayouts or minimumsSeen.
  frame->MoveFrame(zui::Rect(0, 0, width(), height()));
  return true;
}

QWidget* StubFactory::CreateFrame(int frameId) {
  ++created[frameId];
  // The real splitters come first; only an id that yields none reaches the stubs. As the default
  // case makes a placeholder, every id gets a widget.
  if (CZavSplitterBase* splitter = CreateZavSplitter(frameId)) return splitter;
  switch (frameId) {
    case 139: return new CDlgSearchCenter;
    case 140: return new CDlgExpertSearch;
    case 141: return new CDlgSourceSelection;
    case 142: return new CDlgVisualisation;
    case 143: return new CDlgList;
    case 144: return new CDlgText;
    case 145: return new CDlgStatistics;
    case 146: return new CDlgAttachment;
    case 698: return new CDlgEntity;
    case 852: return new CDlgExtraFeatures;
    case 853: return new CDlgSearchSettings;
    case 921: return new CDlgSimilarImageParameter;
    case 922: return new CDlgGeocodingTreffer;
    case 923: return new CDlgSimilarTreffer;
    case 927: return new CDlgPdfViewer;
    case 991: return new CDlgFieldGroups;
    case 992: return new CDlgFieldGroupsArt;
    case 993: return new CDlgFieldGroupsSearchCenter;
    case 1022: return new CDlgExternSearch;
    default: return new CDlgPlaceholder;
  }
}

void StubFactory::DestroyFrame(QWidget* object, int frameId) {
  // Counted by id like created, so a test can compare the two maps to find frames that were never
  // destroyed.
  ++destroyed[frameId];
  if (auto* splitter = dynamic_cast<CFMSplitterBase*>(object)) splitter->close();
  delete object;
}

bool StubApp::IsRechercheTypeAllowed(int type) {
  // Looked up with find so that asking adds no entry. With 3 set to false, 3 is refused and 4,
  // which is missing, is allowed.
  auto it = allowedTypes.find(type);
  return it == allowedTypes.end() || it->second;
}

int StubApp::MessageBoxCheck(const QString& text, UINT style, bool& checked, QWidget*) {
  calls << QStringLiteral("MessageBoxCheck %1 %2").arg(text).arg(style);
  // Overwrites whatever the caller passed in, so the outcome depends on the script alone.
  checked = checkTicked;
  return messageBoxAnswer;
}

int StubApp::QuestionBoxCheck(const QString& text, bool& checked, UINT style) {
  calls << QStringLiteral("QuestionBoxCheck %1 %2").arg(text).arg(style);
  checked = checkTicked;
  return messageBoxAnswer;
}

void StubApp::ResetSession(bool closing) { calls << QStringLiteral("ResetSession %1").arg(closing ? 1 : 0); }

bool StubApp::WaitForWorker(int kind) {
  calls << QStringLiteral("WaitForWorker %1").arg(kind);
  return true;
}

bool StubApp::AskAblageName(QWidget*, QString& name, const QString&, const std::vector<QString>*,
                            const QStringList* ownFolders) {
  calls << QStringLiteral("AskAblageName");
  // Keeps "no list given" (nullopt) apart from "an empty list given".
  askedOwnFolders = ownFolders ? std::optional<QStringList>(*ownFolders) : std::nullopt;
  // A cancelled dialog leaves the caller's name as it was.
  if (askedNameOk) name = askedName;
  return askedNameOk;
}

HRESULT StubApp::RenameAblage(const QString& oldName, const QString& newName) {
  // Both names go into one arg call, so a %2 inside the old name isn't taken for a placeholder.
  // The call is logged before the result is examined, so failed attempts show up too.
  calls << QStringLiteral("RenameAblage %1 -> %2").arg(oldName, newName);
  if (FAILED(renameResult)) throw _com_error(renameResult);
  // S_FALSE counts as success for FAILED and isn't thrown, but it leaves the names unchanged; the
  // caller has to look at the returned value.
  if (renameResult == S_OK) std::replace(ablageNames.begin(), ablageNames.end(), oldName, newName);
  return renameResult;
}

void StubApp::DeleteAblage(const QString& name) {
  calls << QStringLiteral("DeleteAblage %1").arg(name);
  // Thrown before the erase, so a refused deletion keeps the folder in the list.
  if (FAILED(folderResult)) throw _com_error(folderResult, CString(u"Ablage gesperrt"));
  std::erase(ablageNames, name);
}

std::vector<QString> StubApp::AblageNames() {
  if (FAILED(folderResult)) throw _com_error(folderResult, CString(u"Ablage gesperrt"));
  return ablageNames;
}

std::function<std::vector<QString>()> StubApp::AblageNamesJob() {
  // Names and result are copied when the job is made, so later changes to either don't reach a job
  // that is still waiting.
  return [names = ablageNames, result = folderResult] {
    if (FAILED(result)) throw _com_error(result, CString(u"Ablage gesperrt"));
    return names;
  };
}

std::function<void()> StubApp::DeleteAblageJob(const QString& name) {
  // Unlike the names job, this one reads folderResult when it runs, and it needs this object to be
  // alive then.
  return [this, name] { DeleteAblage(name); };
}

std::function<void()> StubApp::RenameAblageJob(const QString& oldName, const QString& newName) {
  return [this, oldName, newName] {
    // A job returns nothing, so the refusal has to travel as an exception. Failure codes have
    // already left RenameAblage as _com_error, and S_OK ends the job normally.
    if (RenameAblage(oldName, newName) == S_FALSE) throw FolderRefusalTold{};
  };
}

bool StubApp::RunFolderWork(std::function<void()> job) {
  // A held job reports success just like one that ran. Its exceptions surface later, from
  // RunHeldFolderWork, and not here.
  if (holdFolderWork) heldFolderWork.push_back(std::move(job));
  else job();
  return true;
}

void StubApp::RunHeldFolderWork() {
  std::vector<std::function<void()>> jobs;
  // Swapped out first because a job may call RunFolderWork itself. With holding still on, its new
  // job goes into the emptied member, not the vector being walked, and waits for the next call.
  jobs.swap(heldFolderWork);
  for (const std::function<void()>& job : jobs) job();
}

bool StubApp::PollerMessagesUnLock(bool lock) {
  calls << QStringLiteral("PollerMessagesUnLock %1").arg(lock ? 1 : 0);
  return pollerLock ? pollerLock(lock) : true;
}

void StubApp::SetPdfQualityValue(const QString& value) { calls << QStringLiteral("PdfQuality %1").arg(value); }

SearchRef StubApp::CreateRecherche(SessionKind kind, const QString& cost) {
  calls << QStringLiteral("CreateRecherche %1 %2").arg(kind == SessionKind::Cross ? "Cross" : "Agentur", cost);
  SearchRef session = MakeSearch(QStringLiteral("session %1").arg(cost));
  // The cast is sound because MakeSearch creates nothing but FakeSearch. The cost centre is stored
  // on the object so that CostCentreOf can read it back.
  static_cast<FakeSearch*>(session.get())->costCentre = CString(cost.toStdU16String());
  return session;
}

QString StubApp::CostCentreOf(IUnknown* session) {
  auto* fake = dynamic_cast<FakeSearch*>(session);
  return fake ? QString::fromStdU16String(fake->costCentre.str()) : QString();
}

SearchRef StubApp::SelectRange(IUnknown* search, int first, int last) {
  // For a search named "A" and the hits 1 to 5 the key is "A:1-5". A range without an entry gives
  // an empty reference.
  auto it = rangeSearches.find(QStringLiteral("%1:%2-%3").arg(NameOf(search)).arg(first).arg(last));
  return it != rangeSearches.end() ? it->second : SearchRef();
}

SearchRef StubApp::ParentTimeDistribution(IUnknown* search) {
  // Time and cluster parents share one map and differ by suffix, so search "A" can have one under
  // "A time" and another under "A cluster".
  auto it = parents.find(NameOf(search) + QStringLiteral(" time"));
  return it != parents.end() ? it->second : SearchRef();
}

SearchRef StubApp::ParentCluster(IUnknown* search) {
  auto it = parents.find(NameOf(search) + QStringLiteral(" cluster"));
  return it != parents.end() ? it->second : SearchRef();
}

USHORT StubApp::RechercheId(IUnknown* search) {
  auto* fake = dynamic_cast<FakeSearch*>(search);
  // Zero stands for null or a foreign object, and is also the id of a fake made without one.
  return fake ? fake->rechercheId : 0;
}

ScopedServices::ScopedServices() {
  SetFrameServices(&settings);
  SetAppServices(&app);
}

ScopedServices::~ScopedServices() {
  // The body of a destructor runs before the members are destroyed, so both global pointers are
  // cleared while settings and app still exist.
  SetFrameServices(nullptr);
  SetAppServices(nullptr);
}

} // namespace stubs
