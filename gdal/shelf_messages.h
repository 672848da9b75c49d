// The messages of a shelf's databases. Whatever a database says while the
// shelf reads it (its warnings as a single open gives them, the failure of
// an open or a read) is held, and given after the call as a warning of the
// shelf, prefixed with the database's name ("DORVA: sub/ROADS: ..."): a
// database that cannot be read never fails the shelf, and GDAL's caller
// sees no failure that it did not ask for. One cap holds for the whole
// shelf: after kWarningCap warnings of its databases, one more says that
// further ones are left out. A text already given is not given again (a
// database opened anew repeats its warnings).
#pragma once

#include <optional>
#include <string>
#include <unordered_set>
#include <vector>

#include "cpl_error.h"

namespace quintaro::gdal {

class ShelfMessages {
 public:
  static constexpr int kWarningCap = 10;

  // A message of database `name`: given as a warning unless the cap is
  // reached or the same text was given before. Debug messages pass as
  // debug messages.
  void Give(const std::string& name, CPLErr type, const std::string& text);

 private:
  std::unordered_set<std::string> given_;
  bool closed_ = false;
};

// While it lives, the messages of the calls into one database are held;
// when it goes, they are given through the shelf's messages, and the last
// error GDAL reports is what it was before.
class MemberMessages {
 public:
  MemberMessages(ShelfMessages& shelf, const std::string& name);
  ~MemberMessages();
  MemberMessages(const MemberMessages&) = delete;
  MemberMessages& operator=(const MemberMessages&) = delete;

 private:
  struct Held {
    CPLErr type;
    std::string text;
  };
  static void CPL_STDCALL Hold(CPLErr type, CPLErrorNum number, const char* text);

  ShelfMessages& shelf_;
  const std::string& name_;
  std::optional<CPLErrorStateBackuper> state_;
  std::vector<Held> held_;
};

}  // namespace quintaro::gdal
