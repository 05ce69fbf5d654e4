// A batch job file as users keep and exchange them: its bytes (Latin-1, or
// UTF-8 after a byte-order mark) read line by line and every job line checked
// against a catalogue of two sources per kind (byte 0 odd: names only), then
// the result file written. Every line ends as a job or an error line.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include <unistd.h>

#include "Batch/BatchFile.h"
#include "Batch/BatchFileText.h"
#include "uikit/Strings.h"

using namespace zav::batch;

// The reasons a file cannot be read come from the program's string tables,
// which this target does not link: the reader's decisions, not its texts,
// are what is fuzzed here.
namespace zui {
QString loadString(UINT id) { return QStringLiteral("%1 %2").arg(id); }
} // namespace zui

namespace {

class Catalog final : public IBatchCatalog {
 public:
  Catalog() {
    BatchSource dpa{QStringLiteral("DPA"), QStringLiteral("dpa"), {}, {}, {}, {}};
    dpa.ressorts = {{QStringLiteral("POL"), QStringLiteral("Politik")}, {QStringLiteral("WIR"), QStringLiteral("Wirtschaft")}};
    dpa.metaRessorts = {{QStringLiteral("INL"), QStringLiteral("Inland")}};
    dpa.serviceRessorts = {{QStringLiteral("VM"), QStringLiteral("Vermischtes")}};
    dpa.mutations = {{QStringLiteral("NORD"), QStringLiteral("Nord")}};
    BatchSource afp{QStringLiteral("AFP"), QStringLiteral("afp"), {}, {}, {}, {}};
    afp.ressorts = {{QStringLiteral("SPO"), QStringLiteral("Sport")}};
    m_sources = {dpa, afp};
  }
  const std::vector<BatchSource>* Sources(int kind) override { return kind == kKindTermin ? nullptr : &m_sources; }
  bool AcceptsTime(const BatchTime& time) override { return !time.absolute || (time.year >= 1970 && time.year < 3000); }

 private:
  std::vector<BatchSource> m_sources;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const QString results = QStringLiteral("/tmp/zav-fuzz-batch-%1.txt").arg(::getpid());
  if (size < 1) return 0;
  const QByteArray bytes(reinterpret_cast<const char*>(data + 1), static_cast<qsizetype>(size - 1));
  Catalog catalog;
  CBatchFile file;
  const QStringList lines = SplitBatchLines(DecodeBatchText(bytes));
  int number = 0;
  for (const QString& line : lines) file.ParseLine(++number, line, &catalog, data[0] % 2 != 0);
  if (file.Jobs().size() + static_cast<std::size_t>(file.Errors().size()) > static_cast<std::size_t>(lines.size()))
    __builtin_trap();
  // The run indexes the session's lists with what a job chose.
  const std::vector<BatchSource>& sources = *catalog.Sources(kKindAgentur);
  auto inRange = [&](const std::vector<BatchEntryRef>& refs, std::vector<BatchEntry> BatchSource::*list) {
    for (const BatchEntryRef& ref : refs)
      if (ref.source < 0 || ref.source >= static_cast<int>(sources.size()) || ref.index < 0 ||
          ref.index >= static_cast<int>((sources[ref.source].*list).size()))
        __builtin_trap();
  };
  for (const BatchJob& job : file.Jobs()) {
    for (const int source : job.sources)
      if (source < 0 || source >= static_cast<int>(sources.size())) __builtin_trap();
    inRange(job.ressorts, &BatchSource::ressorts);
    inRange(job.metaRessorts, &BatchSource::metaRessorts);
    inRange(job.serviceRessorts, &BatchSource::serviceRessorts);
    inRange(job.mutations, &BatchSource::mutations);
  }
  QString text;
  file.WriteResults(results, text);
  ::unlink(results.toLocal8Bit().constData());
  return 0;
}
