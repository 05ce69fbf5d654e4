#pragma once
// A throw-away TLS identity for loopback tests: an RSA key and a self-signed
// certificate for "localhost" and 127.0.0.1, made fresh by every test run.
#include <string>

namespace zavtest {

class SelfSignedCertificate {
 public:
  SelfSignedCertificate(); // throws std::runtime_error when OpenSSL fails
  const std::string& CertificatePem() const { return m_certPem; }
  const std::string& PrivateKeyPem() const { return m_keyPem; }
  // Writes the certificate (usable as a CA file for clients) and returns the path.
  std::string WriteCertificateFile(const std::string& directory) const;

 private:
  std::string m_certPem;
  std::string m_keyPem;
};

} // namespace zavtest
