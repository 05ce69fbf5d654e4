#include "middleware/sources/ThemaSlot.h"

ThemaRef CThemaSlot::Get() const {
  std::lock_guard lock(m_Lock);
  return m_Node;
}

ThemaRef CThemaSlot::Favoriten(ProdType product, void* connection) {
  std::lock_guard lock(m_Lock);
  if (!m_Node && (m_Node = CThema::Make())) m_Node->InitThema(product, connection, true);
  return m_Node;
}

void CThemaSlot::Release() {
  ThemaRef node; // let go after the lock: a node's end may reach other objects
  std::lock_guard lock(m_Lock);
  node = std::move(m_Node);
}
