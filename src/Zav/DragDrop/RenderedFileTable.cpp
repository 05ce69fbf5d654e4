/*
 * Remembers which path was written for which kind, hit, attachment or given name. The setters for
 * hits and attachments turn the object into its COM identity, hold a reference in m_keep and use
 * the identity as the map key; the getters look up the same way.
 */
#include "DragDrop/RenderedFileTable.h"

#include <algorithm>

IUnknown* CRenderedFileTable::Identity(IUnknown* object) {
  if (!object) return nullptr;
  CComPtr<IUnknown> unknown;
  // COM gives the same IUnknown pointer for an object whichever interface is asked, so two
  // interfaces of one hit meet at one key. The reference ends on return: the pointer serves as a
  // key only while someone else holds the object.
  object->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&unknown));
  return unknown.get();
}

void CRenderedFileTable::SetFileName(int kind, const QString& path) {
  if (kind >= 0 && kind < kDropKinds) m_single[kind] = path;
}

QString CRenderedFileTable::GetFileName(int kind) const {
  return kind >= 0 && kind < kDropKinds ? m_single[kind] : QString();
}

void CRenderedFileTable::AddHitFile(int kind, IUnknown* hit, const QString& path) {
  if (kind < 0 || kind >= kDropKinds || !hit) return;
  IUnknown* key = Identity(hit);
  // The first path stays here, while SetHitFile replaces it.
  if (m_hits[kind].count(key)) return;
  m_keep.emplace_back(key);
  m_hits[kind][key] = path;
}

void CRenderedFileTable::SetHitFile(int kind, IUnknown* hit, const QString& path) {
  if (kind < 0 || kind >= kDropKinds || !hit) return;
  IUnknown* key = Identity(hit);
  m_keep.emplace_back(key);
  m_hits[kind][key] = path;
}

QString CRenderedFileTable::GetHitFile(int kind, IUnknown* hit) const {
  if (kind < 0 || kind >= kDropKinds || !hit) return {};
  const auto it = m_hits[kind].find(Identity(hit));
  return it == m_hits[kind].end() ? QString() : it->second;
}

void CRenderedFileTable::ClearHitFiles() {
  // m_keep is left alone, so the hits stay referenced until Clear.
  for (auto& map : m_hits) map.clear();
}

void CRenderedFileTable::SetAttachmentFile(IUnknown* attachment, const QString& path, const QString& format) {
  if (!attachment) return;
  IUnknown* key = Identity(attachment);
  m_keep.emplace_back(key);
  m_attachments[key] = {path, format};
}

QString CRenderedFileTable::GetAttachmentFile(IUnknown* attachment, QString* format) const {
  const auto it = attachment ? m_attachments.find(Identity(attachment)) : m_attachments.end();
  if (it == m_attachments.end()) return {};
  if (format) *format = it->second.second;
  return it->second.first;
}

void CRenderedFileTable::AddGivenFileName(const QString& path) {
  if (!path.isEmpty()) m_given.push_back(path);
}

bool CRenderedFileTable::IsFileNameUsed(const QString& path, int kind) const {
  if (kind >= 0 && kind < kDropKinds && m_single[kind] == path) return true;
  // Given names and attachments have containers of their own and are answered before the range
  // check that guards m_hits.
  if (kind == kDropGiven) return std::find(m_given.begin(), m_given.end(), path) != m_given.end();
  if (kind == kDropAttachment)
    return std::any_of(m_attachments.begin(), m_attachments.end(), [&](const auto& e) { return e.second.first == path; });
  if (kind < 0 || kind >= kDropKinds) return false;
  return std::any_of(m_hits[kind].begin(), m_hits[kind].end(), [&](const auto& e) { return e.second == path; });
}

void CRenderedFileTable::Clear() {
  for (QString& path : m_single) path.clear();
  ClearHitFiles();
  m_attachments.clear();
  m_given.clear();
  // Released last, when no map holds a key to these objects any more.
  m_keep.clear();
}
