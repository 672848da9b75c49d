// The coordinate system of a parameter file, for other programs: one line,
// no screen, no file created.
#include "app/crs_command.h"
#include "app/texts.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <exception>
#include <memory>
#include <string>

#include "projlib/parameters.h"
#include "projlib/proj_definition.h"
#include "projlib/projlib.h"

namespace quintaro::app {
namespace {

constexpr int kExitDefinition = 0;
constexpr int kExitNoDefinition = 1;

// A read failure of the file, with the system's error number.
struct ReadFailure : std::exception {
  explicit ReadFailure(int systemError) : error(systemError) {}
  const char* what() const noexcept override { return std::strerror(error); }

  int error;
};

struct CloseFile {
  void operator()(std::FILE* file) const { std::fclose(file); }
};
using File = std::unique_ptr<std::FILE, CloseFile>;

// The bytes of an open file, through the C library's buffer.
class FileSource : public projlib::ParameterSource {
 public:
  FileSource(std::FILE* file, std::string name)
      : file_(file), name_(std::move(name)) {}
  int ReadByte() override {
    const int ch = std::getc(file_);
    if (ch == EOF && std::ferror(file_)) throw ReadFailure(errno);
    return ch == EOF ? -1 : ch;
  }
  const std::string& Name() const override { return name_; }

 private:
  std::FILE* file_;
  std::string name_;
};

int Refuse(const char* fileName, const std::string& reason) {
  std::fprintf(stderr, kRefusalFormat, fileName, reason.c_str());
  return kExitNoDefinition;
}

// The parameters of the file, or the reason there are none.
bool ReadFile(const char* fileName, projlib::ProjectionParameters& p,
              std::string& reason) {
  const File file(std::fopen(fileName, "rb"));
  if (file == nullptr) {
    reason = std::string(kCannotBeOpened) + std::strerror(errno);
    return false;
  }
  FileSource source(file.get(), fileName);
  projlib::ParameterRead read = projlib::ParameterRead::kRead;
  try {
    read = projlib::ReadParameterItems(source, p);
  } catch (const ReadFailure& failure) {
    reason = std::string(kCannotBeRead) + std::strerror(failure.error);
    return false;
  } catch (const projlib::ParameterFileFailure& failure) {
    reason = failure.text + std::string(kWhileReading) + failure.item;
    return false;
  }
  if (read == projlib::ParameterRead::kInvalidCode) {
    reason = std::string(kInvalidCode) + std::to_string(p.code);
    return false;
  }
  return true;
}

}  // namespace

int PrintCrsDefinition(const char* fileName) {
  projlib::ProjectionParameters p;
  std::string reason;
  if (!ReadFile(fileName, p, reason)) return Refuse(fileName, reason);
  const projlib::CrsDefinition d = projlib::ProjDefinition(p);
  if (!d.ok) return Refuse(fileName, d.reason);
  std::printf("%s\n", d.proj.c_str());
  if (std::fflush(stdout) != 0) {
    return Refuse(fileName, std::string(kCannotWrite));
  }
  return kExitDefinition;
}

}  // namespace quintaro::app
