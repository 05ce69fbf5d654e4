/*
 * Reads the clusters of a search into plain data, turns them into rows and builds the rows' bar
 * charts on a common time axis. ReadClusterListSource does the reading, and may throw, before any
 * row changes; Fill copies its result and leaves the charts empty, so BuildRowCharts must follow.
 * BuildRowCharts works from the slices kept in rowSlices and can run again for a new column width.
 * Serialize writes the rows and the finished charts but not those slices, so a loaded state shows
 * its charts as stored.
 */
#include "Visualisation/ClusterListState.h"

#include "Visualisation/ComCheck.h"

#include <algorithm>
#include <cstdint>

namespace {

QString ClusterDescription(IZavSuche* cluster) {
  CComBSTR text;
  zvis::Check(cluster->get_m_Description(&text));
  return QString::fromStdU16String(std::u16string(text.view()));
}

} // namespace

ClusterListSource ReadClusterListSource(IZavSuche* search) {
  ClusterListSource source;
  if (!search) return source;
  ClusterStateType state = NotClustered;
  zvis::Check(search->get_m_ClusterState(&state));
  if (state != ClusteringAvail) return source;
  LONG n = 0;
  zvis::Check(search->get_m_NrOfClusters(&n));
  for (LONG i = 0; i < n; ++i) {
    CComPtr<IZavSuche> cluster;
    zvis::Check(search->get_m_Cluster(i, &cluster));
    // A cluster that reads as null ends the whole read; skipping it would shift the later rows
    // against the search's cluster numbers.
    if (!cluster) throw _com_error(E_POINTER);
    ClusterListSource::Cluster c;
    c.description = ClusterDescription(cluster.get());
    LONG hits = 0;
    zvis::Check(cluster->get_m_NrOfTreffer(&hits));
    c.hits = static_cast<int>(hits);
    zvis::Check(cluster->get_m_Cohesion(&c.cohesion));
    ULONG slices = 0;
    zvis::Check(cluster->get_m_NrOfTimeSlices(&slices));
    for (ULONG s = 0; s < slices; ++s) {
      CComPtr<IZavTimeSlice> slice;
      zvis::Check(cluster->get_m_TimeSlice(s, &slice));
      if (!slice) throw _com_error(E_POINTER);
      c.slices.push_back(ReadTimeSlice(slice));
    }
    source.clusters.push_back(std::move(c));
  }
  return source;
}

void CClusterListState::Fill(const ClusterListSource& source) {
  ClearData();
  for (const ClusterListSource::Cluster& c : source.clusters) {
    descriptions.push_back(c.description);
    counts.push_back(c.hits);
    cohesions.push_back(c.cohesion);
    rowSlices.push_back(c.slices);
  }
}

void CClusterListState::ClearData() {
  descriptions.clear();
  counts.clear();
  cohesions.clear();
  charts.clear();
  sliceWeights.clear();
  rowSlices.clear();
}

bool CClusterListState::RowsConsistent() const {
  // The charts are not compared: they may still be missing while the texts are complete.
  return descriptions.size() == counts.size() && counts.size() == cohesions.size();
}

int CClusterListState::MaxCount() const {
  int most = 0;
  for (int c : counts) most = std::max(most, c);
  return most;
}

int CClusterListState::ChartInterval() const { return charts.empty() ? -1 : charts.front().GetInterval(); }

void CClusterListState::BuildRowCharts(int rowHeight, CTripStringFormatter* formatter) {
  if (rowHeight <= 0 || rowSlices.empty()) return;
  // The axis: slice i as wide as the longest duration any cluster has at i,
  // counted only in the interval of the first slice seen.
  sliceWeights.clear();
  int interval = -1;
  std::size_t maxSlices = 0;
  for (const TimeSliceList& slices : rowSlices) {
    maxSlices = std::max(maxSlices, slices.size());
    for (std::size_t i = 0; i < slices.size(); ++i) {
      // An empty position adds no width but keeps its index, so later slices still line up across
      // the rows.
      if (!slices[i]) continue;
      if (interval == -1) interval = slices[i]->interval;
      if (slices[i]->interval != interval) continue;
      const int minutes = std::max(0, GetSliceMinutes(*slices[i]));
      if (i >= sliceWeights.size()) sliceWeights.resize(i + 1, 0);
      // With 600 minutes in one row and 480 in another at the same position, the axis gives that
      // position 600 in both.
      sliceWeights[i] = std::max(sliceWeights[i], minutes);
    }
  }
  // PaintCell draws the chart from 1 pixel inside the cell's left edge to 5 before its right one,
  // which makes these 6; change them together.
  const int width = std::max(0, columns.Column(zvis::kColumnTime).width - 6);
  charts.clear();
  for (const TimeSliceList& slices : rowSlices) {
    TimeSliceList padded = slices;
    padded.resize(maxSlices); // missing positions keep their room, without a bar
    CTimeSliceBarChart chart;
    chart.SetWeights(&sliceWeights);
    chart.Build(padded, formatter, {width, rowHeight}, {0, 1}, false);
    chart.SetWeights(nullptr); // the axis belongs to the state, which may be copied
    charts.push_back(std::move(chart));
  }
}

void CClusterListState::Serialize(CArchive& ar) {
  // Loading reads the fields in exactly this order and with these widths, so a change here needs
  // the same change below.
  if (ar.IsStoring()) {
    ar << static_cast<BYTE>(columnsReady ? 1 : 0);
    for (int v : {listRect.left, listRect.top, listRect.right, listRect.bottom}) ar << static_cast<std::int32_t>(v);
    // A focus row of -1 is stored as an unsigned value and comes back as -1 through the cast on
    // loading.
    ar << static_cast<DWORD>(focusRow);
    ar << static_cast<DWORD>(selection.size());
    for (int row : selection) ar << static_cast<DWORD>(row);
    ar << static_cast<DWORD>(descriptions.size());
    for (const QString& d : descriptions) ar << CString(d.toStdU16String());
    ar << static_cast<DWORD>(counts.size());
    for (int c : counts) ar << static_cast<DWORD>(c);
    ar << static_cast<DWORD>(cohesions.size());
    for (USHORT c : cohesions) ar << static_cast<std::uint16_t>(c);
    ar << static_cast<DWORD>(charts.size());
    for (CTimeSliceBarChart& chart : charts) chart.Serialize(ar);
    ar << static_cast<DWORD>(sliceWeights.size());
    for (int w : sliceWeights) ar << static_cast<DWORD>(w);
    return;
  }
  // Starting from a copy keeps the columns, which are not in the archive. The slices are dropped,
  // since they belong to the old rows and would later rebuild the wrong charts.
  CClusterListState loaded = *this;
  loaded.rowSlices.clear();
  BYTE ready = 0;
  ar >> ready;
  loaded.columnsReady = ready != 0;
  std::int32_t r[4] = {};
  for (auto& v : r) ar >> v;
  loaded.listRect = {r[0], r[1], r[2], r[3]};
  DWORD focus = 0, n = 0;
  ar >> focus;
  loaded.focusRow = static_cast<int>(focus);
  auto readInts = [&ar](std::vector<int>& out) {
    DWORD count = 0;
    ar >> count;
    out.clear();
    for (DWORD i = 0; i < count; ++i) {
      DWORD v = 0;
      ar >> v;
      // Values are appended one by one and no room is reserved from count, so a wrong count meets
      // the archive's end instead of asking for a huge block.
      out.push_back(static_cast<int>(v));
    }
  };
  readInts(loaded.selection);
  ar >> n;
  loaded.descriptions.clear();
  for (DWORD i = 0; i < n; ++i) {
    CString d;
    ar >> d;
    loaded.descriptions.push_back(QString::fromStdU16String(d.str()));
  }
  readInts(loaded.counts);
  ar >> n;
  loaded.cohesions.clear();
  for (DWORD i = 0; i < n; ++i) {
    std::uint16_t c = 0;
    ar >> c;
    loaded.cohesions.push_back(c);
  }
  ar >> n;
  loaded.charts.clear();
  for (DWORD i = 0; i < n; ++i) {
    CTimeSliceBarChart chart;
    chart.Serialize(ar);
    loaded.charts.push_back(std::move(chart));
  }
  readInts(loaded.sliceWeights);
  // Rows whose parts disagree, or a selection outside them, are no list's.
  if (!loaded.RowsConsistent() || (!loaded.charts.empty() && loaded.charts.size() != loaded.descriptions.size()))
    throw CArchiveException(CArchiveException::badSchema);
  const int rows = static_cast<int>(loaded.descriptions.size());
  for (int row : loaded.selection)
    if (row < 0 || row >= rows) throw CArchiveException(CArchiveException::badSchema);
  // Unlike the selection, a focus outside the rows is not an error; it becomes no focus.
  if (loaded.focusRow < -1 || loaded.focusRow >= rows) loaded.focusRow = -1;
  *this = std::move(loaded);
}
