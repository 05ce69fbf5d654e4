#pragma once
// CNewsStore: the server's messages in one SQLite file, searchable through an
// FTS5 index (title, text, source and section columns; prefix index for
// wildcard words). Thread-safe: each call borrows a connection of its own,
// whose statements are prepared once and kept.
//
// Message numbers normally rise with time (the generator and most imports
// write them so); while that holds the store answers newest-first searches and
// time ranges from the full-text index alone, by number. A message that breaks
// the order (an older one imported later) is kept on a list of late messages
// that newest-first searches merge in by time. Beyond kMaxLate of them the
// store switches to sorting by time stamp for good; while their numbers are
// scattered over more than kMaxLateRuns runs, searches sort by time stamp too.
//
// One process at a time: a second store on the same file is refused.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "server/store/NewsDocument.h"
#include "server/store/SqliteHandle.h"

namespace zav::server {

struct TimePeriod {
  std::int64_t oldest = 0;
  std::int64_t newest = 0;
};

struct StoreQuery {
  std::string match;               // FTS5 expression; empty: every message
  std::optional<std::int64_t> from; // time stamps, both inclusive
  std::optional<std::int64_t> to;
  bool byRelevance = false;        // else newest first
  std::int64_t limit = -1;         // most numbers to return; -1 = all
  // The whole match is this one word or phrase, without field or wildcard: when
  // the index makes a single term of it, the index's term counts give its hits.
  std::string plainWord;
  // The message numbers the search keeps to: above (exclusive) and up to
  // (inclusive) these. A running search keeps to the numbers there were when
  // it ran, so that messages added later do not move its hits.
  std::optional<std::int64_t> numberAbove;
  std::optional<std::int64_t> numberUpTo;
  // In order of the numbers, oldest first (the hits that came after a search ran).
  bool byNumber = false;
  // The search's end was "now": messages added later fall within its time.
  bool openEnd = false;
};

// A hit of a search the store can seek to: its place in the result order,
// its number and time stamp. A page after it is read from there in the index
// instead of counting off every hit before it (where the search's order allows).
struct StoreCursor {
  std::int64_t position = 0;
  std::int64_t number = 0;
  std::int64_t timestamp = 0;
};

// What a search keeps: how many hits it has, their period and the first block
// of numbers; later numbers are read again when asked for (Numbers).
struct SearchSummary {
  std::int64_t count = 0;            // hits, at most the cap asked for
  TimePeriod period;                 // oldest and newest of those hits
  std::vector<std::int64_t> first;   // the first block, in result order
};

// The processor time after which the store's statements stop with StoreTimeout
// (of the thread that made it, which runs them); none: no limit.
using StoreDeadline = std::optional<CWorkDeadline>;

// A message with the earlier versions of its story (same title and source).
struct NewsStory {
  NewsDocument lead;
  std::vector<NewsDocument> variants; // newest first, without previews and text
};

// A message's header as the store reads it for a hit list: views of the
// store's row, valid only during the call they are handed to.
struct StoredHeader {
  std::int64_t number = 0;
  std::int64_t timestamp = 0;
  std::string_view source;
  std::string_view section;
  std::string_view language;
  std::string_view title;
  std::string_view preview;     // empty unless asked for
  std::string_view preview2;    // empty unless asked for
  std::string_view attributes;  // the hit's fields, one a line
  char kind = 'A';              // the record kind
  std::string_view variant;     // the edition (empty: the story's order names it)
  bool hasPictures = false;
};

// Each line of a message's stored attributes (an empty text has none).
template <typename F>
void ForEachLine(std::string_view text, F&& f) {
  std::size_t start = 0;
  while (start < text.size()) {
    const std::size_t end = text.find('\n', start);
    f(text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
    if (end == std::string_view::npos) break;
    start = end + 1;
  }
}

// What a story reading hands on, in order: each story's lead, its pictures'
// descriptions, then each other version with its pictures' descriptions. A
// version has its lead's title and source, byte for byte.
class CStoryReader {
 public:
  virtual ~CStoryReader() = default;
  virtual void Lead(const StoredHeader& lead) = 0;
  virtual void Variant(const StoredHeader& variant) = 0;
  // A picture of the message handed on last (no bytes).
  virtual void Picture(std::string_view mimeType, std::string_view caption) = 0;
  // The same with the picture's stored length in bytes, and the stored
  // address of an attachment kept elsewhere (a video, a remote picture).
  virtual void PictureSized(std::string_view mimeType, std::string_view caption, std::int64_t, std::string_view) {
    Picture(mimeType, caption);
  }
};

// The columns a story reading reads beside a message's header.
struct StoryColumns {
  bool preview = true;  // of the leads
  bool preview2 = true; // of the leads
};

// Messages with a picture like one picture of a message, within a period and
// sources (empty: all; compared without regard to case).
struct PictureQuery {
  std::int64_t number = 0;
  std::int64_t seq = 0;
  std::optional<std::int64_t> from; // time stamps, both inclusive
  std::optional<std::int64_t> to;
  std::vector<std::string> sources;
  std::size_t limit = 1000;
  // What a search may spend computing fingerprints the store lacks (at least one).
  std::chrono::milliseconds fillBudget{2000};
};

struct PictureMatches {
  bool known = false;               // the message has that picture
  std::vector<std::int64_t> numbers; // the closest first, then the newest; at most the limit
  TimePeriod period;                // of those numbers
};

struct SourceStatistic {
  std::string source;
  std::int64_t count = 0;
  TimePeriod period;
};

class CNewsStore {
 public:
  static constexpr std::size_t kMaxLate = 1000;
  static constexpr std::size_t kMaxLateRuns = 16;
  using Batches = std::function<void(std::vector<NewsDocument>&)>;

  // Opens (and with create, makes) the store file. Throws StoreError, also
  // when another process has the store open.
  explicit CNewsStore(std::string path, bool create = true);
  ~CNewsStore();

  // Adds the documents in one transaction; a number of 0 gets the next free
  // one and is written back. Throws StoreError (also for a number in use).
  void Insert(std::vector<NewsDocument>& documents);
  // The turns at writing the store's file: every connection of the store
  // takes them, and so may the other stores that keep their tables in it.
  const std::shared_ptr<CWriteGate>& WriteGate() const { return m_writeGate; }
  // One transaction for all batches `produce` hands to its argument: all of
  // them are added, or none when it throws.
  void InsertAll(const std::function<void(const Batches&)>& produce);
  // Throws StoreError naming the first damage SQLite finds in the file.
  void CheckIntegrity();

  // Fills an empty store with the documents the producer hands to its sink,
  // the way a large store is written best: the rows first in one transaction,
  // then the secondary and full-text indexes in one pass each. Throws StoreError
  // (also when the store is not empty).
  using DocumentSink = Batches;
  void Load(const std::function<void(const DocumentSink&)>& produce);

  std::int64_t Count();
  // Message numbers in result order, up to the query's limit. Throws StoreError,
  // also for an FTS5 expression the index refuses.
  std::vector<std::int64_t> Search(const StoreQuery& query);
  // The count (at most `cap`), period and first `block` numbers of a search.
  SearchSummary Summarize(const StoreQuery& query, std::int64_t block, std::int64_t cap, StoreDeadline deadline = {});
  // Numbers [offset, offset + count) of a search in result order; a cursor
  // before offset lets the store begin the page there.
  std::vector<std::int64_t> Numbers(const StoreQuery& query, std::int64_t offset, std::int64_t count,
                                    StoreDeadline deadline = {}, const StoreCursor* after = nullptr);
  // How many messages the search finds (no cap).
  std::int64_t CountHits(const StoreQuery& query, StoreDeadline deadline = {});
  // The highest message number in the store (0 when it is empty).
  std::int64_t MaxNumber();
  // A message's time stamp (nullopt when there is no such message).
  std::optional<std::int64_t> TimestampOf(std::int64_t number);
  // The hits of a search counted by a column of the messages ("source" or
  // "section"), by descending count. Throws StoreError for another column.
  std::vector<std::pair<std::string, std::int64_t>> CountBy(const StoreQuery& query, const std::string& column,
                                                            StoreDeadline deadline = {});
  // The hits of a search counted into time buckets: counts[i] those from
  // starts[i] (ascending time stamps) up to the next begin, the last one open;
  // hits before the first begin are left out.
  std::vector<std::int64_t> CountByTime(const StoreQuery& query, const std::vector<std::int64_t>& starts,
                                        StoreDeadline deadline = {});
  // The hits of a search per source, read from a table of every message's
  // source the store keeps in memory (made at the first count, extended by
  // the messages added since): no message is read, only the search's numbers.
  std::vector<std::pair<std::string, std::int64_t>> CountBySource(const StoreQuery& query,
                                                                  StoreDeadline deadline = {});
  // Oldest and newest time stamp among the numbers (zeros when empty).
  TimePeriod Period(const std::vector<std::int64_t>& numbers);
  // Header fields, text and picture descriptions (no picture bytes unless asked).
  std::optional<NewsDocument> Get(std::int64_t number, bool withPictureBytes = false);
  std::vector<NewsDocument> GetMany(const std::vector<std::int64_t>& numbers);
  // The message headers (no text, no picture bytes) with at most
  // `variantLimit` other versions of each story (other messages of the same
  // title and source), in one pass.
  std::vector<NewsStory> GetStories(const std::vector<std::int64_t>& numbers, int variantLimit,
                                    StoreDeadline deadline = {});
  // The same, handed to the reader straight from the rows (no copies): the
  // numbers that are no message are left out.
  void ReadStories(const std::vector<std::int64_t>& numbers, int variantLimit, StoryColumns columns,
                   CStoryReader& reader, StoreDeadline deadline = {});
  // The index's terms that begin with the word (as the index splits it), in
  // term order, each with the number of messages that hold it; at most `limit`.
  std::vector<std::pair<std::string, std::int64_t>> TermsWithPrefix(const std::string& word, std::size_t limit);
  // The same, held by the most messages first (equal counts in term order),
  // with the prefix as the index holds it (case and accents folded; empty
  // when the word has no terms of its own).
  struct TermCompletions {
    std::string prefix;
    std::vector<std::pair<std::string, std::int64_t>> terms;
  };
  TermCompletions FrequentTermsWithPrefix(const std::string& word, std::size_t limit);
  // For a word the index holds no message of: the index term nearest to it
  // (one edit for words of up to five characters, else two; of the nearest,
  // the one held by the most messages), beginning with the same character.
  // Nothing for a word the index has, splits or cannot match.
  std::optional<std::string> NearestTerm(const std::string& word);
  std::vector<SourceStatistic> SourceStatistics();
  // The index's terms held by the most messages (at least `minLength` bytes
  // long), with their message counts, most frequent first.
  std::vector<std::pair<std::string, std::int64_t>> FrequentTerms(std::size_t limit, std::size_t minLength);
  // Distinct source and section codes, sorted (kept until the next insert).
  std::vector<std::string> Sources();
  std::vector<std::string> Sections();
  // Fingerprints are compared, pictures never decoded here, but for those a
  // store written before fingerprints lacks (each call computes a share).
  PictureMatches SimilarPictures(const PictureQuery& query);
  bool NumbersFollowTime();

  // The options users keep on the server, by section and key. An empty key
  // reads the whole section. A write is refused whole when it would give one
  // user more than kMaxUserOptions values, or raise the bytes (sections, keys
  // and values) of one user above its budget or of all users above the
  // store's; a write that shrinks what is held always goes through.
  static constexpr std::size_t kMaxUserOptions = 10000;
  struct OptionBudgets {
    std::int64_t perUser = 4 << 20;
    std::int64_t total = 256 << 20;
  };
  enum class OptionWrite { Stored, TooMany, UserFull, StoreFull };
  void SetOptionBudgets(OptionBudgets budgets) { m_optionBudgets = budgets; } // before the store serves
  std::vector<std::pair<std::string, std::string>> UserOptions(const std::string& user, const std::string& section,
                                                               const std::string& key = {});
  OptionWrite SetUserOptions(const std::string& user, const std::string& section,
                             const std::vector<std::pair<std::string, std::string>>& options);
  // The bytes the user's options take (as the budget counts them).
  std::int64_t UserOptionBytes(const std::string& user);
  void DeleteUserOption(const std::string& user, const std::string& section, const std::string& key);

 private:
  class Lease;
  class Reader;
  class SearchSql;
  struct Late {
    std::map<std::int64_t, std::int64_t> times; // number -> time stamp
    std::vector<std::pair<std::int64_t, std::int64_t>> runs; // first and last of neighbouring numbers
  };
  void LoadLate(CSqliteConnection& db);
  std::shared_ptr<const Late> LateMessages();
  // Whether a search takes the road by number with the late messages merged in.
  bool MergesLate(CSqliteConnection& db, const StoreQuery& query, const Late& late);
  // That road: the numbers in result order, up to `limit` (-1: all).
  std::vector<std::int64_t> SearchMergingLate(CSqliteConnection& db, const StoreQuery& query, const Late& late,
                                              std::int64_t limit);
  void MergeLate(CSqliteConnection& db, const StoreQuery& query, const Late& late, std::vector<std::int64_t>& numbers);
  std::unique_ptr<CSqliteConnection> Acquire();
  void Release(std::unique_ptr<CSqliteConnection> db);
  std::vector<std::string> Distinct(const char* sql);
  void ForgetLists(); // the kept source and section lists, after an insert
  struct SourceIndex;
  std::shared_ptr<const SourceIndex> Sources(CSqliteConnection& db);
  struct PictureIndex;
  std::shared_ptr<const PictureIndex> Pictures(std::chrono::milliseconds fillBudget);
  void ForgetPictures();
  // The numbers of the messages with pictures (and perhaps a few of writes
  // that were rolled back): a hit list probes only those for pictures.
  struct PicturedSet;
  void LoadPictured(CSqliteConnection& db);
  void NotePictured(const std::vector<std::int64_t>& numbers);
  std::shared_ptr<const PicturedSet> Pictured();

  // An flock on the store file for the store's lifetime. Declared first, so it
  // is closed after every connection: closing a file drops the process's
  // SQLite locks on it.
  struct ProcessLock {
    int fd = -1;
    ~ProcessLock();
  } m_lock;
  std::string m_path;
  const std::shared_ptr<CWriteGate> m_writeGate = std::make_shared<CWriteGate>();
  std::mutex m_mutex;
  std::vector<std::unique_ptr<CSqliteConnection>> m_idle;
  std::mutex m_cacheMutex; // guards the lists below; empty = not read yet
  std::vector<std::string> m_sources;
  std::vector<std::string> m_sections;
  std::vector<SourceStatistic> m_statistics;
  std::mutex m_lateMutex;
  std::shared_ptr<const Late> m_late; // empty while the store sorts by time stamp
  std::mutex m_sourceIndexMutex;
  std::shared_ptr<const SourceIndex> m_sourceIndex; // empty: read at the next count by source
  std::mutex m_pictureMutex;
  std::shared_ptr<const PictureIndex> m_pictures; // empty: read (and filled) at the next use
  std::mutex m_picturedMutex;
  std::shared_ptr<const PicturedSet> m_pictured;
  OptionBudgets m_optionBudgets; // set before the store serves
};

} // namespace zav::server
