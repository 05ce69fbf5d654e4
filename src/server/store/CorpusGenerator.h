#pragma once
// A deterministic corpus of news-like messages in German and English, spread
// over several sources, sections and days: the same options always give the
// same messages, so tests know what to expect. Numbers rise with time.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "server/store/NewsDocument.h"

namespace zav::server {

struct CorpusOptions {
  std::uint64_t seed = 20260101;
  std::int64_t count = 1000;
  std::int64_t firstTimestamp = 1767225600; // 2026-01-01 00:00:00 UTC
  std::int64_t days = 30;                   // the messages spread evenly over these days
  int pictureEvery = 10;                    // every n-th message carries a picture (0: none)
};

// The options of a demo corpus made at `madeAt` (seconds since 1970): its
// newest message ten minutes before then, the others spread back over its
// days, so that a new store begins with today's news. The same options and
// moment always give the same corpus.
CorpusOptions DatedBefore(std::int64_t madeAt, CorpusOptions options = {});

// The sources of the corpus: code, display name, language.
struct CorpusSource {
  const char* code;
  const char* name;
  const char* language;
};
const std::vector<CorpusSource>& CorpusSources();
// Section codes with their German names.
struct CorpusSection {
  const char* code;
  const char* name;
};
const std::vector<CorpusSection>& CorpusSections();

// Message `index` (0-based) of the corpus, alone.
NewsDocument GenerateMessage(const CorpusOptions& options, std::int64_t index);
// All messages, handed over in batches of `batch` (for stores of millions).
void GenerateCorpus(const CorpusOptions& options, std::int64_t batch,
                    const std::function<void(std::vector<NewsDocument>&)>& sink);

// The messages of an external provider in a generated store: `count` of the
// corpus's messages, spread over it, under the provider's source code. They
// come after the corpus in time (a second apart from its last message), so
// numbers keep rising with time.
std::vector<NewsDocument> GenerateProviderMessages(const CorpusOptions& options, const std::string& code,
                                                   std::int64_t count);

// A small valid PNG picture (a coloured square), the corpus's pictures.
std::vector<std::uint8_t> SamplePicturePng();

} // namespace zav::server
