// The header dialogues: the limits applied to the digit-file header answers
// after reading, and the answer rules on the way (a quoted answer keeps its
// comma).
#include "driver/header_dialogues.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/scripted_console.h"

namespace quintaro::driver {
namespace {

// The eight answers of the digit-file header, one of them replaced per case.
TEST(DigitHeaderDialogue, LimitsAreAppliedAfterReading) {
  struct Case {
    std::size_t answer;  // 0-based question number
    std::string typed;
    std::string exporter::DigitHeader::*field;
    std::string kept;
  };
  const std::string alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
  const std::string seventy = std::string(70, 'X');
  const Case cases[] = {
      {0, alphabet.substr(0, 29), &exporter::DigitHeader::organization, alphabet.substr(0, 29)},
      {0, alphabet.substr(0, 30), &exporter::DigitHeader::organization, alphabet.substr(0, 29)},
      {1, alphabet.substr(0, 19), &exporter::DigitHeader::digitDate, alphabet.substr(0, 19)},
      {1, alphabet.substr(0, 20), &exporter::DigitHeader::digitDate, alphabet.substr(0, 19)},
      {2, alphabet.substr(0, 20), &exporter::DigitHeader::digitName, alphabet.substr(0, 19)},
      {3, alphabet + "ABCD", &exporter::DigitHeader::mapName, alphabet + "ABCD"},
      {3, alphabet + "ABCDE", &exporter::DigitHeader::mapName, alphabet + "ABCD"},
      {4, "12/31/1999X", &exporter::DigitHeader::mapDate, "12/31/1999"},
      {4, "NOT A DATE", &exporter::DigitHeader::mapDate, "NOT A DATE"},
      {6, seventy + "ABC", &exporter::DigitHeader::otherInfo, seventy + "ABC"},
      {6, seventy + "ABCD", &exporter::DigitHeader::otherInfo, seventy + "ABC"},
      {0, "\"SMITH, JONES\"", &exporter::DigitHeader::organization, "SMITH, JONES"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    std::vector<std::string> lines = {"ORG", "DATE", "NAME", "MAP", "DAY", "1", "INFO", "2"};
    lines[c.answer] = c.typed;
    testsupport::ScriptedConsole console(lines);
    const exporter::DigitHeader header = AskDigitHeader(console);
    EXPECT_EQ(header.*(c.field), c.kept);
    EXPECT_EQ(console.LinesLeft(), 0u);
  }
}

}  // namespace
}  // namespace quintaro::driver
