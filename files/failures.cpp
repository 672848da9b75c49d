// The table of failure codes, their texts, and the map from Linux's errno
// values onto them.
#include "files/failures.h"

#include <cerrno>

namespace quintaro::files {

const char* FailureText(int code) {
  switch (code) {
    case kBadFileNameOrNumber: return "Bad file name or number";
    case kFileNotFound: return "File not found";
    case kBadFileMode: return "Bad file mode";
    case kFileAlreadyOpen: return "File already open";
    case kDeviceIoError: return "Device I/O error";
    case kFileAlreadyExists: return "File already exists";
    case kDiskFull: return "Disk full";
    case kInputPastEndOfFile: return "Input past end of file";
    case kBadFileName: return "Bad file name";
    case kTooManyFiles: return "Too many files";
    case kDeviceUnavailable: return "Device unavailable";
    case kPermissionDenied: return "Permission denied";
    case kDiskNotReady: return "Disk not ready";
    case kDiskMediaError: return "Disk-media error";
    case kPathFileAccessError: return "Path/File access error";
    case kPathNotFound: return "Path not found";
    default: return "";
  }
}

// How Linux errors map onto the operator's failure codes:
//   no such file (ENOENT)                                   53 File not found
//   a path component is not a directory (ENOTDIR)           76 Path not found
//   permission (EACCES, EPERM), read-only file system
//     (EROFS), busy executable (ETXTBSY)                    70 Permission denied
//   no space, quota, file-size limit (ENOSPC, EDQUOT, EFBIG) 61 Disk full
//   too many open files (EMFILE, ENFILE)                    67 Too many files
//   name too long or not representable (ENAMETOOLONG,
//     EILSEQ, EINVAL)                                       64 Bad file name
//   symbolic-link loop, a directory where a file is
//     needed, busy (ELOOP, EISDIR, EBUSY)                   75 Path/File access error
//   no device (ENXIO, ENODEV)                               68 Device unavailable
//   no medium, unreachable network file system (ENOMEDIUM,
//     ETIMEDOUT, EHOSTDOWN, EHOSTUNREACH, ESTALE)           71 Disk not ready
//   damaged file system or medium (EUCLEAN, EBADMSG,
//     EMEDIUMTYPE)                                          72 Disk-media error
//   the file exists (EEXIST)                                58 File already exists
//   bad descriptor (EBADF)                                  52 Bad file name or number
//   anything else (EIO, EPIPE, ...)                         57 Device I/O error
int16_t FailureCodeFromErrno(int err) {
  switch (err) {
    case ENOENT: return kFileNotFound;
    case ENOTDIR: return kPathNotFound;
    case EACCES:
    case EPERM:
    case EROFS:
    case ETXTBSY: return kPermissionDenied;
    case ENOSPC:
    case EDQUOT:
    case EFBIG: return kDiskFull;
    case EMFILE:
    case ENFILE: return kTooManyFiles;
    case ENAMETOOLONG:
    case EILSEQ:
    case EINVAL: return kBadFileName;
    case ELOOP:
    case EISDIR:
    case EBUSY: return kPathFileAccessError;
    case ENXIO:
    case ENODEV: return kDeviceUnavailable;
    case ENOMEDIUM:
    case ETIMEDOUT:
    case EHOSTDOWN:
    case EHOSTUNREACH:
    case ESTALE: return kDiskNotReady;
    case EUCLEAN:
    case EBADMSG:
    case EMEDIUMTYPE: return kDiskMediaError;
    case EEXIST: return kFileAlreadyExists;
    case EBADF: return kBadFileNameOrNumber;
    default: return kDeviceIoError;
  }
}

const char* OperationName(Operation op) {
  switch (op) {
    case Operation::kOpen: return "open";
    case Operation::kRead: return "read";
    case Operation::kWrite: return "write";
    case Operation::kClose: return "close";
    case Operation::kDelete: return "delete";
    case Operation::kRename: return "rename";
  }
  return "";
}

const char* FileFailure::what() const noexcept {
  const char* text = FailureText(code);
  return text[0] != '\0' ? text : "file failure";
}

std::string DescribeFailure(const FileFailure& failure) {
  std::string text = FailureText(failure.code);
  if (text.empty()) text = "error " + std::to_string(failure.code);
  return failure.fileName + ": cannot " + OperationName(failure.operation) + ": " + text;
}

void Fail(int16_t code, const std::string& name, Operation op) {
  throw FileFailure{code, name, op};
}

void FailErrno(int err, const std::string& name, Operation op) {
  Fail(FailureCodeFromErrno(err), name, op);
}

}  // namespace quintaro::files
