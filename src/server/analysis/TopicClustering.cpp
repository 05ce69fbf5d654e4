/*
 * Cuts titles and leads into words, counts in how many documents each phrase of neighbouring words
 * occurs, and groups phrases with nearly the same documents into clusters. Inside ClusterTopics a
 * document is its index in the input; Runs supplies the words, the phrase map collects ascending
 * index lists, and Overlap and Union rely on that order. Phrases are taken from the highest score
 * down, so the strongest one opens a cluster and gives its label the first keyword. The indexes
 * become message numbers at the very end.
 */
#include "server/analysis/TopicClustering.h"

#include <algorithm>
#include <array>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

namespace zav::server {
namespace {

// Entries are compared byte for byte with the output of Lowered, so a new word must be in lower
// case.
constexpr std::array<std::string_view, 130> kGermanStopWords = {
    "aber", "ab", "alle", "allem", "allen", "aller", "als", "also", "am", "an", "auch", "auf", "aus", "bei",
    "beim", "bereits", "bis", "bisher", "da", "dabei", "damit", "dann", "das", "dass", "dem", "den", "denn",
    "der", "des", "die", "dies", "diese", "diesem", "diesen", "dieser", "doch", "dort", "du", "durch", "ein",
    "eine", "einem", "einen", "einer", "eines", "er", "es", "etwa", "für", "gegen", "hat", "hatte", "haben",
    "hier", "ich", "ihr", "ihre", "ihren", "im", "in", "ins", "ist", "ja", "jedoch", "kann", "kein", "keine",
    "man", "mehr", "mit", "muss", "nach", "nicht", "noch", "nun", "nur", "ob", "oder", "ohne", "sein", "seine",
    "seit", "sich", "sie", "sind", "so", "soll", "sollen", "sowie", "über", "um", "und", "uns", "unter", "vom",
    "von", "vor", "war", "waren", "was", "weil", "weiter", "wenn", "werde", "werden", "wie", "wieder", "will",
    "wir", "wird", "wurde", "wurden", "zu", "zum", "zur", "zwischen", "sagte", "heute", "gestern", "neue",
    "neuen", "neuer", "neues", "laut", "jahr", "jahre", "jahren", "prozent", "sei"};

constexpr std::array<std::string_view, 120> kEnglishStopWords = {
    "a", "about", "after", "again", "against", "all", "also", "an", "and", "any", "are", "as", "at", "be",
    "been", "before", "being", "between", "both", "but", "by", "can", "could", "did", "do", "does", "during",
    "each", "for", "from", "further", "had", "has", "have", "having", "he", "her", "here", "his", "how", "i",
    "if", "in", "into", "is", "it", "its", "just", "more", "most", "new", "no", "nor", "not", "now", "of",
    "off", "on", "once", "only", "or", "other", "our", "out", "over", "own", "said", "same", "says", "she",
    "should", "so", "some", "such", "than", "that", "the", "their", "them", "then", "there", "these", "they",
    "this", "those", "through", "to", "today", "too", "under", "until", "up", "upon", "very", "was", "we",
    "were", "what", "when", "where", "which", "while", "who", "whom", "why", "will", "with", "would", "yet",
    "you", "your", "year", "years", "per", "cent", "percent", "yesterday", "week", "s"};

// A linear search, because the lists are not in strict alphabetical order ("aber" stands before
// "ab"); a binary search would miss words.
template <std::size_t N>
bool Holds(const std::array<std::string_view, N>& words, std::string_view word) {
  return std::find(words.begin(), words.end(), word) != words.end();
}

// ASCII letters and the German capitals with umlaut lowered; other bytes as they are.
std::string Lowered(std::string_view word) {
  std::string out(word);
  for (std::size_t i = 0; i < out.size(); ++i) {
    const auto c = static_cast<unsigned char>(out[i]);
    if (c >= 'A' && c <= 'Z') out[i] = static_cast<char>(c - 'A' + 'a');
    else if (c == 0xC3 && i + 1 < out.size()) {
      const auto next = static_cast<unsigned char>(out[i + 1]);
      // In UTF-8 the capitals from À to Þ are 0xC3 followed by 0x80 to 0x9E, and their small
      // letters lie 0x20 higher: Ü is C3 9C, ü is C3 BC. 0x97 is the multiplication sign and has
      // no small form.
      if (next >= 0x80 && next <= 0x9E && next != 0x97) out[i + 1] = static_cast<char>(next + 0x20);
      ++i;
    }
  }
  return out;
}

// Bytes from 0x80 up count as word bytes, so a letter of several UTF-8 bytes never splits a word.
bool WordByte(unsigned char c) { return c >= 0x80 || (c >= '0' && c <= '9') || ((c | 0x20) >= 'a' && (c | 0x20) <= 'z'); }

struct Token {
  std::string original;
  std::string lowered;
};

// The runs of words a phrase may span: stop words and punctuation end a run.
std::vector<std::vector<Token>> Runs(const std::string& text, const ClusterDocument& document,
                                     const std::string& loweredSource) {
  // There is always a last run to append to. breakRun adds another only after a filled one, so at
  // most the last run is empty, which yields no phrase.
  std::vector<std::vector<Token>> runs(1);
  auto breakRun = [&] {
    if (!runs.back().empty()) runs.emplace_back();
  };
  std::size_t i = 0;
  while (i < text.size()) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (!WordByte(c)) {
      // Blanks and tabs keep a run going; a line break ends it like punctuation does.
      if (c != ' ' && c != '\t') breakRun();
      ++i;
      continue;
    }
    std::size_t end = i;
    // A hyphen inside a word keeps it whole ("Sport-Informations-Dienst").
    while (end < text.size() && (WordByte(static_cast<unsigned char>(text[end])) ||
                                 (text[end] == '-' && end + 1 < text.size() &&
                                  WordByte(static_cast<unsigned char>(text[end + 1])))))
      ++end;
    const std::string_view word(text.data() + i, end - i);
    i = end;
    std::string lowered = Lowered(word);
    const bool digits = std::all_of(lowered.begin(), lowered.end(), [](char ch) { return ch >= '0' && ch <= '9'; });
    // The length is in bytes: "EU" has two and is dropped, "Öl" has three and stays. "2024" is all
    // digits and goes, "G20" stays. A dropped word also ends the run, so no phrase joins the words
    // on either side of it.
    if (lowered.size() < 3 || digits || lowered == loweredSource || IsStopWord(lowered, document.language)) {
      breakRun();
      continue;
    }
    runs.back().push_back(Token{std::string(word), std::move(lowered)});
  }
  return runs;
}

struct Phrase {
  std::string label;
  std::size_t words = 1;
  std::vector<std::uint32_t> documents; // ascending
};

// Walks both lists once in step, which counts correctly only when both are ascending and free of
// duplicates.
std::size_t Overlap(const std::vector<std::uint32_t>& a, const std::vector<std::uint32_t>& b) {
  std::size_t shared = 0;
  auto i = a.begin();
  auto j = b.begin();
  while (i != a.end() && j != b.end()) {
    if (*i < *j) ++i;
    else if (*j < *i) ++j;
    else {
      ++shared;
      ++i;
      ++j;
    }
  }
  return shared;
}

std::vector<std::uint32_t> Union(const std::vector<std::uint32_t>& a, const std::vector<std::uint32_t>& b) {
  std::vector<std::uint32_t> out;
  out.reserve(a.size() + b.size());
  std::set_union(a.begin(), a.end(), b.begin(), b.end(), std::back_inserter(out));
  return out;
}

// The parts point into the phrase map of ClusterTopics and must not outlive it; documents is the
// union of the parts' lists.
struct Building {
  std::vector<const Phrase*> parts;
  std::vector<std::uint32_t> documents;
};

// Whether a phrase of the label already holds the phrase's words.
bool LabelHolds(const Building& cluster, const Phrase& phrase) {
  // A plain substring search in the original spelling: "Wind" is held by "Windkraft". It works one
  // way, so a longer phrase around an existing part is not held.
  for (const Phrase* part : cluster.parts)
    if (part->label.find(phrase.label) != std::string::npos) return true;
  return false;
}

} // namespace

bool IsStopWord(const std::string& lowered, const std::string& language) {
  if (language == "de") return Holds(kGermanStopWords, lowered);
  if (language == "en") return Holds(kEnglishStopWords, lowered);
  return Holds(kGermanStopWords, lowered) || Holds(kEnglishStopWords, lowered);
}

std::vector<TopicCluster> ClusterTopics(const std::vector<ClusterDocument>& documents, const ClusterOptions& options) {
  // Pointers to the values of an unordered_map survive rehashing, and nothing is inserted or
  // erased once the counting is done, so candidates and clusters can point into it.
  std::unordered_map<std::string, Phrase> phrases;
  for (std::uint32_t d = 0; d < documents.size(); ++d) {
    const ClusterDocument& document = documents[d];
    const std::string source = Lowered(document.source);
    for (const std::string* text : {&document.title, &document.lead}) {
      for (const std::vector<Token>& run : Runs(*text, document, source)) {
        for (std::size_t start = 0; start < run.size(); ++start) {
          std::string key;
          std::string label;
          // Takes the phrases of one word up to maxPhraseWords from every start: a run of four
          // words with a limit of three gives 3 + 3 + 2 + 1 = 9.
          for (std::size_t n = 0; n < options.maxPhraseWords && start + n < run.size(); ++n) {
            if (n) {
              key += ' ';
              label += ' ';
            }
            key += run[start + n].lowered;
            label += run[start + n].original;
            // The key is lower-cased, so spellings that differ in case count together; the label
            // keeps the first spelling met. An empty document list marks a new entry.
            Phrase& phrase = phrases[key];
            if (phrase.documents.empty()) {
              phrase.label = label;
              phrase.words = n + 1;
            }
            // Each message counts once, however often it names the phrase.
            if (phrase.documents.empty() || phrase.documents.back() != d) phrase.documents.push_back(d);
          }
        }
      }
    }
  }

  const std::size_t total = documents.size();
  // The support grows with the result: 799 documents still need 3, 10000 need 50. With 4 documents
  // the upper bound is 2.4, cut to 2, which is below the support of 3, so there are no clusters.
  const std::size_t support = std::max(options.minSupport, total / 200);
  const auto most = static_cast<std::size_t>(options.maxShare * static_cast<double>(total));
  std::vector<const Phrase*> candidates;
  for (const auto& [key, phrase] : phrases)
    if (phrase.documents.size() >= support && phrase.documents.size() <= most) candidates.push_back(&phrase);
  // A further word adds half the count: 10 messages score 10 for one word, 15 for two, 20 for
  // three. Longer phrases thus tend to come before their own words, which LabelHolds then keeps
  // out of the label.
  auto score = [](const Phrase* p) { return static_cast<double>(p->documents.size()) * (1.0 + 0.5 * static_cast<double>(p->words - 1)); };
  std::sort(candidates.begin(), candidates.end(), [&](const Phrase* a, const Phrase* b) {
    const double sa = score(a), sb = score(b);
    // The label breaks ties, so the result does not depend on the map's iteration order.
    return sa != sb ? sa > sb : a->label < b->label;
  });
  // The best few hundred phrases are enough for any number of clusters shown.
  if (candidates.size() > options.maxClusters * 10) candidates.resize(options.maxClusters * 10);

  std::vector<Building> clusters;
  for (const Phrase* phrase : candidates) {
    Building* same = nullptr;
    for (Building& cluster : clusters) {
      // Nearly the same messages both ways: a small phrase inside a large
      // topic is a topic of its own, not a word of the large one's label.
      const std::size_t larger = std::max(cluster.documents.size(), phrase->documents.size());
      // A phrase in 9 messages, all among a cluster's 10, joins it (9 >= 8); one in 20 of a
      // cluster's 100 does not (20 < 80). The first cluster that fits wins.
      if (static_cast<double>(Overlap(cluster.documents, phrase->documents)) >=
          options.sameTopic * static_cast<double>(larger)) {
        same = &cluster;
        break;
      }
    }
    if (same) {
      // A matching phrase that adds no new words, or finds three parts already, is dropped with
      // its messages; it never opens a cluster of its own.
      if (!LabelHolds(*same, *phrase) && same->parts.size() < 3) {
        same->parts.push_back(phrase);
        same->documents = Union(same->documents, phrase->documents);
      }
      continue;
    }
    // At the limit the loop goes on, since later phrases can still join existing clusters.
    if (clusters.size() < options.maxClusters) clusters.push_back(Building{{phrase}, phrase->documents});
  }

  std::vector<TopicCluster> out;
  out.reserve(clusters.size());
  for (const Building& cluster : clusters) {
    TopicCluster topic;
    // The views split a label at " / " into its keywords, one per phrase.
    for (const Phrase* part : cluster.parts) topic.label += (topic.label.empty() ? "" : " / ") + part->label;
    // Intersects the parts' lists to find the messages that hold the whole label. Lists of 10 and
    // 9 that share 9 have a union of 10, which makes a cohesion of 900; a single part gives 1000.
    std::vector<std::uint32_t> all = cluster.parts.front()->documents;
    for (std::size_t p = 1; p < cluster.parts.size(); ++p) {
      std::vector<std::uint32_t> both;
      std::set_intersection(all.begin(), all.end(), cluster.parts[p]->documents.begin(),
                            cluster.parts[p]->documents.end(), std::back_inserter(both));
      all = std::move(both);
    }
    topic.cohesion = static_cast<std::uint16_t>(1000 * all.size() / std::max<std::size_t>(cluster.documents.size(), 1));
    for (std::uint32_t d : cluster.documents) topic.members.push_back(documents[d].number);
    out.push_back(std::move(topic));
  }
  // Sorted anew because the clusters were opened by score, which weighs words, and have grown by
  // unions since.
  std::stable_sort(out.begin(), out.end(), [](const TopicCluster& a, const TopicCluster& b) {
    return a.members.size() != b.members.size() ? a.members.size() > b.members.size() : a.label < b.label;
  });
  return out;
}

} // namespace zav::server
