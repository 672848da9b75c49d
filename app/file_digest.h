// The SHA-256 of a file, for fixity records (as archive manifests such as
// BagIt keep them), taken with OpenSSL's libcrypto and read through the
// file's channel in blocks: memory stays bounded whatever the file's size.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "files/channels.h"

namespace quintaro::app {

class FileDigest {
 public:
  FileDigest();
  ~FileDigest();
  FileDigest(const FileDigest&) = delete;
  FileDigest& operator=(const FileDigest&) = delete;

  // The SHA-256 of the whole file open for random reading on `channel`,
  // as 64 lower-case hexadecimal digits. A failed read throws the
  // channel's FileFailure; a failure of the library, std::runtime_error.
  std::string Sha256(files::Channels& channels, int channel);

 private:
  struct Context;
  std::unique_ptr<Context> context_;
  std::vector<std::uint8_t> block_;
};

}  // namespace quintaro::app
