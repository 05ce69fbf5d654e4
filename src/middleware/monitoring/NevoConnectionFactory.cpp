/*
 * Supplies the connection object with a factory that makes a monitoring connection on a shared
 * anchor and hands it back as its link interface, or null when the object cannot be made.
 */
#include "middleware/monitoring/NevoConnectionFactory.h"

#include "middleware/monitoring/NevoConnection.h"

namespace {

class CNevoConnectionFactory final : public INevoConnectionFactory {
 public:
  CComPtr<IZavNevoLink> Create(const std::shared_ptr<CConnectionAnchor>& root) override {
    CComPtr<CComObject<CNevoConnection>> made;
    if (FAILED(zav::com::MakeObject(made, root))) return nullptr;
    return CComPtr<IZavNevoLink>(static_cast<IZavNevoLink*>(made.get()));
  }
};

} // namespace

void InstallNevoConnections(CZavConnection& connection) {
  connection.m_NevoConnectionFactory = std::make_unique<CNevoConnectionFactory>();
}
