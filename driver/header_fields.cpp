// The header fields: looked up by key, and an answer line taken into its
// field by the console's rules and the field's limit.
#include "driver/header_fields.h"

#include <cstdint>
#include <string>

namespace quintaro::driver {
namespace {

// Takes answer lines into the header fields. TakeHeaderAnswer parses the scale and the zone
// straight into the digit header; a text goes through a local string and a cut to its limit before
// TextField picks the member that receives it. TextField returns the site description for the two
// numeric fields as well, so they must be dealt with before it is called.
std::string& TextField(HeaderField field, HeaderAnswers& answers) {
  switch (field) {
    case HeaderField::kOrganization: return answers.digit.organization;
    case HeaderField::kDigitDate: return answers.digit.digitDate;
    case HeaderField::kDigitName: return answers.digit.digitName;
    case HeaderField::kMapName: return answers.digit.mapName;
    case HeaderField::kMapDate: return answers.digit.mapDate;
    case HeaderField::kOtherInfo: return answers.digit.otherInfo;
    case HeaderField::kSiteName: return answers.site.siteName;
    case HeaderField::kSiteDescription:
    case HeaderField::kMapScale:
    case HeaderField::kZone: break;
  }
  return answers.site.siteDescription;
}

}  // namespace

// Keys must match exactly, case included. The pointer is to an entry of a constant table, so it
// stays valid for the whole run.
const HeaderQuestion* FindHeaderQuestion(std::string_view key) {
  for (const std::span<const HeaderQuestion> questions : kHeaderQuestionTables) {
    for (const HeaderQuestion& q : questions) {
      if (q.key == key) return &q;
    }
  }
  return nullptr;
}

console::ParseStatus TakeHeaderAnswer(const HeaderQuestion& question, std::string_view line,
                                      HeaderAnswers& answers, console::Refusal* why) {
  if (question.field == HeaderField::kMapScale) {
    return console::ParseSingleAnswer(line, answers.digit.mapScale, why);
  }
  if (question.field == HeaderField::kZone) {
    return console::ParseIntegerAnswer(line, answers.digit.headerZone, why);
  }
  // Parsed into a local, so a refused line leaves the stored answer as it was.
  std::string text;
  const console::ParseStatus status = console::ParseTextAnswer(line, text, why);
  if (status != console::ParseStatus::kOk) return status;
  // The limit counts bytes: a map name of 45 keeps its first 40, while kNoLimit is never exceeded.
  if (text.size() > question.limit) text.resize(question.limit);
  TextField(question.field, answers) = std::move(text);
  return status;
}

}  // namespace quintaro::driver
