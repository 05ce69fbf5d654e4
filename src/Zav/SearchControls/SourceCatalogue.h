#pragma once
// The topic tree of a session as the source selection reads it: every
// distinct source once (its record shared by every topic that lists it) and
// the topics with their sub-topics. Reading 5,000 sources costs tens of
// thousands of middleware calls, so a catalogue is read once per login and
// every tab's selection builds its bundles from the same one.
#include "SearchControls/SourceItems.h"

#include <QString>

#include <map>
#include <memory>
#include <utility>
#include <vector>

using QuelleRef = std::shared_ptr<const QuelleRecord>;

// The identity of a source: its middleware object, or the record itself for
// a record made without one.
inline const void* QuelleKey(const QuelleRef& record) {
  return record->source ? static_cast<const void*>(record->source.get()) : static_cast<const void*>(record.get());
}

struct SourceTopic {
  QString name;
  bool editable = false;
  const void* key = nullptr; // the topic object, to find its bundle again
  std::vector<SourceTopic> topics;
  std::vector<QuelleRef> sources;
};

// Reads topic trees; each distinct source object is read once.
class CSourceReader {
 public:
  // A failed middleware call raises the COM error. A null topic gives an
  // empty one.
  SourceTopic ReadTopic(IZavThema* topic);
  QuelleRef Quelle(IZavQuelle* source);

 private:
  std::map<const IZavQuelle*, QuelleRef> m_known;
  std::vector<CComPtr<IZavThema>> m_topics; // keeps the keys of the topics alive
};

// The topic tree of one login with the reader that knows its sources.
struct SourceTreeState {
  CComPtr<IZavThema> root;
  CSourceReader reader;
  std::shared_ptr<const SourceTopic> tree;
};

// Hands every tab of a login the same tree. The tree lives while a tab holds
// it, so nothing of a login outlasts its last tab; a new login hands out a
// new root, which is read afresh.
class CSourceTreeCache {
 public:
  std::shared_ptr<SourceTreeState> Tree(IZavThema* root);
  // Favourites change on the server and are read each time, with the
  // sources the tree already knows taken from it.
  static SourceTopic Favourites(SourceTreeState& state, IZavThema* favourites);
  int Reads() const { return m_reads; }

 private:
  // One tree per root (the agency, the all-sources and the event-date trees
  // of a login), each kept while a tab holds it; a key is valid while its
  // state lives (the state holds the root).
  std::vector<std::pair<const void*, std::weak_ptr<SourceTreeState>>> m_states;
  int m_reads = 0;
};
