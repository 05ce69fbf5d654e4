/*
 * Turns middleware topics into plain SourceTopic trees and shares them. Tree gives callers with
 * the same root one state for as long as somebody holds it; the reader inside that state recurses
 * through the sub-topics and hands out one record per source object, also for favourites read
 * later.
 */
#include "SearchControls/SourceCatalogue.h"

namespace {
using zav::com::Check;
} // namespace

QuelleRef CSourceReader::Quelle(IZavQuelle* source) {
  auto it = m_known.find(source);
  if (it != m_known.end()) return it->second;
  QuelleRef record = std::make_shared<const QuelleRecord>(ReadQuelleRecord(source));
  // The raw pointer can serve as the key because the record holds a reference to its source, so
  // the address cannot be reused while the entry exists.
  m_known.emplace(source, record);
  return record;
}

SourceTopic CSourceReader::ReadTopic(IZavThema* topic) {
  SourceTopic out;
  if (!topic) return out;
  m_topics.emplace_back(topic);
  out.key = topic;
  CComBSTR name;
  Check(topic->get_m_Name(&name));
  out.name = SourceText(name);
  LONG editable = 0;
  Check(topic->get_m_Editable(&editable));
  out.editable = editable != 0;
  LONG topics = 0;
  Check(topic->get_m_NrOfThemen(&topics));
  for (LONG i = 0; i < topics; ++i) {
    CComPtr<IZavThema> child;
    Check(topic->get_m_Thema(i, &child));
    if (child) out.topics.push_back(ReadTopic(child));
  }
  LONG sources = 0;
  Check(topic->get_m_NrOfQuellen(&sources));
  for (LONG i = 0; i < sources; ++i) {
    CComPtr<IZavQuelle> source;
    Check(topic->get_m_Quelle(i, &source));
    if (source) out.sources.push_back(Quelle(source));
  }
  return out;
}

std::shared_ptr<SourceTreeState> CSourceTreeCache::Tree(IZavThema* root) {
  std::erase_if(m_states, [](const auto& entry) { return entry.second.expired(); });
  for (const auto& [key, held] : m_states)
    if (key == root)
      if (std::shared_ptr<SourceTreeState> state = held.lock()) return state;
  auto state = std::make_shared<SourceTreeState>();
  state->root = root;
  state->tree = std::make_shared<const SourceTopic>(state->reader.ReadTopic(root));
  // Stored only after the read has succeeded, so a raised COM error leaves no half-read tree
  // behind; the entry is weak, which leaves the callers as the holders.
  m_states.emplace_back(root, state);
  ++m_reads;
  return state;
}

SourceTopic CSourceTreeCache::Favourites(SourceTreeState& state, IZavThema* favourites) {
  return state.reader.ReadTopic(favourites);
}
