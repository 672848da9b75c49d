// The fields of the two header dialogues: each question with its key (the
// name a script gives its answer, `quintaro --convert --set KEY=VALUE`), its
// prompt and the limit applied after reading; and the one rule that turns
// an answer line into the field's value, for the dialogue and for answers
// given on the command line alike.
#pragma once

#include <cstddef>
#include <limits>
#include <span>
#include <string_view>

#include "console/answers.h"
#include "driver/texts.h"
#include "export/map_output.h"

namespace quintaro::driver {

// Limits applied to the digit-file header answers after reading.
constexpr std::size_t kOrganizationLimit = 29;
constexpr std::size_t kDigitDateLimit = 19;
constexpr std::size_t kDigitNameLimit = 19;
constexpr std::size_t kMapNameLimit = 40;
constexpr std::size_t kMapDateLimit = 10;
constexpr std::size_t kOtherInfoLimit = 73;
// The site-file answers are kept whole.
constexpr std::size_t kNoLimit = std::numeric_limits<std::size_t>::max();

// The map scale is read as a 4-byte real, the zone as a 16-bit integer (a
// fraction rounded half to even); every other field is a text.
enum class HeaderField {
  kOrganization,
  kDigitDate,
  kDigitName,
  kMapName,
  kMapDate,
  kMapScale,
  kOtherInfo,
  kZone,
  kSiteName,
  kSiteDescription,
};

struct HeaderQuestion {
  HeaderField field;
  std::string_view key;
  std::string_view prompt;
  std::size_t limit;  // a text: the characters kept
};

// The questions in the order the dialogues ask them.
inline constexpr HeaderQuestion kDigitHeaderQuestions[] = {
    {HeaderField::kOrganization, "organization", texts::kOrganizationPrompt, kOrganizationLimit},
    {HeaderField::kDigitDate, "digit_date", texts::kDigitDatePrompt, kDigitDateLimit},
    {HeaderField::kDigitName, "digit_name", texts::kDigitNamePrompt, kDigitNameLimit},
    {HeaderField::kMapName, "map_name", texts::kMapNamePrompt, kMapNameLimit},
    {HeaderField::kMapDate, "map_date", texts::kMapDatePrompt, kMapDateLimit},
    {HeaderField::kMapScale, "map_scale", texts::kMapScalePrompt, kNoLimit},
    {HeaderField::kOtherInfo, "other_info", texts::kOtherInfoPrompt, kOtherInfoLimit},
    {HeaderField::kZone, "zone", texts::kZonePrompt, kNoLimit},
};
inline constexpr HeaderQuestion kSiteHeaderQuestions[] = {
    {HeaderField::kSiteName, "site_name", texts::kSiteNamePrompt, kNoLimit},
    {HeaderField::kSiteDescription, "site_description", texts::kSiteDescriptionPrompt,
     kNoLimit},
};
// Both dialogues' questions, the digit file's first.
inline constexpr std::span<const HeaderQuestion> kHeaderQuestionTables[] = {
    kDigitHeaderQuestions,
    kSiteHeaderQuestions,
};

// The answers of both dialogues. As made, every field holds what an empty
// answer gives.
struct HeaderAnswers {
  exporter::DigitHeader digit;
  exporter::SiteHeader site;
};

// The question whose key is `key`, or nullptr.
const HeaderQuestion* FindHeaderQuestion(std::string_view key);

// The dialogue's rule for one answer line to `question`: read by the
// console's answer rules for its type, then cut to its limit, and stored in
// its field of `answers`. A refused line changes nothing and says why in
// `why` when it is given.
console::ParseStatus TakeHeaderAnswer(const HeaderQuestion& question, std::string_view line,
                                      HeaderAnswers& answers, console::Refusal* why = nullptr);

}  // namespace quintaro::driver
