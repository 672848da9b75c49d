// SHA-256 through OpenSSL's EVP interface.
#include "app/file_digest.h"

#include <openssl/evp.h>

#include <stdexcept>

namespace quintaro::app {

namespace {

// The bytes read at a time.
constexpr std::size_t kBlockSize = 64 * 1024;
constexpr char kHexDigits[] = "0123456789abcdef";

}  // namespace

// Owns the OpenSSL context for as long as the digest lives, and frees it once, as it cannot be
// copied.
struct FileDigest::Context {
  EVP_MD_CTX* md = EVP_MD_CTX_new();
  Context() {
    if (md == nullptr) throw std::runtime_error("no SHA-256 context");
  }
  ~Context() { EVP_MD_CTX_free(md); }
  Context(const Context&) = delete;
  Context& operator=(const Context&) = delete;
};

FileDigest::FileDigest() : context_(std::make_unique<Context>()), block_(kBlockSize) {}

// Defaulted here, where Context is complete, since unique_ptr needs the whole type to delete it.
FileDigest::~FileDigest() = default;

std::string FileDigest::Sha256(files::Channels& channels, int channel) {
  EVP_MD_CTX* md = context_->md;
  // Starts afresh on each call, so one context serves file after file, even after a read that
  // threw midway.
  if (EVP_DigestInit_ex(md, EVP_sha256(), nullptr) != 1) throw std::runtime_error("SHA-256");
  std::uint64_t offset = 0;
  for (;;) {
    const std::size_t got = channels.ReadAt(channel, offset, block_);
    // A read of no bytes marks the end; an empty file gets the digest of empty input.
    if (got == 0) break;
    if (EVP_DigestUpdate(md, block_.data(), got) != 1) throw std::runtime_error("SHA-256");
    offset += got;
  }
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int length = 0;
  if (EVP_DigestFinal_ex(md, digest, &length) != 1) throw std::runtime_error("SHA-256");
  std::string hex;
  hex.reserve(2 * length);
  for (unsigned int i = 0; i < length; ++i) {
    // The high half of the byte comes first: 0xA5 gives "a5".
    hex += kHexDigits[digest[i] >> 4];
    hex += kHexDigits[digest[i] & 0xF];
  }
  return hex;
}

}  // namespace quintaro::app
