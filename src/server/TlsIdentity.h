#pragma once
// Checks a TLS identity before any port opens, so that a wrong file is named
// as such and does not look like a port problem.
#include <stdexcept>
#include <string>

namespace zav::server {

class TlsIdentityError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Throws TlsIdentityError naming the file and the reason: no readable PEM
// certificate or key, or a key that does not belong to the certificate.
void CheckTlsIdentity(const std::string& certificatePem, const std::string& keyPem,
                      const std::string& certificateFile, const std::string& keyFile);

} // namespace zav::server
