/*
 * Makes an RSA key and a certificate signed by that same key in the constructor, and keeps both
 * only as PEM text. The OpenSSL objects live in owning pointers, so a failed step that throws
 * frees them too. Clients can then load the certificate itself as their CA.
 */
#include "support/SelfSignedCertificate.h"

#include <openssl/bio.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/rsa.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <fstream>
#include <memory>
#include <stdexcept>

namespace zavtest {
namespace {

// Free must return void, which is why BioPtr uses BIO_free_all: BIO_free returns int and would not
// match.
template <typename T, void (*Free)(T*)>
struct OpenSslDeleter {
  void operator()(T* p) const { Free(p); }
};
using KeyPtr = std::unique_ptr<EVP_PKEY, OpenSslDeleter<EVP_PKEY, EVP_PKEY_free>>;
using CertPtr = std::unique_ptr<X509, OpenSslDeleter<X509, X509_free>>;
using BioPtr = std::unique_ptr<BIO, OpenSslDeleter<BIO, BIO_free_all>>;
using ExtPtr = std::unique_ptr<X509_EXTENSION, OpenSslDeleter<X509_EXTENSION, X509_EXTENSION_free>>;

void Check(bool ok, const char* what) {
  if (!ok) throw std::runtime_error(std::string("OpenSSL: ") + what);
}

// The memory belongs to the BIO and has no terminating zero, so it is copied by length.
std::string ReadBio(BIO* bio) {
  char* data = nullptr;
  const long length = BIO_get_mem_data(bio, &data);
  return std::string(data, static_cast<size_t>(length));
}

void AddExtension(X509* cert, int nid, const char* value) {
  X509V3_CTX ctx;
  X509V3_set_ctx_nodb(&ctx);
  // The certificate is both issuer and subject here, as it signs itself.
  X509V3_set_ctx(&ctx, cert, cert, nullptr, nullptr, 0);
  ExtPtr ext(X509V3_EXT_conf_nid(nullptr, &ctx, nid, value));
  Check(ext != nullptr, "extension");
  // X509_add_ext stores a copy, so ext still frees its own; -1 appends.
  Check(X509_add_ext(cert, ext.get(), -1) == 1, "add extension");
}

} // namespace

SelfSignedCertificate::SelfSignedCertificate() {
  KeyPtr key(EVP_RSA_gen(2048));
  Check(key != nullptr, "key generation");

  CertPtr cert(X509_new());
  Check(cert != nullptr, "certificate");
  // Versions count from zero: 2 means X.509 v3, which extensions require.
  X509_set_version(cert.get(), 2);
  ASN1_INTEGER_set(X509_get_serialNumber(cert.get()), 1);
  X509_gmtime_adj(X509_getm_notBefore(cert.get()), -3600);
  X509_gmtime_adj(X509_getm_notAfter(cert.get()), 24 * 3600);
  X509_set_pubkey(cert.get(), key.get());
  X509_NAME* name = X509_get_subject_name(cert.get());
  X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>("localhost"), -1, -1, 0);
  X509_set_issuer_name(cert.get(), name);
  AddExtension(cert.get(), NID_subject_alt_name, "DNS:localhost,IP:127.0.0.1");
  AddExtension(cert.get(), NID_basic_constraints, "critical,CA:TRUE");
  // Signing comes last because the signature covers the fields set above; success returns the
  // signature's length, not 1.
  Check(X509_sign(cert.get(), key.get(), EVP_sha256()) > 0, "sign");

  BioPtr certBio(BIO_new(BIO_s_mem()));
  Check(PEM_write_bio_X509(certBio.get(), cert.get()) == 1, "write certificate");
  m_certPem = ReadBio(certBio.get());
  BioPtr keyBio(BIO_new(BIO_s_mem()));
  // Without a cipher the key is written unencrypted.
  Check(PEM_write_bio_PrivateKey(keyBio.get(), key.get(), nullptr, nullptr, 0, nullptr, nullptr) == 1, "write key");
  m_keyPem = ReadBio(keyBio.get());
}

// The directory must exist; an earlier file is overwritten.
std::string SelfSignedCertificate::WriteCertificateFile(const std::string& directory) const {
  const std::string path = directory + "/loopback-ca.pem";
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << m_certPem;
  if (!out) throw std::runtime_error("cannot write " + path);
  return path;
}

} // namespace zavtest
