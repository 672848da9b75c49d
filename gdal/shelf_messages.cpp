// The messages of a shelf's databases, held and given as the shelf's.
#include "gdal/shelf_messages.h"

#include <string_view>

namespace quintaro::gdal {

namespace {

// The driver's own prefix, which the shelf gives once, before the name.
constexpr std::string_view kDriverPrefix = "DORVA: ";

std::string_view WithoutPrefix(std::string_view text) {
  if (text.substr(0, kDriverPrefix.size()) == kDriverPrefix) text.remove_prefix(kDriverPrefix.size());
  return text;
}

}  // namespace

void ShelfMessages::Give(const std::string& name, CPLErr type, const std::string& text) {
  const std::string_view message = WithoutPrefix(text);
  if (type == CE_Debug) {
    CPLDebug("DORVA", "%s: %.*s", name.c_str(), static_cast<int>(message.size()), message.data());
    return;
  }
  if (closed_) return;
  std::string line = name + ": " + std::string(message);
  if (given_.count(line) != 0) return;
  if (static_cast<int>(given_.size()) == kWarningCap) {
    closed_ = true;
    CPLError(CE_Warning, CPLE_AppDefined,
             "DORVA: %d warnings of the shelf's databases given: further ones are left out",
             kWarningCap);
    return;
  }
  CPLError(CE_Warning, CPLE_AppDefined, "DORVA: %s", line.c_str());
  given_.insert(std::move(line));
}

MemberMessages::MemberMessages(ShelfMessages& shelf, const std::string& name)
    : shelf_(shelf), name_(name) {
  state_.emplace();
  CPLPushErrorHandlerEx(Hold, this);
}

MemberMessages::~MemberMessages() {
  CPLPopErrorHandler();
  state_.reset();  // the last error as it was
  for (const Held& message : held_) shelf_.Give(name_, message.type, message.text);
}

void CPL_STDCALL MemberMessages::Hold(CPLErr type, CPLErrorNum /*number*/, const char* text) {
  auto* self = static_cast<MemberMessages*>(CPLGetErrorHandlerUserData());
  self->held_.push_back({type, text != nullptr ? text : ""});
}

}  // namespace quintaro::gdal
