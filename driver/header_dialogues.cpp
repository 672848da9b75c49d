// The header dialogues of the digit file and the site file.
#include "driver/header_dialogues.h"

#include <string>
#include <string_view>

#include "console/answers.h"
#include "driver/texts.h"

namespace quintaro::driver {
namespace {

std::string AskLimited(console::Console& console, std::string_view prompt,
                       std::size_t limit) {
  std::string answer = console::AskText(console, prompt);
  if (answer.size() > limit) answer.resize(limit);
  return answer;
}

void ShowTitle(console::Console& console, std::string_view title) {
  console.Clear();
  console.WriteLine(title);
  console.LineEnd();
}

}  // namespace

exporter::DigitHeader AskDigitHeader(console::Console& console) {
  ShowTitle(console, texts::kDigitHeaderTitle);
  exporter::DigitHeader header;
  header.organization = AskLimited(console, texts::kOrganizationPrompt, kOrganizationLimit);
  header.digitDate = AskLimited(console, texts::kDigitDatePrompt, kDigitDateLimit);
  header.digitName = AskLimited(console, texts::kDigitNamePrompt, kDigitNameLimit);
  header.mapName = AskLimited(console, texts::kMapNamePrompt, kMapNameLimit);
  header.mapDate = AskLimited(console, texts::kMapDatePrompt, kMapDateLimit);
  header.mapScale = console::AskSingle(console, texts::kMapScalePrompt);
  header.otherInfo = AskLimited(console, texts::kOtherInfoPrompt, kOtherInfoLimit);
  header.headerZone = console::AskInteger(console, texts::kZonePrompt);
  return header;
}

exporter::SiteHeader AskSiteHeader(console::Console& console) {
  ShowTitle(console, texts::kSiteHeaderTitle);
  exporter::SiteHeader header;
  header.siteName = console::AskText(console, texts::kSiteNamePrompt);
  header.siteDescription = console::AskText(console, texts::kSiteDescriptionPrompt);
  return header;
}

}  // namespace quintaro::driver
