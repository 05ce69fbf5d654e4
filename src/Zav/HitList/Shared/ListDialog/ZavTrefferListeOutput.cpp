// The list's outputs: the selection copied as a table or as full texts,
// saved as documents (one file or one per hit, with attachments) or as a
// table of titles, and the print parts of its hits.
#include "FrameManager/AppServices.h"
#include "FrameManager/FormatText.h"
#include "HitList/Control/HitListSettings.h"
#include "HitList/Shared/ListDialog/ListOutputRules.h"
#include "middleware/interfaces/IZavQuelle.h"
#include "HitList/Shared/ListDialog/TrefferOutputHit.h"
#include "HitList/Shared/ListDialog/ZavTrefferListeDlg.h"
#include "Output/BackgroundWork.h"
#include "Output/HitsHtmlPage.h"
#include "Output/OutputRun.h"
#include "Output/OutputServices.h"
#include "Output/OutputTarget.h"
#include "Output/PrintJob.h"
#include "Output/TripStringFormatterRTF.h"
#include "FrameManager/TrefferListeHost.h"
#include "HitList/Shared/TrefferSource.h"
#include "app/procedures/AppThreads.h"
#include "middleware/interfaces/IZavConnection.h"
#include "middleware/interfaces/IZavSuche.h"
#include "uikit/AppThreadPost.h"
#include "uikit/Strings.h"

#include <QClipboard>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMimeData>
#include <QPointer>
#include <QScopeGuard>
#include <QTextDocument>

#include <cerrno>
#include <optional>
#include <set>
#include <utility>

namespace {

constexpr UINT kStringSaving = 406, kStringSaveArticleView = 413, kStringSaveTitles = 414, kStringSavingTitles = 415;
constexpr UINT kStringTitleListName = 712, kStringHitListName = 722;

QString Plain(const CTripString& text) { return QString::fromStdU16String(text.ToPlainText(0).str()); }

QString TitleOf(IOutputHit& hit) {
  CTripString title;
  title.Parse(hit.Titel(), nullptr);
  return Plain(title);
}

// The progress window of a run; every step also answers whether Cancel was pressed.
class CRunProgress {
 public:
  CRunProgress() : m_progress(AppServices().ShowProgress({}, {}, {})) {}
  ~CRunProgress() { AppServices().HideProgress(); }
  CRunProgress(const CRunProgress&) = delete;
  CRunProgress& operator=(const CRunProgress&) = delete;
  bool Step(UINT stringId, int index, int count, const QString& second) {
    if (!m_progress) return false;
    m_progress->SetTextAndPosition(zui::FormatText(zui::loadString(stringId), index + 1, count) + u'\n' + second,
                                   static_cast<int>(100.0 / count * index));
    return m_progress->IsCancelled();
  }
  bool Cancelled() const { return m_progress && m_progress->IsCancelled(); }

 private:
  IOutputProgress* m_progress;
};

// The table of the collected hits: per hit its rows (groups of cells), the
// heads of the list's columns with right edges over 10000.
struct CTableTexts {
  std::vector<CZavTrefferListeDlg::TLOutputRow> rows;
  std::vector<TripColumn> heads;

  // The heads of one row: the list's when the cells match them, else the generic ones.
  std::vector<TripColumn> HeadsOf(const std::vector<CTripString>& cells) const {
    if (cells.size() == heads.size()) return heads;
    std::vector<TripColumn> generic;
    for (const TLOutputColumn& column : GenericOutputColumns(static_cast<int>(cells.size())))
      generic.push_back({CString(column.name.toStdU16String()), column.width});
    return generic;
  }
  std::u16string RtfOf(CTripStringFormatterRTF& formatter, std::size_t hit) const {
    std::u16string out;
    for (const std::vector<CTripString>& cells : rows[hit]) {
      std::u16string row;
      formatter.GetRtfTableRow(row, cells, HeadsOf(cells), RTF_NO_HIGHLIGHT, false);
      out += row;
    }
    return out;
  }
  QString PlainOf(std::size_t hit) const {
    std::vector<QString> cells;
    for (const std::vector<CTripString>& group : rows[hit])
      for (const CTripString& cell : group) cells.push_back(Plain(cell));
    return PlainTableLine(cells);
  }
};

bool BuildTable(CZavTrefferListeDlg& dialog, CTripStringFormatterRTF& formatter, CTableTexts& table) {
  std::vector<TLOutputColumn> columns;
  if (!dialog.BuildColumnTexts(table.rows, columns)) return false;
  for (const TLOutputColumn& column : columns) table.heads.push_back({CString(column.name.toStdU16String()), column.width});
  if (!table.heads.empty()) {
    TripRowGroups groups;
    for (const CZavTrefferListeDlg::TLOutputRow& row : table.rows)
      for (const std::vector<CTripString>& cells : row)
        if (cells.size() == table.heads.size()) groups.push_back({cells});
    if (!formatter.CalcTableColumnsTwips(groups, table.heads))
      table.heads = table.HeadsOf(std::vector<CTripString>(table.heads.size()));
  }
  return true;
}

std::unique_ptr<QMimeData> ClipboardData(const std::u16string& rtf, const QString& plain) {
  auto data = std::make_unique<QMimeData>();
  const QByteArray bytes = QString::fromStdU16String(rtf).toLatin1(); // the RTF is ASCII
  data->setData(QStringLiteral("text/rtf"), bytes);
  data->setData(QStringLiteral("application/rtf"), bytes);
  data->setText(plain);
  return data;
}

int MessageFormatOf(IZavTreffer* hit) {
  MeldungsFormat format{};
  return hit && SUCCEEDED(hit->get_m_MeldungsFormat(&format)) ? static_cast<int>(format) : 5;
}

// The hit's text read in its HTML form, with or without its meta text, as a
// safe fragment; the hit keeps its own format.
QString HtmlFragmentOf(IZavTreffer* hit, bool meta) {
  CComBSTR text;
  const bool read = SUCCEEDED(hit->GetTextInFormat(VollFormatHTML, meta ? 1 : 0, &text));
  return read ? SafeHitHtmlFragment(QString::fromStdU16String(std::u16string(text.view()))) : QString();
}

// The workers of the HTML save and copy run on the program's thread table,
// which logout and exit wait for: a quit during a write or a text still
// coming ends only once it has (tests without a table: a thread of its own).
bool StartOnThreadTable(std::function<void()> body) {
  CAppThreadHandler* threads = HitListThreads();
  if (!threads) return StartBackgroundWork(std::move(body));
  return threads->AddReleasedThread(std::move(body), false, kThreadHitOutput) != 0;
}

// The fragments of the hits, read on a worker (a text may have to come from
// the server) while this thread answers its events; nullopt when cancelled.
std::optional<std::vector<QString>> HtmlFragmentsOf(const std::vector<CComPtr<IZavTreffer>>& hits, bool meta,
                                                    const std::function<bool()>& cancelled) {
  return RunAnswering<std::vector<QString>>(
      [hits, meta](const std::atomic<bool>& stop) {
        std::vector<QString> fragments;
        for (const CComPtr<IZavTreffer>& hit : hits) {
          if (stop.load()) break;
          fragments.push_back(HtmlFragmentOf(hit, meta));
        }
        return fragments;
      },
      cancelled, StartOnThreadTable);
}

// A hit of a run whose text was fetched while the run was readied; the rest is the hit's own.
class CPreparedTextHit : public IOutputHit {
 public:
  CPreparedTextHit(std::shared_ptr<IOutputHit> hit, CString text) : m_hit(std::move(hit)), m_text(std::move(text)) {}
  CString Text(bool) override { return m_text; }
  CString Titel() override { return m_hit->Titel(); }
  CString SourceName() override { return m_hit->SourceName(); }
  std::optional<OutputTime> Time() override { return m_hit->Time(); }
  std::vector<CString> MutationNames() override { return m_hit->MutationNames(); }
  CString MeldungsKey() override { return m_hit->MeldungsKey(); }
  CString Meldungsnummer() override { return m_hit->Meldungsnummer(); }
  std::vector<std::shared_ptr<IOutputAttachment>> Attachments() override { return m_hit->Attachments(); }

 private:
  std::shared_ptr<IOutputHit> m_hit;
  CString m_text;
};

QString SaveTemplateOf(IZavConnection* connection) {
  CComBSTR page;
  return connection && SUCCEEDED(connection->get_m_HTMLTemplateMeldungsHTMLSave(&page))
             ? QString::fromStdU16String(std::u16string(page.view()))
             : QString();
}

void ToClipboard(const std::function<void(std::unique_ptr<QMimeData>)>& sink, std::unique_ptr<QMimeData> data) {
  if (sink) sink(std::move(data));
  else QGuiApplication::clipboard()->setMimeData(data.release());
}

} // namespace

static CString RunTextKey(IOutputHit& hit) {
  // The message and its edition: what the text is asked for by.
  const std::vector<CString> editions = hit.MutationNames();
  return hit.MeldungsKey() + u"\n" + (editions.empty() ? CString() : editions.front());
}

std::vector<std::shared_ptr<IOutputHit>> CZavTrefferListeDlg::OutputHitsOfRun() {
  std::vector<std::shared_ptr<IOutputHit>> hits = OutputHitsOf(m_aTreffers);
  if (!m_runTexts) return hits;
  for (std::shared_ptr<IOutputHit>& hit : hits) {
    const auto found = m_runTexts->find(RunTextKey(*hit));
    if (found != m_runTexts->end()) hit = std::make_shared<CPreparedTextHit>(hit, found->second);
  }
  return hits;
}

std::vector<int> CZavTrefferListeDlg::ScopeRows(int scope) {
  std::vector<int> rows;
  if (!m_pActive || FullViewShown() || (scope != 0 && scope != 1)) return rows;
  if (scope == 0) {
    for (int row = 0; row < m_pActive->GetTrefferCount(); ++row) rows.push_back(row);
  } else {
    for (int n = 0; n < GetSelectedCount(); ++n) {
      int row = -1;
      m_pActive->GetSelectedTreffer(n, n == 0, false, &row);
      if (row >= 0) rows.push_back(row);
    }
  }
  return rows;
}

bool CZavTrefferListeDlg::WithScopeTreffer(int scope, std::function<void()> output) {
  const std::vector<int> missing = MissingScopeTreffer(scope);
  if (missing.empty()) {
    output();
    return true;
  }
  std::vector<int> indexes = missing;
  return LoadTrefferThen(std::move(indexes), LoadProgress::Output, [this, missing, output = std::move(output)] {
    if (!TakeLoadedTreffer(missing)) return;
    output();
  });
}

bool CZavTrefferListeDlg::TakeLoadedTreffer(const std::vector<int>& indexes) {
  // The rows take the hits that came, here with the search's own copies.
  CComPtr<IZavSuche> loaded = GetHostSuche();
  ITrefferListeHost* shown = Host();
  if (!loaded || !shown) return false;
  for (int index : indexes) {
    if (shown->HostLoadedTreffer(index)) continue;
    CComPtr<IZavTreffer> hit;
    if (SUCCEEDED(loaded->get_m_Treffer(index, 0, &hit)) && hit) SetItem(index, hit);
  }
  return true;
}

std::vector<int> CZavTrefferListeDlg::MissingScopeTreffer(int scope) {
  ITrefferListeHost* host = Host();
  std::vector<int> missing;
  if (!host || !GetHostSuche()) return missing;
  for (int row : ScopeRows(scope)) {
    const int index = TrefferFromRow(row);
    if (index >= 0 && !host->HostLoadedTreffer(index)) missing.push_back(index);
  }
  return missing;
}

bool CZavTrefferListeDlg::LoadScopeTreffer(int scope) {
  if (MissingScopeTreffer(scope).empty()) return true;
  m_bCancelExport = true;
  return false;
}

// Hands the run its answer once: ready from the load's end, else "not
// ready" when it is let go of unrun (Cancel, a failed or replaced load, the
// list gone). That answer is posted: it may be let go of while the list
// itself is being taken down, and the run's owner must not be called then.
class CRunReady {
 public:
  explicit CRunReady(std::function<void(bool)> then) : m_then(std::move(then)) {}
  ~CRunReady() {
    if (!m_then) return;
    zui::postToAppThread([then = std::move(m_then)] { then(false); });
  }
  CRunReady(const CRunReady&) = delete;
  CRunReady& operator=(const CRunReady&) = delete;
  void Ready() {
    if (std::function<void(bool)> then = std::exchange(m_then, nullptr)) then(true);
  }

 private:
  std::function<void(bool)> m_then;
};

void CZavTrefferListeDlg::PrepareScopeTreffer(int scope, std::function<void(bool ready)> then, bool texts,
                                              const COutputOptions* save) {
  auto ready = std::make_shared<CRunReady>(std::move(then));
  if (OutputLoadPending()) return; // one run at a time: this one is not ready
  m_runAttachments.reset();
  const std::vector<int> missing = MissingScopeTreffer(scope);
  if (missing.empty() && !texts && !save) {
    ready->Ready();
    return;
  }
  std::vector<int> indexes;
  for (int row : ScopeRows(scope))
    if (const int index = TrefferFromRow(row); index >= 0) indexes.push_back(index);
  CHitBulkLoad::AfterLoadWork work;
  if (texts) {
    // The messages' texts may have to come from the server: they come here,
    // on the worker, and the run then takes them from the list. The worker
    // alone fills them until its end is posted; this thread reads them after.
    auto fetched = std::make_shared<RunTexts>();
    work = [indexes, fetched](IZavSuche* suche, const std::atomic<bool>& cancelled) -> std::optional<std::vector<int>> {
      for (int index : indexes) {
        if (cancelled.load(std::memory_order_acquire)) return std::nullopt;
        CComPtr<IZavTreffer> hit;
        if (FAILED(suche->get_m_Treffer(index, 0, &hit)) || !hit) continue;
        CTrefferOutputHit read(hit);
        // A text the server refuses is asked for again by the run, and told there.
        if (CString text = read.Text(false); !text.IsEmpty()) (*fetched)[RunTextKey(read)] = std::move(text);
      }
      return std::vector<int>{};
    };
    m_runTexts = fetched;
  } else {
    m_runTexts.reset();
  }
  std::optional<COutputOptions> saveOptions;
  if (save) saveOptions = *save;
  // The continuation runs from the load's end, posted to this window with
  // the load's generation: a load cancelled or replaced never calls it.
  // The load marks the run under way (m_outputLoad) until its hits are here.
  const bool started = LoadTrefferThen(std::vector<int>(missing), LoadProgress::Output,
                                       [this, missing, indexes, ready, saveOptions] {
                                         TakeLoadedTreffer(missing);
                                         m_outputLoad = false;
                                         if (saveOptions) FetchRunAttachments(indexes, *saveOptions, ready);
                                         else ready->Ready();
                                       },
                                       std::move(work));
  if (!started) m_outputLoad = false;
}

void CZavTrefferListeDlg::FetchRunAttachments(std::vector<int> indexes, const COutputOptions& save,
                                              std::shared_ptr<CRunReady> ready) {
  CComPtr<IZavSuche> suche = GetHostSuche();
  if (!suche) return; // the run is not ready
  // The paid formats are asked for here, before anything of them is fetched.
  auto declined = std::make_shared<std::map<CString, std::set<CFetchedAttachments::Key>>>();
  for (int index : indexes) {
    CComPtr<IZavTreffer> hit;
    if (FAILED(suche->get_m_Treffer(index, 0, &hit)) || !hit) continue;
    CTrefferOutputHit read(hit);
    AskAttachmentWarnings(read, save, (*declined)[read.MeldungsKey()]);
  }
  // The bytes are fetched on the worker into the save's folder; the save
  // only puts the files into place. A window gone or a run cancelled drops
  // them, and with them their files.
  auto fetched = std::make_shared<RunAttachments>();
  const CString folder(QFileInfo(save.targetPath).absolutePath().toStdU16String());
  CHitBulkLoad::AfterLoadWork work = [indexes, save, folder, declined, fetched](
                                         IZavSuche* loaded, const std::atomic<bool>& cancelled)
      -> std::optional<std::vector<int>> {
    for (int index : indexes) {
      if (cancelled.load(std::memory_order_acquire)) return std::nullopt;
      CComPtr<IZavTreffer> hit;
      if (FAILED(loaded->get_m_Treffer(index, 0, &hit)) || !hit) continue;
      CTrefferOutputHit read(hit);
      const CString key = read.MeldungsKey();
      (*fetched)[key] = FetchHitAttachments(read, save, folder, (*declined)[key], cancelled);
    }
    // A fetch stopped on the way (logout, the program's end) readies no run.
    if (cancelled.load(std::memory_order_acquire)) return std::nullopt;
    return std::vector<int>{};
  };
  const bool started = LoadTrefferThen({}, LoadProgress::Output,
                                       [this, ready, fetched] {
                                         m_outputLoad = false;
                                         m_runAttachments = fetched;
                                         ready->Ready();
                                       },
                                       std::move(work));
  if (!started) m_outputLoad = false;
}

CFetchedAttachments* CZavTrefferListeDlg::RunAttachmentsOf(IOutputHit& hit) {
  if (!m_runAttachments) return nullptr;
  const auto found = m_runAttachments->find(hit.MeldungsKey());
  // A hit the run did not ready (none is expected) reads its own.
  return found != m_runAttachments->end() ? found->second.get() : nullptr;
}

void CZavTrefferListeDlg::CancelOutputLoad() {
  // A run still waiting for the load before it leaves that load alone.
  const bool queued = std::erase_if(m_loadQueue, [](const QueuedLoad& load) { return load.progress == LoadProgress::Output; }) > 0;
  if (!queued && OutputLoadPending()) CancelTrefferLoad();
  m_outputLoad = false;
}

void CZavTrefferListeDlg::CopySelection() {
  m_bCancelExport = false;
  if (m_nDisplayMode == 3 || m_nDisplayMode == 5) {
    if (m_pActive) m_pActive->CopyPictureToClipboard();
    return;
  }
  WithScopeTreffer(1, [this] {
    if (CollectSelectedList(1, true, false, false, nullptr) <= 0) return;
    CTripStringFormatterRTF formatter;
    CTableTexts table;
    if (!BuildTable(*this, formatter, table)) return;
    std::u16string rtf;
    formatter.GetRtfHeader(rtf);
    QString plain;
    for (std::size_t i = 0; i < table.rows.size(); ++i) {
      rtf += table.RtfOf(formatter, i);
      plain += table.PlainOf(i) + QStringLiteral("\r\n");
    }
    rtf += u"}";
    ToClipboard(clipboardSink, ClipboardData(rtf, plain));
  });
}

void CZavTrefferListeDlg::CopyFullTextToClipboard() {
  WithScopeTreffer(1, [this] {
    if (CollectSelectedList(1, true, true, false, nullptr) <= 0) return;
    if (CopiesFullTextsAsHtml(HitListSettings().IsKiv(), HitListSettings().GetOption(kOptionHitMessageFormat))) {
      COutputOptions saveOptions;
      AppServices().GetSaveOptions(0, saveOptions);
      const QPointer<CZavTrefferListeDlg> self(this);
      const std::optional<std::vector<QString>> fragments =
          HtmlFragmentsOf(m_aTreffers, saveOptions.MetaSection != 0, [&self] { return !self; });
      if (!self || !fragments) return;
      QString content;
      for (const QString& fragment : *fragments) content += fragment;
      if (!content.isEmpty()) {
        const QString page = HitsHtmlPage(SaveTemplateOf(Connection()), content);
        auto data = std::make_unique<QMimeData>();
        QTextDocument plain;
        plain.setHtml(page);
        data->setText(plain.toPlainText());
        data->setHtml(page);
        ToClipboard(clipboardSink, std::move(data));
      }
      if (m_pActive) m_pActive->Redraw();
      return;
    }
    CTripStringFormatterRTF formatter;
    formatter.m_nMessageFormat = MessageFormatOf(m_aTreffers.front());
    std::u16string rtf;
    formatter.GetRtfHeader(rtf);
    QString plain;
    const std::vector<std::shared_ptr<IOutputHit>> hits = OutputHitsOf(m_aTreffers);
    for (std::size_t i = 0; i < hits.size(); ++i) {
      const bool last = i + 1 == hits.size();
      CTripString text;
      text.Parse(hits[i]->Text(false), &formatter);
      plain += QString::fromStdU16String(text.ToPlainText(last ? TRIP_PLAIN_ALL_BREAKS : TRIP_PLAIN_ALL_BREAKS | TRIP_PLAIN_SEPARATOR).str());
      std::u16string body;
      formatter.GetRtfBody(body, text, nullptr, RTF_PARAGRAPHS | RTF_NO_HIGHLIGHT | (last ? 0 : RTF_SEPARATOR),
                           kTripFontProportional, CString());
      rtf += body;
    }
    rtf += u"}";
    ToClipboard(clipboardSink, ClipboardData(rtf, plain));
    if (m_pActive) m_pActive->Redraw();
  });
}

void CZavTrefferListeDlg::CopyEditorialKeys(bool withSource) {
  if (!m_pActive) return;
  WithScopeTreffer(1, [this, withSource] {
    if (CollectSelectedList(1, true, true, false, nullptr) <= 0 || m_bCancelExport) return;
    const auto text = [](const CComBSTR& value) { return QString::fromStdU16String(std::u16string(value.view())); };
    QStringList lines;
    for (const CComPtr<IZavTreffer>& hit : m_aTreffers) {
      CComBSTR key;
      if (!withSource) {
        if (SUCCEEDED(hit->get_m_UniKey(&key))) lines << text(key);
        continue;
      }
      CComPtr<IZavQuelle> source;
      char type = 0;
      if (SUCCEEDED(hit->get_m_Quelle(&source)) && source) source->get_m_Typ(&type);
      if (SUCCEEDED(hit->get_m_MeldungsKey(&key))) lines << EditorialExportLine(type, text(key));
    }
    auto data = std::make_unique<QMimeData>();
    data->setText(lines.join(u"\r\n"_qs));
    ToClipboard(clipboardSink, std::move(data));
  });
}

int CZavTrefferListeDlg::CollectOutputTreffer(int scope, bool hideProgress, bool considerEditions) {
  CTLControl* list = ActiveList();
  if (scope != 1 || GetSelectedCount() != 0 || !list) return CollectSelectedList(scope, hideProgress, considerEditions, false, nullptr);
  m_bCancelExport = false;
  m_aTreffers.clear();
  if (CComPtr<IZavTreffer> focus = list->GetFocusTreffer()) m_aTreffers.push_back(focus);
  return static_cast<int>(m_aTreffers.size());
}

QString CZavTrefferListeDlg::ProposedSaveName(DWORD part) {
  if (!m_pActive) return {};
  if (part == kPartTitleList) return zui::loadString(kStringTitleListName);
  if (part != kPartHitMessages) return {};
  if (GetSelectedCount() == 1)
    if (CComPtr<IZavTreffer> hit = m_pActive->GetSelectedTreffer(0, true, false, nullptr)) {
      CComBSTR key;
      if (SUCCEEDED(hit->get_m_MeldungsKey(&key)) && key.Length() > 0)
        return QString::fromStdU16String(std::u16string(key.view()));
    }
  return zui::loadString(kStringHitListName);
}

// The start both saves share: the scope's hits loaded and collected. A value
// is what the save answers at once: failed, cancelled, or 1 when there is
// nothing to write.
std::optional<int> CZavTrefferListeDlg::CollectSaveTreffer(int scope, bool considerEditions, bool* cancelled) {
  if (!m_pActive) return kOutputFailed;
  if (!LoadScopeTreffer(scope)) {
    if (cancelled) *cancelled = true;
    return 0;
  }
  const int collected = CollectOutputTreffer(scope, false, considerEditions);
  if (collected < 0) return collected;
  if (m_bCancelExport) {
    if (cancelled) *cancelled = true;
    return 0;
  }
  if (collected == 0) return 1;
  return std::nullopt;
}

int CZavTrefferListeDlg::SaveTreffer(COutputTarget& target, int scope, bool* cancelled, bool attachmentsOnly) {
  // The run's fetched attachments serve this save only; what it leaves goes with them.
  const auto dropFetched = qScopeGuard([this] { m_runAttachments.reset(); });
  if (const std::optional<int> early = CollectSaveTreffer(scope, !attachmentsOnly, cancelled)) return *early;
  const QString path = target.Options().targetPath;
  if (target.Options().formats.isEmpty()) target.Options().formats = QStringList{QFileInfo(path).suffix().toLower()};
  const QString base = PathWithoutExtension(path);
  const CString folder(QFileInfo(path).absolutePath().toStdU16String());
  const QString extension = QFileInfo(path).suffix();
  const std::vector<std::shared_ptr<IOutputHit>> hits = OutputHitsOfRun();
  const std::size_t n = hits.size();
  const bool oneFile = n == 1 || target.m_oneFile != 0;
  const bool pageBreak = target.Options().RTFInsertPageBreak != 0;
  CTripStringFormatterRTF formatter;
  formatter.m_nMessageFormat = MessageFormatOf(m_aTreffers.front());
  CRunProgress progress;
  int result = 1;

  if (oneFile && !attachmentsOnly) {
    const int opened = target.Open(CString(path.toStdU16String()), &formatter);
    if (opened == kOutputDeclined) {
      if (cancelled) *cancelled = true;
      return 0;
    }
    if (opened < 0) return opened;
    target.ResetDocument();
  }
  for (std::size_t i = 0; i < n && !target.IsCancelled() && !m_bCancelExport; ++i) {
    IOutputHit& hit = *hits[i];
    if (progress.Step(kStringSaving, static_cast<int>(i), static_cast<int>(n), TitleOf(hit))) {
      m_bCancelExport = true;
      break;
    }
    const QString fileBase = HitFileBase(base, n, i);
    std::vector<CString> saved;
    target.SaveHitAttachments(folder, CString(fileBase.toStdU16String()), &hit, saved, nullptr, RunAttachmentsOf(hit));
    if (attachmentsOnly) continue;
    if (oneFile) {
      const bool more = i + 1 < n;
      if (const int added = target.AddHitText(&formatter, &hit, {}, &saved, more, pageBreak && more); added < 0) return added;
    } else {
      const QString file = extension.isEmpty() ? fileBase : fileBase + u'.' + extension;
      const int written = target.WriteHitDocument(CString(file.toStdU16String()), &formatter, &hit, {}, &saved);
      target.Close();
      if (written < 0) return written;
    }
  }
  if (oneFile && !attachmentsOnly) {
    const CString operation = zui::loadCString(kStringSaveArticleView);
    if (const int written = target.WriteBody(&formatter); written < 0) return written;
    if (const int ended = target.WriteEnd(&formatter, operation); ended < 0) return ended;
    target.ConvertToDocx(CString(path.toStdU16String()));
    target.Close();
  }
  if (target.IsCancelled() || m_bCancelExport) {
    if (cancelled) *cancelled = true;
    result = 0;
  }
  return target.GetErrorReport().isEmpty() ? result : kOutputFailed;
}

int CZavTrefferListeDlg::SaveTrefferHtml(COutputTarget& target, int scope, bool* cancelled, bool attachmentsOnly) {
  const QPointer<CZavTrefferListeDlg> owner(this);
  const auto dropFetched = qScopeGuard([owner] {
    if (owner) owner->m_runAttachments.reset();
  });
  if (const std::optional<int> early = CollectSaveTreffer(scope, true, cancelled)) return *early;
  const QString path = target.Options().targetPath;
  const QString base = PathWithoutExtension(path);
  const CString folder(QFileInfo(path).absolutePath().toStdU16String());
  const std::vector<std::shared_ptr<IOutputHit>> hits = OutputHitsOf(m_aTreffers);
  const std::size_t n = hits.size();
  CRunProgress progress;
  QString content;
  // The texts first, on a worker, Cancel answered while they come.
  const QPointer<CZavTrefferListeDlg> self(this);
  if (n > 0 && progress.Step(kStringSaving, 0, static_cast<int>(n), TitleOf(*hits[0]))) m_bCancelExport = true;
  std::optional<std::vector<QString>> fragments;
  if (!m_bCancelExport)
    fragments = HtmlFragmentsOf(m_aTreffers, target.Options().MetaSection != 0,
                                [&] { return !self || progress.Cancelled(); });
  if (!self) return 0; // the list went meanwhile
  if (!fragments) m_bCancelExport = true;
  for (std::size_t i = 0; i < n && !target.IsCancelled() && !m_bCancelExport; ++i) {
    IOutputHit& hit = *hits[i];
    if (progress.Step(kStringSaving, static_cast<int>(i), static_cast<int>(n), TitleOf(hit))) {
      m_bCancelExport = true;
      break;
    }
    if (i < fragments->size()) content += (*fragments)[i];
    std::vector<CString> saved;
    if (target.SaveHitAttachments(folder, CString(HitFileBase(base, n, i).toStdU16String()), &hit, saved, nullptr,
                                  RunAttachmentsOf(hit)) < 0)
      break;
  }
  const CString file(path.toStdU16String());
  if (!content.isEmpty() && !attachmentsOnly && !target.IsCancelled() && !m_bCancelExport) {
    if (target.Run().Wrote(file)) {
      // An earlier part of the run began the page: the hits go into it.
      target.ContinueHtmlDocument(file, content);
    } else if (target.ConfirmOverwrite(file)) {
      // The file is written on a worker too: the disk may be slow or a network share.
      const QString page = HitsHtmlPage(SaveTemplateOf(Connection()), content);
      const int error =
          RunAnswering<int>([path, page](const std::atomic<bool>&) { return WriteUtf16Page(path, page); }, {}, StartOnThreadTable)
              .value_or(EIO);
      if (!self) return 0;
      if (error != 0) {
        target.AddError(zui::loadCString(kStringSaveArticleView), error, file);
      } else {
        target.m_writtenFiles.push_back(file);
        target.Run().AddWritten(file);
      }
    }
  }
  if (target.IsCancelled() || m_bCancelExport) {
    if (cancelled) *cancelled = true;
    return 0;
  }
  return target.GetErrorReport().isEmpty() ? 1 : kOutputFailed;
}

int CZavTrefferListeDlg::SaveTitleList(COutputTarget& target, int scope, bool* cancelled) {
  if (!m_pActive) return kOutputFailed;
  if (!LoadScopeTreffer(scope)) {
    if (cancelled) *cancelled = true;
    return 0;
  }
  const int collected = CollectSelectedList(scope, false, true, false, nullptr);
  if (collected < 0) return collected;
  if (m_bCancelExport) {
    if (cancelled) *cancelled = true;
    return 0;
  }
  const QString path = target.Options().targetPath;
  if (target.Options().formats.isEmpty()) target.Options().formats = QStringList{QFileInfo(path).suffix().toLower()};
  CTripStringFormatterRTF formatter;
  formatter.m_nMessageFormat = 5;
  CTableTexts table;
  if (collected > 0 && !BuildTable(*this, formatter, table)) return kOutputFailed;
  const int opened = target.Open(CString(path.toStdU16String()), &formatter);
  if (opened == kOutputDeclined) {
    if (cancelled) *cancelled = true;
    return 0;
  }
  if (opened < 0) return opened;
  target.ResetDocument();
  const std::vector<std::shared_ptr<IOutputHit>> hits = OutputHitsOf(m_aTreffers);
  CRunProgress progress;
  const bool rtf = target.IsRtf();
  for (std::size_t i = 0; i < hits.size() && i < table.rows.size() && !target.IsCancelled(); ++i) {
    if (progress.Step(kStringSavingTitles, static_cast<int>(i), static_cast<int>(hits.size()), QString())) {
      m_bCancelExport = true;
      break;
    }
    const CString text(rtf ? table.RtfOf(formatter, i) : (table.PlainOf(i) + QStringLiteral("\r\n")).toStdU16String());
    if (const int added = target.AddHitText(&formatter, hits[i].get(), text, nullptr, false, false); added < 0) return added;
  }
  if (const int written = target.WriteBody(&formatter); written < 0) return written;
  if (const int ended = target.WriteEnd(&formatter, zui::loadCString(kStringSaveTitles)); ended < 0) return ended;
  target.ConvertToDocx(CString(path.toStdU16String()));
  target.Close();
  if (target.IsCancelled() || m_bCancelExport) {
    if (cancelled) *cancelled = true;
    return 0;
  }
  return target.GetErrorReport().isEmpty() ? 1 : kOutputFailed;
}

std::shared_ptr<IPrintable> CZavTrefferListeDlg::MakePrintJob(DWORD part, int scope) {
  if (!m_pActive || (part != kPartTitleList && part != kPartHitMessages)) return nullptr;
  if (!LoadScopeTreffer(scope)) return nullptr;
  // Printing the messages of "the selected" with no row selected prints the focus hit, as saving does.
  const int collected = part == kPartHitMessages ? CollectOutputTreffer(scope, true, true)
                                                 : CollectSelectedList(scope, true, false, false, nullptr);
  if (collected <= 0 || m_bCancelExport) return nullptr;
  std::vector<std::shared_ptr<IOutputHit>> hits = part == kPartHitMessages ? OutputHitsOfRun() : OutputHitsOf(m_aTreffers);
  // The monitoring station's pane prints in the station's fonts.
  const bool monitoringLook = m_nPaneType == 8;
  if (part == kPartTitleList) {
    std::vector<TLOutputRow> rows;
    std::vector<TLOutputColumn> columns;
    if (!BuildColumnTexts(rows, columns) || m_bCancelExport) return nullptr;
    CTitleListTable table;
    table.rows = std::move(rows);
    for (const TLOutputColumn& column : columns) table.heads.push_back({CString(column.name.toStdU16String()), column.width});
    table.pictures = m_nDisplayMode == 2;
    return std::make_shared<CTitleListPrintJob>(std::move(hits), std::move(table), monitoringLook);
  }
  return std::make_shared<CHitPrintJob>(std::move(hits), kPartHitMessages, monitoringLook);
}
