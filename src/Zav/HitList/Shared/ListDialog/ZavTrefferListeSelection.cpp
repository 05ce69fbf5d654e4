// Gathering the hits an output takes: the rows of a scope with the editions
// the user wants, each loaded through the pane on the way, and the table of
// their column texts.
#include "FrameManager/AppServices.h"
#include "FrameManager/FormatText.h"
#include "HitList/Shared/HitListMessages.h"
#include "HitList/Control/HitListSettings.h"
#include "HitList/Shared/ListDialog/ComText.h"
#include "HitList/Shared/ListDialog/MutationSelection.h"
#include "HitList/Shared/ListDialog/ZavTrefferListeDlg.h"
#include "HitList/Control/TrefferFields.h"
#include "Output/OutputServices.h"
#include "middleware/interfaces/IZavSuche.h"
#include "uikit/MessageBox.h"
#include "uikit/ModalDialog.h"
#include "uikit/Strings.h"

#include <QScopeGuard>

namespace {
constexpr UINT kStringGathering = 422;
constexpr UINT kStringSearchReplaced = 26200; // "Die Liste zeigt inzwischen eine andere Suche. ..."
constexpr UINT kStringColumns = 420;
constexpr UINT kStringColumnsOf = 421;



// A hit that does not tell its editions has only itself.
LONG EditionCount(IZavTreffer* hit) {
  LONG count = 1;
  if (!hit) return 0;
  const HRESULT hr = hit->get_m_NrOfMutations(&count);
  if (hr == E_NOTIMPL) return 1;
  zav::com::Check(hr);
  return std::max<LONG>(1, count);
}

CComPtr<IZavTreffer> EditionOf(IZavTreffer* hit, LONG v) {
  CComPtr<IZavTreffer> edition;
  const HRESULT hr = hit->get_m_GetMutationAt(v, &edition);
  if (hr == E_NOTIMPL && v == 0) return CComPtr<IZavTreffer>(hit);
  zav::com::Check(hr);
  return edition ? edition : (v == 0 ? CComPtr<IZavTreffer>(hit) : nullptr);
}

// The progress window of a collection: absent while silent.
class CCollectProgress {
 public:
  explicit CCollectProgress(bool silent) {
    if (!silent) m_progress = AppServices().ShowProgress({}, {}, {});
  }
  // Handles the waiting messages; true when Cancel was pressed.
  bool Cancelled() { return m_progress && m_progress->IsCancelled(); }
  void Show(const QString& text, int position) {
    if (m_progress && position != m_last) m_progress->SetTextAndPosition(text, position);
    m_last = position;
  }
  void Hide() {
    if (m_progress) AppServices().HideProgress();
  }

 private:
  IOutputProgress* m_progress = nullptr;
  int m_last = -1;
};

} // namespace

int CZavTrefferListeDlg::ScopeCount(int scope) {
  if (!m_pActive) return 0;
  if (scope == 1) return GetSelectedCount();
  if (scope == 2) return m_pActive == m_List2.get() ? m_List2->GetPinnedCount() : 0;
  return FullViewShown() ? 1 : m_pActive->GetTrefferCount();
}

CComPtr<IZavTreffer> CZavTrefferListeDlg::ScopeTreffer(int scope, int n, int* row) {
  if (row) *row = -1;
  if (!m_pActive) return nullptr;
  if (scope == 1) return m_pActive->GetSelectedTreffer(n, n == 0, true, row);
  if (scope == 2) return m_pActive == m_List2.get() ? m_List2->GetPinnedTreffer(n) : nullptr;
  // The count was read before: a collection that shows its progress handles
  // events meanwhile, and rows may have left the list since.
  if (n < 0 || n >= ScopeCount(0)) return nullptr;
  if (row) *row = n;
  return m_pActive->GetTreffer(n, true);
}

std::vector<int> CZavTrefferListeDlg::ScopeSearchIndexes(int scope) {
  std::vector<int> indexes;
  if (!m_pActive) return indexes;
  if (scope == 2) {
    if (m_pActive != m_List2.get()) return indexes;
    for (int n = 0; n < m_List2->GetPinnedCount(); ++n) {
      CComPtr<IZavTreffer> hit = m_List2->GetPinnedTreffer(n);
      LONG index = -1;
      if (hit && SUCCEEDED(hit->get_m_IndexSuche(&index)) && index >= 0) indexes.push_back(static_cast<int>(index));
    }
    return indexes;
  }
  const int rows = m_pActive->GetTrefferCount();
  indexes.reserve(static_cast<std::size_t>(std::max(0, rows)));
  for (int row = 0; row < rows; ++row) indexes.push_back(TrefferFromRow(row));
  return indexes;
}

TLChoiceList CZavTrefferListeDlg::ScopeHits(int scope) {
  TLChoiceList list;
  if (scope != 1 && scope != 2) return list;
  for (int n = 0; n < ScopeCount(scope); ++n)
    if (CComPtr<IZavTreffer> hit = ScopeTreffer(scope, n, nullptr)) list.push_back({hit, {}});
  return list;
}

std::vector<CComPtr<IZavTreffer>> CZavTrefferListeDlg::LoadedTreffer() {
  std::vector<CComPtr<IZavTreffer>> hits;
  if (!m_pActive) return hits;
  for (int n = 0; n < ScopeCount(0); ++n)
    if (CComPtr<IZavTreffer> hit = m_pActive->GetTreffer(n, false)) hits.push_back(hit);
  return hits;
}

TLChoiceList CZavTrefferListeDlg::GetSelectedTreffers(int which) {
  TLChoiceList list;
  const int scope = which == 1 || which == -1 ? 1 : which == 2 ? 2 : 0;
  if (scope == 0) return list;
  for (int n = 0; n < ScopeCount(scope); ++n)
    if (CComPtr<IZavTreffer> hit = ScopeTreffer(scope, n, nullptr); hit && EditionCount(hit) > 1) list.push_back({hit, {}});
  return list;
}

int CZavTrefferListeDlg::CollectSelectedList(int scope, bool hideProgress, bool considerEditions, bool silent,
                                             TLChoiceList* choiceList) {
  m_bCancelExport = false;
  m_aTreffers.clear();
  CCollectProgress progress(silent);
  IHitListSettings& settings = HitListSettings();
  int mode = static_cast<int>(settings.GetOption(kOptionEditions));
  TLChoiceList choices = choiceList ? *choiceList : TLChoiceList();
  const int count = ScopeCount(scope);

  // The edition scan: the only place where Cancel is looked at.
  if (settings.GetOption(kOptionEditionChoice) != 0 || mode == 2) {
    for (int i = 0; i < count; ++i) {
      CComPtr<IZavTreffer> hit = ScopeTreffer(scope, i, nullptr);
      if (!silent) {
        if (progress.Cancelled()) {
          m_bCancelExport = true;
          break;
        }
        progress.Show({}, 100 * i / std::max(1, count));
      }
      if (!considerEditions || !hit || EditionCount(hit) <= 1) continue;
      if (!choiceList) {
        choices = GetSelectedTreffers(1);
        for (int n = 0; n < ScopeCount(1); ++n) // every selected hit is offered, with editions or not
          if (CComPtr<IZavTreffer> other = ScopeTreffer(1, n, nullptr); other && EditionCount(other) <= 1)
            choices.push_back({other, {}});
        const bool chosen = chooseEditions ? chooseEditions(choices) : [&] {
          zui::ModalDialog<CDlgMutationSelection> dialog(choices, this);
          return dialog.Accepted();
        }();
        if (!chosen) {
          if (hideProgress) progress.Hide();
          return 0;
        }
        mode = static_cast<int>(settings.GetOption(kOptionEditions));
      }
      break; // the choice is made once
    }
  }

  // A null hit (gone from the search meanwhile) is left out; the rest still go.
  auto gather = [&](IZavTreffer* hit, int hitIndex, const QString& chosenKey, bool notify, int k, int n) {
    const LONG editions = EditionCount(hit);
    std::vector<QString> keys;
    if (mode == 2)
      for (LONG v = 0; v < editions; ++v) keys.push_back(UniKeyOf(EditionOf(hit, v)));
    else
      keys.resize(static_cast<std::size_t>(editions));
    for (int v : EditionsToGather(mode, keys, chosenKey)) {
      CComPtr<IZavTreffer> edition = EditionOf(hit, v);
      if (!edition) continue;
      if (!silent) {
        const TrefferFields fields = ReadTrefferFields(edition);
        CTripString title;
        title.Parse(CString(fields.titel.toStdU16String()), nullptr);
        progress.Show(zui::FormatText(zui::loadString(kStringGathering), k, n) + u'\n' +
                          QString::fromStdU16String(title.ToPlainText(0).str()),
                      static_cast<int>(100.0 / n * (k - 1)));
      }
      m_aTreffers.push_back(edition);
      if (notify) NotifyTrefferAction(RowFromTreffer(hitIndex), v, 0);
    }
  };

  if (scope == 1 && m_pActive && GetSelectedCount() == 0) {
    // Nothing selected: the focus hit alone, as listed.
    CTLControl* list = m_nMessageListType == 1 ? m_List.get() : m_nMessageListType == 2 ? m_List2.get() : nullptr;
    if (list && list == m_pActive)
      if (CComPtr<IZavTreffer> hit = list->GetFocusTreffer()) m_aTreffers.push_back(hit);
  } else if (scope == 1) {
    for (int i = 0; i < count && !m_bCancelExport; ++i) {
      int row = -1;
      CComPtr<IZavTreffer> hit = ScopeTreffer(1, i, &row);
      if (!hit) continue;
      QString key;
      if (mode == 2)
        for (const TLEditionChoice& choice : choices)
          if (choice.hit && UniKeyOf(choice.hit) == UniKeyOf(hit)) key = choice.key; // the last one wins
      const int hitIndex = FullViewShown() ? GetCurTrefferIndex() : TrefferFromRow(row);
      gather(hit, hitIndex, key, !silent, i + 1, count);
    }
  } else if (mode == 2 && !choices.empty()) {
    // A caller's choice list picks editions for the selected hits only.
  } else if (FullViewShown()) {
    if (CComPtr<IZavTreffer> hit = ScopeTreffer(scope, 0, nullptr)) gather(hit, GetCurTrefferIndex(), {}, true, 1, 1);
  } else {
    if (mode == 2) mode = 1;
    // The progress window handles events while the rows are gathered, and
    // rows may leave the list or arrive meanwhile: the hits are held by their
    // search index, which the removal renumbers, not by a running row.
    std::vector<int> indexes = ScopeSearchIndexes(scope);
    m_gatherIndexes = &indexes;
    const auto forget = qScopeGuard([this] { m_gatherIndexes = nullptr; });
    // The indexes are the host search's: with another search shown
    // meanwhile they would name its hits, so the gather ends with none.
    const CComPtr<IZavSuche> host = GetHostSuche();
    const int n = static_cast<int>(indexes.size());
    for (int k = 0; k < n && !m_bCancelExport; ++k) {
      if (!GetHostSuche().IsEqualObject(host)) {
        m_aTreffers.clear();
        if (hideProgress) progress.Hide();
        zui::messageBox(this, zui::loadString(kStringSearchReplaced), {}, MB_OK | MB_ICONWARNING);
        return 0;
      }
      const int searchIndex = indexes[static_cast<std::size_t>(k)];
      if (searchIndex < 0 || !m_pActive) continue; // gone meanwhile
      const int row = RowFromTreffer(searchIndex);
      if (row < 0 || row >= m_pActive->GetTrefferCount()) continue;
      if (CComPtr<IZavTreffer> hit = m_pActive->GetTreffer(row, true)) gather(hit, searchIndex, {}, true, k + 1, n);
    }
  }
  if (hideProgress) progress.Hide();
  if (choiceList) *choiceList = choices;
  return static_cast<int>(m_aTreffers.size());
}

bool CZavTrefferListeDlg::BuildColumnTexts(std::vector<TLOutputRow>& rows, std::vector<TLOutputColumn>& columns) {
  rows.clear();
  columns.clear();
  CCollectProgress progress(m_aTreffers.empty());
  progress.Show(zui::loadString(kStringColumns), 0);
  const bool titleList = m_pActive && m_pActive == m_List.get();
  if (titleList) columns = OutputColumnsOfLayout(GetColumnLayout());
  auto trip = [](const QString& text) {
    CTripString parsed;
    parsed.Parse(CString(text.toStdU16String()), nullptr);
    return parsed;
  };
  const int n = static_cast<int>(m_aTreffers.size());
  for (int i = 0; i < n && !m_bCancelExport; ++i) {
    const TrefferFields fields = ReadTrefferFields(m_aTreffers[static_cast<std::size_t>(i)]);
    progress.Show(zui::FormatText(zui::loadString(kStringColumnsOf), i + 1, n), static_cast<int>(100.0 / n * i));
    TLOutputRow row;
    if (titleList) {
      std::vector<CTripString> group;
      for (const TLOutputColumn& column : columns) group.push_back(trip(ColumnText(fields, column.name, m_bMultiLine)));
      row.push_back(std::move(group));
    } else {
      for (const std::vector<QString>& texts : HeaderFieldGroups(fields)) {
        std::vector<CTripString> group;
        for (const QString& text : texts) group.push_back(trip(text));
        row.push_back(std::move(group));
      }
    }
    rows.push_back(std::move(row));
  }
  return !rows.empty();
}
