// The failures of the file layer: the operator-visible failure codes with
// their texts, the map from the errors Linux reports onto them, and the
// FileFailure that every failing channel operation throws.
#pragma once

#include <cstdint>
#include <exception>
#include <string>
#include <utility>

namespace quintaro::files {

// Failure codes of the file layer and their texts.
enum FailureCode : int16_t {
  kBadFileNameOrNumber = 52,
  kFileNotFound = 53,
  kBadFileMode = 54,
  kFileAlreadyOpen = 55,
  kDeviceIoError = 57,
  kFileAlreadyExists = 58,
  kDiskFull = 61,
  kInputPastEndOfFile = 62,
  kBadFileName = 64,
  kTooManyFiles = 67,
  kDeviceUnavailable = 68,
  kPermissionDenied = 70,
  kDiskNotReady = 71,
  kDiskMediaError = 72,
  kPathFileAccessError = 75,
  kPathNotFound = 76,
};

// The text of a failure code ("Disk full"), or "" for a code not in the table.
const char* FailureText(int code);

// Maps an errno value reported by Linux to a failure code.
int16_t FailureCodeFromErrno(int err);

enum class Operation { kOpen, kRead, kWrite, kClose, kDelete, kRename };
const char* OperationName(Operation op);  // "open", "read", ...

// Thrown by every channel operation that fails. what() is the code's text
// ("Disk full"), or a general one for a code not in the table.
struct FileFailure : std::exception {
  FileFailure(int16_t failureCode, std::string name, Operation op)
      : code(failureCode), fileName(std::move(name)), operation(op) {}
  const char* what() const noexcept override;

  int16_t code;
  std::string fileName;
  Operation operation;
};

// A failure as one line: the file, the operation and the code's text
// ("maps/ROADS.DIG: cannot rename: File already exists").
std::string DescribeFailure(const FileFailure& failure);

// Throw the FileFailure of `op` on `name`: with `code`, or with the code of
// the errno value `err`.
[[noreturn]] void Fail(int16_t code, const std::string& name, Operation op);
[[noreturn]] void FailErrno(int err, const std::string& name, Operation op);

}  // namespace quintaro::files
