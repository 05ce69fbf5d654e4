// Sorting the monitoring list in the client by a column: every hit loaded
// first (on a worker, with the progress window and Cancel when many are
// missing), the sort map rebuilt and the rows shown through it, with the
// poller's messages held back for the whole sort (when they can be had at
// once) so that no hit arrives or leaves while the map changes.
#include "FrameManager/AppServices.h"
#include "HitList/Shared/ColumnSort.h"
#include "HitList/Shared/ListDialog/ClientSortMap.h"
#include "HitList/Shared/ListDialog/ListTrace.h"
#include "HitList/Shared/ListDialog/TrefferSortMap.h"
#include "HitList/Shared/SortKeys.h"
#include "HitList/Shared/TrefferSortOrder.h"
#include "HitList/Shared/ListDialog/ZavTrefferListeDlg.h"
#include "HitList/Control/TLHeader.h"
#include "FrameManager/TrefferListeHost.h"
#include "middleware/interfaces/IZavConnection.h"
#include "middleware/interfaces/IZavSuche.h"

#include "uikit/MessageBox.h"
#include "uikit/Strings.h"

#include <QPointer>
#include <QTimer>

#include <algorithm>
#include <numeric>

namespace {
constexpr UINT kStringSortGivenUp = 26198; // "Die Liste konnte nicht sortiert werden: während des Ladens kamen zweimal neue Treffer an. ..."
} // namespace

bool CZavTrefferListeDlg::LockPollerMessages(bool lock) {
  if (pollerLock) {
    pollerLock(lock);
    return true;
  }
  const LONG mode = lock ? PollerMessagesTry : PollerMessagesRelease;
  // The monitoring task list's poller belongs to the monitoring connection, which holds its own messages.
  if (GetRechercheType() == 8) return !m_nevoConnection || SUCCEEDED(m_nevoConnection->PollerMessagesUnLock(mode));
  IZavConnection* connection = Connection();
  return !connection || SUCCEEDED(connection->PollerMessagesUnLock(mode));
}

void CZavTrefferListeDlg::InstallSortMap(std::unique_ptr<ITLClientSortMap> map) { m_SortMap = std::move(map); }

void CZavTrefferListeDlg::FollowSearchInSortMap() const {
  const int before = m_SortMap->GetMode();
  m_SortMap->SetSearchAndOrder(GetHostSuche(), m_bNewestFirst);
  // Built anew from the search's count, which may run ahead of the rows (hits
  // whose news is on its way) or behind them (a move's removal on its way):
  // the order holds the list's rows, no more and no fewer.
  m_SortMap->SetRowCount(m_nTrefferCount);
  constexpr int kFirstCriterion = 2; // modes 0 and 1 are the search's order and its reverse
  if (before < kFirstCriterion || m_SortMap->GetMode() >= kFirstCriterion || !m_List || !m_List->GetHeader()) return;
  // Another search: it shows in its own order until the user's column sort
  // has run over it too, as the header's click runs it (its hits loaded on
  // the worker, with the progress window and Cancel when many are missing).
  // The header marks the column again once that sort has run.
  CTLHeader* header = m_List->GetHeader();
  const QString column = header->SortKey();
  const int direction = header->SortDirection();
  header->ClearSortMark();
  if (column.isEmpty() || direction == 0) return;
  const QPointer<CZavTrefferListeDlg> self(const_cast<CZavTrefferListeDlg*>(this));
  QTimer::singleShot(0, self, [self, column, direction] {
    if (self && self->GetHostSuche()) self->TL_ColumnSort(column, direction == 1 ? 1 : 2);
  });
}

void CZavTrefferListeDlg::ResetSort() {
  if (m_SortMap) m_SortMap->SetSearch(nullptr);
  m_List->GetHeader()->ClearSortMark();
}

int CZavTrefferListeDlg::TL_ColumnSort(const QString& column, int mode, bool retry) {
  if (!UsesClientSort() || !IsMonitoringListKind(GetRechercheType())) return 0;
  // A sort the user asks for starts with its retries to come; a retry that
  // was cancelled or replaced leaves none counted.
  if (!retry) m_sortRetries = 0;
  if (OutputLoadPending()) return 0; // the hits of a save or print load: the order stays until it has run
  CTLControl* list = ActiveList();
  if (!list) return 0;
  if (list->GetTrefferCount() == 0) return 1;
  CComPtr<IZavSuche> suche = GetHostSuche();
  if (!suche) return 0;
  LONG notLoaded = 0;
  if (FAILED(suche->get_m_NrOfTrefferNotInitialised(&notLoaded))) notLoaded = 0;
  // The list's own order reads the keys and sorts on the worker too, once the
  // list is long enough for that to be felt.
  auto* own = dynamic_cast<CTrefferSortMap*>(m_SortMap.get());
  const bool onWorker = own && (notLoaded > 0 || list->GetTrefferCount() >= sortOnWorkerFrom);
  if (mode == 0 || (notLoaded <= 0 && !onWorker)) {
    CPollerMessagesHold hold([this](bool lock) { return LockPollerMessages(lock); });
    return SortLoaded(column, mode);
  }
  // A sort needs every hit: those not loaded yet load on a worker first, the
  // poller's messages held back from now until the sort has run or the load
  // was cancelled (the hold goes with what waits for the load).
  auto hold = std::make_shared<CPollerMessagesHold>([this](bool lock) { return LockPollerMessages(lock); });
  ITrefferListeHost* host = Host();
  std::vector<int> all(static_cast<std::size_t>(std::max(0, host ? host->HostTrefferCount() : list->GetTrefferCount())));
  std::iota(all.begin(), all.end(), 0);
  CHitBulkLoad::AfterLoadWork work;
  if (onWorker) {
    const int criterion = GetSortCriterion(column), direction = mode == 1 ? 1 : 2;
    work = [criterion, direction](IZavSuche* loaded, const std::atomic<bool>& cancelled) {
      return CTrefferSortOrder::SortedSearchOrder(loaded, criterion, direction, &cancelled);
    };
  }
  const bool started = LoadTrefferThen(
      notLoaded > 0 ? std::move(all) : std::vector<int>{}, LoadProgress::Sorting,
      [this, column, mode, hold] {
        if (sortLoadEnded) sortLoadEnded();
        // The order the worker made, unless a hit came or went meanwhile.
        const std::vector<int>* order = LoadedOrder();
        if (!order || SortFromOrder(column, mode, *order) == 0) {
          // Hits that came are not loaded: they load on the worker like the
          // rest, once more, rather than from the server here; what only left
          // is sorted here from the hits at hand.
          CComPtr<IZavSuche> now = GetHostSuche();
          LONG missing = 0;
          if (now && SUCCEEDED(now->get_m_NrOfTrefferNotInitialised(&missing)) && missing > 0) {
            if (m_sortRetries++ == 0) {
              QTimer::singleShot(0, this, [this, column, mode] { TL_ColumnSort(column, mode, true); });
              return;
            }
            // Hits came during the retry's load as well: the user hears why
            // the list keeps its order, and may sort again.
            m_sortRetries = 0;
            zui::messageBox(this, zui::loadString(kStringSortGivenUp), {}, MB_OK | MB_ICONWARNING);
            return;
          }
          if (SortLoaded(column, mode) == 0) return;
        }
        m_sortRetries = 0;
        // The header marks the column now that its sort has run.
        if (CTLControl* shown = ActiveList()) shown->GetHeader()->SetSortMark(column, mode == 1 ? 1 : 2);
      },
      std::move(work));
  // No worker to be had: the sort of hits all loaded runs here.
  if (!started && notLoaded <= 0) return SortLoaded(column, mode);
  return 0; // not sorted yet: the header keeps its mark until the sort runs
}

int CZavTrefferListeDlg::SortFromOrder(const QString& column, int mode, const std::vector<int>& order) {
  auto* own = dynamic_cast<CTrefferSortMap*>(m_SortMap.get());
  CTLControl* list = ActiveList();
  CComPtr<IZavSuche> suche = GetHostSuche();
  if (!own || !list || !suche) return 0;
  TraceColumnSort(suche, column, mode);
  own->SetSearchAndOrder(suche, m_bNewestFirst);
  return ApplyColumnOrder(own->Order(), *list, suche, column, mode, order);
}

void CZavTrefferListeDlg::TraceColumnSort(IZavSuche* suche, const QString& column, int mode) {
  if (mode == 0 || !ListTraceOn()) return;
  USHORT rechercheId = 0;
  suche->get_m_RechercheId(&rechercheId);
  WriteListTrace(CString::Formatted(u"TL::ColumnSort %s mode: %d direction: %d suche: %d",
                                    CString(column.toStdU16String()).c_str(), m_SortMap->CriterionOf(column),
                                    mode == 1 ? 1 : 2, static_cast<int>(rechercheId)));
}

int CZavTrefferListeDlg::SortLoaded(const QString& column, int mode) {
  CTLControl* list = ActiveList();
  CComPtr<IZavSuche> suche = GetHostSuche();
  if (!list || !suche) return 0;
  if (list->GetTrefferCount() == 0) return 1;
  TraceColumnSort(suche, column, mode);
  // The list's own order moves the rows with their hits and marks instead of fetching them again.
  // Its hits are loaded: the load before the sort reads what the search holds.
  if (auto* own = dynamic_cast<CTrefferSortMap*>(m_SortMap.get())) {
    own->SetSearchAndOrder(suche, m_bNewestFirst);
    return SortListByColumn(own->Order(), *list, suche, column, mode, m_bNewestFirst, [](int) { return true; });
  }
  const int before = m_SortMap->GetMode();
  std::vector<int> hitOfRow;
  for (int row = 0; row < list->GetTrefferCount(); ++row) hitOfRow.push_back(TrefferFromRow(row));
  if (mode == 0) {
    m_SortMap->Reset();
    m_SortMap->SetSort(m_bNewestFirst ? 1 : 0, 0);
  } else {
    const int criterion = m_SortMap->CriterionOf(column);
    const int direction = mode == 1 ? 1 : 2;
    if (!m_SortMap->GetSearch().IsEqualObject(suche)) m_SortMap->SetSearch(suche);
    if (!m_SortMap->LoadAllTreffer(this)) return 0;
    m_SortMap->Reset();
    m_SortMap->SetSort(criterion, direction);
  }
  // The rows show their hits through the map: the ones whose hit changed are fetched again.
  bool changed = m_SortMap->GetMode() != before;
  for (int row = 0; row < list->GetTrefferCount() && !changed; ++row)
    changed = TrefferFromRow(row) != hitOfRow[static_cast<std::size_t>(row)];
  if (changed) {
    list->InvalidateTrefferData();
    list->Redraw();
  }
  return 1;
}
