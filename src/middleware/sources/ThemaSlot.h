#pragma once
// The slot of a topic node the sessions of a login share and the sign-out
// lets go (a product's favourites node): threads read it as a counted
// reference, so a node replaced or let go under a call stays alive for the
// call, and the first session of the product makes it once.
#include "middleware/sources/Thema.h"

#include <mutex>

class CThemaSlot {
 public:
  CThemaSlot() = default;
  CThemaSlot(const CThemaSlot&) = delete;
  CThemaSlot& operator=(const CThemaSlot&) = delete;

  // The node, or null.
  ThemaRef Get() const;
  // The node; with none yet, a new favourites node of the product.
  ThemaRef Favoriten(ProdType product, void* connection);
  // Empties the slot; the node goes once its last holder lets it go.
  void Release();

 private:
  mutable std::mutex m_Lock;
  ThemaRef m_Node;
};
