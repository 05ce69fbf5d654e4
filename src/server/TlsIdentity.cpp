/*
 * Parses the certificate and the key with OpenSSL and then checks that they match, throwing at the
 * first step that fails. The unique_ptr deleters free the OpenSSL objects on every way out, the
 * throws included. The file names serve only the messages; the contents come in as text.
 */
#include "server/TlsIdentity.h"

#include <openssl/bio.h>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>

#include <memory>

namespace zav::server {

namespace {

template <auto Free>
struct Deleter {
  template <typename T>
  void operator()(T* p) const { Free(p); }
};

std::unique_ptr<BIO, Deleter<BIO_free>> Memory(const std::string& pem) {
  // The BIO reads the text in place and does not copy it, so pem must outlive the BIO.
  return std::unique_ptr<BIO, Deleter<BIO_free>>(BIO_new_mem_buf(pem.data(), static_cast<int>(pem.size())));
}

} // namespace

void CheckTlsIdentity(const std::string& certificatePem, const std::string& keyPem,
                      const std::string& certificateFile, const std::string& keyFile) {
  // What OpenSSL notes on the way is told in our own words.
  struct ClearErrors {
    // Runs on a throw as well, so no entry stays in this thread's error queue to be mistaken for
    // the failure of a later TLS call.
    ~ClearErrors() { ERR_clear_error(); }
  } clear;
  auto certificateBio = Memory(certificatePem);
  std::unique_ptr<X509, Deleter<X509_free>> certificate(
      certificateBio ? PEM_read_bio_X509(certificateBio.get(), nullptr, nullptr, nullptr) : nullptr);
  if (!certificate) throw TlsIdentityError(certificateFile + ": no PEM certificate (\"BEGIN CERTIFICATE\") in it");
  auto keyBio = Memory(keyPem);
  // No password callback: a key protected by a password cannot be used unattended.
  std::unique_ptr<EVP_PKEY, Deleter<EVP_PKEY_free>> key(
      keyBio ? PEM_read_bio_PrivateKey(keyBio.get(), nullptr, [](char*, int, int, void*) { return 0; }, nullptr)
             : nullptr);
  if (!key) throw TlsIdentityError(keyFile + ": no PEM private key without a password in it");
  if (X509_check_private_key(certificate.get(), key.get()) != 1)
    throw TlsIdentityError("the key " + keyFile + " does not belong to the certificate " + certificateFile);
}

} // namespace zav::server
