// The command line of --convert: the answers it takes and how (header files
// and --set, which wins), the values the dialogue refuses refused with
// their key and reason, and the wrong command lines.
#include "driver/convert_options.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "driver/header_dialogues.h"
#include "tests/support/scripted_console.h"
#include "tests/support/temp_dir.h"

namespace quintaro::driver {
namespace {

using testsupport::TempDir;
using testsupport::WriteFileBytes;

// The arguments begin with the first option, without a program name. Taking the strings by value
// gives the pointers writable text that lasts for the call.
ParsedConvert Parse(std::vector<std::string> args) {
  std::vector<char*> argv;
  for (std::string& arg : args) argv.push_back(arg.data());
  return ParseConvertArguments(argv);
}

// The dialogue's answers with `line` given to the question `key` (and, when
// it is refused, a valid answer after it): whether the dialogue refused it,
// and with "Overflow".
struct DialogueRefusal {
  // An overflow sets this as well, because the dialogue prints "Redo from start" after "Overflow"
  // too.
  bool redo = false;
  bool overflow = false;
};
// Runs the whole dialogue with "1" for each question, which is valid both as text and as a number.
// At the question under test the line goes in first and the "1" after it serves as the retry. Had
// the line been accepted, that "1" would answer the next question and one line would stay unread,
// so the run ends either way.
DialogueRefusal AskedInTheDialogue(const std::string& key, const std::string& line) {
  // These two keys are asked in a dialogue of their own; any other key is looked for among the
  // digit header's questions.
  const bool site = key == "site_name" || key == "site_description";
  std::vector<std::string> answers;
  const auto questions = site ? std::span<const HeaderQuestion>(kSiteHeaderQuestions)
                              : std::span<const HeaderQuestion>(kDigitHeaderQuestions);
  for (const HeaderQuestion& q : questions) {
    if (q.key == key) answers.push_back(line);
    answers.push_back("1");
  }
  testsupport::ScriptedConsole console(answers);
  if (site) {
    AskSiteHeader(console);
  } else {
    AskDigitHeader(console);
  }
  const std::string& t = console.Transcript();
  return {t.find("Redo from start") != std::string::npos, t.find("Overflow") != std::string::npos};
}

// Each row is tried twice, once through --set and once typed into the dialogue, so the two ways of
// giving an answer cannot drift apart. The command line has no second try: where the dialogue asks
// again, it returns an error and no request.
TEST(ConvertOptions, EveryValueTheDialogueRefusesIsRefusedNamingItsKeyAndWhy) {
  const struct Case {
    const char* key;
    std::string value;
    const char* why;
    bool overflow;
  } cases[] = {
      {"map_scale", "ABC", "not a number", false},
      {"map_scale", "1.2.3", "not a number", false},
      {"map_scale", "\"5\"", "not a number", false},
      {"map_scale", "5,", "a comma outside double quotes", false},
      {"map_scale", "1E39", "too large", true},
      {"map_scale", "-1D39", "too large", true},
      {"zone", "12A", "not a number", false},
      {"zone", "1 2", "not a number", false},
      {"zone", "1,2", "a comma outside double quotes", false},
      {"zone", "32768", "too large", true},
      {"zone", "32767.5", "too large", true},  // rounds to 32768
      {"zone", "-32768.6", "too large", true},
      {"zone", "1E10", "too large", true},
      {"organization", "A, B", "a comma outside double quotes", false},
      {"map_name", "\"X\" Y", "text after the closing double quote", false},
      {"other_info", ",", "a comma outside double quotes", false},
      {"site_name", "A, B", "a comma outside double quotes", false},
      {"site_description", "\"A\",", "text after the closing double quote", false},
  };
  for (const Case& c : cases) {
    const std::string set = std::string(c.key) + "=" + c.value;
    SCOPED_TRACE(set);
    const ParsedConvert parsed = Parse({"--set", set, "MAP"});
    ASSERT_FALSE(parsed.request);
    EXPECT_FALSE(parsed.showUsage);
    // rfind with position 0 can match at the start alone, so the message has to begin with the key
    // and where its value came from.
    EXPECT_EQ(parsed.error.rfind(std::string(c.key) + " (--set): refused: ", 0), 0u)
        << parsed.error;
    EXPECT_NE(parsed.error.find(c.why), std::string::npos) << parsed.error;
    // Both sides are truth values, so "Overflow" must appear for a number that is too large and
    // must be absent for the other refusals.
    EXPECT_EQ(parsed.error.find("Overflow") != std::string::npos, c.overflow) << parsed.error;
    // The dialogue refuses the same line the same way.
    const DialogueRefusal dialogue = AskedInTheDialogue(c.key, c.value);
    EXPECT_TRUE(dialogue.redo);
    EXPECT_EQ(dialogue.overflow, c.overflow);
  }
  // No answer line holds a line end.
  for (const char* value : {"other_info=A\nB", "other_info=A\r", "other_info=\"A\rB\""}) {
    // Quotes admit commas and outer blanks but not a line end, as the third value shows. A
    // carriage return counts as one even without a line feed.
    const ParsedConvert lineEnd = Parse({"--set", value, "MAP"});
    ASSERT_FALSE(lineEnd.request) << value;
    EXPECT_NE(lineEnd.error.find("other_info (--set): refused: a line end"), std::string::npos);
  }
}

// The usage is shown when the command line itself is malformed: an unknown option, a missing or
// repeated one, a wrong number of names. An unknown key or a faulty header file gets its message
// alone. Repeating --kind is refused even with the same value, unlike repeated header keys, where
// a later one may replace an earlier one.
TEST(ConvertOptions, WrongCommandLinesSayWhatIsWrong) {
  TempDir dir;
  WriteFileBytes(dir / "bad.header", "organization=A\r\n\r\nmap name\r\n");
  const struct Case {
    std::vector<std::string> args;
    std::string error;
    bool usage;
  } cases[] = {
      {{"--set", "colour=red", "MAP"},
       "unknown key 'colour' (--set); the keys are organization, digit_date, digit_name, "
       "map_name, map_date, map_scale, other_info, zone, site_name, site_description",
       false},
      {{"--header", dir / "bad.header", "MAP"},
       dir / "bad.header" + " line 3: not a KEY=VALUE line", false},
      {{"--header", dir / "none", "MAP"}, dir / "none" + ": cannot open: File not found", false},
      {{"--set", "organization", "MAP"}, "--set takes KEY=VALUE, not 'organization'", true},
      {{"--kind", "X", "MAP"}, "--kind takes G or C, not 'X'", true},
      {{"--kind", "GC", "MAP"}, "--kind takes G or C, not 'GC'", true},
      {{"MAP", "--parameters"}, "--parameters needs a value", true},
      {{"--parameters", "A", "--parameters", "B", "MAP"}, "--parameters is given twice", true},
      {{"--output-dir", "A", "--output-dir", "B", "MAP"}, "--output-dir is given twice", true},
      {{"--kind", "G", "--kind", "G", "MAP"}, "--kind is given twice", true},
      {{"--verbose", "MAP"}, "unknown option '--verbose'", true},
      {{"MAP", "ROADS"}, "one database only, not also 'ROADS'", true},
      {{"--replace"}, "no database name", true},
      {{"maps/"}, "the database name has no file name: 'maps/'", true},
  };
  for (const Case& c : cases) {
    const ParsedConvert parsed = Parse(c.args);
    ASSERT_FALSE(parsed.request) << c.error;
    // The whole message is compared, so a change of wording or of the order of the listed keys has
    // to be made here as well.
    EXPECT_EQ(parsed.error, c.error);
    EXPECT_EQ(parsed.showUsage, c.usage) << c.error;
  }
}

TEST(ConvertOptions, HeaderFilesThenSetsTheLastGivenForAKeyKept) {
  TempDir dir;
  // CR LF line ends, a comment, blank lines, blanks around a key, a value
  // holding '=', a quoted value with blanks, a last line without line end.
  WriteFileBytes(dir / "shelf.header",
                 "# the shelf's header\r\n"
                 "organization=NORTHFIELD MAPPING UNIT\r\n"
                 "\r\n"
                 "   \t\r\n"
                 "  # indented comment\r\n"
                 "  digit_name = SAMPLE\r\n"
                 "other_info=A=B\r\n"
                 "site_name=\"  PADDED, QUOTED \"\r\n"
                 "zone=12\r\n"
                 "map_scale=62.5");
  // Files are merged key by key: this zone replaces the 12 of the first file, map_date is added,
  // and the other answers of the first file remain.
  WriteFileBytes(dir / "later.header", "zone=14\nmap_date=11/15/90\n");
  // The database name stands between options, so its place does not matter. The lower-case c is
  // accepted as a kind, and the blanks around the digit_date value are dropped as in a typed
  // answer.
  const ParsedConvert parsed =
      Parse({"--set", "zone=2.5", "--header", dir / "shelf.header", "--kind", "c", "GEO",
             "--header", dir / "later.header", "--set", "digit_date=  12/01/90  ",
             "--parameters", "GEO.prj", "--output-dir", "out", "--replace"});
  ASSERT_TRUE(parsed.request) << parsed.error;
  const ConvertRequest& r = *parsed.request;
  EXPECT_EQ(r.databaseName, "GEO");
  EXPECT_EQ(r.parameterFile, "GEO.prj");
  EXPECT_EQ(r.kind, mapdb::DatabaseKind::kCartesian);
  EXPECT_EQ(r.outputFolder, "out");
  EXPECT_TRUE(r.replace);
  const exporter::DigitHeader& d = r.answers.digit;
  // The carriage return of the line end is not part of the value.
  EXPECT_EQ(d.organization, "NORTHFIELD MAPPING UNIT");
  EXPECT_EQ(d.digitDate, "12/01/90");
  EXPECT_EQ(d.digitName, "SAMPLE");
  EXPECT_EQ(d.mapName, "");  // not given: an empty answer
  EXPECT_EQ(d.mapDate, "11/15/90");
  EXPECT_EQ(d.mapScale, 62.5f);
  // The line is split at its first equals sign, and the second belongs to the value.
  EXPECT_EQ(d.otherInfo, "A=B");
  EXPECT_EQ(d.headerZone, 2);  // the --set, given before the files, wins; half to even
  // The quotes are removed but the blanks and the comma inside them stay, as in the dialogue.
  EXPECT_EQ(r.answers.site.siteName, "  PADDED, QUOTED ");
  EXPECT_EQ(r.answers.site.siteDescription, "");
}

// After the double dash an argument that starts with dashes is taken as the database name, while
// --replace before it still counts as an option.
TEST(ConvertOptions, DoubleDashEndsTheOptions) {
  const ParsedConvert parsed = Parse({"--replace", "--", "--MAP"});
  ASSERT_TRUE(parsed.request) << parsed.error;
  EXPECT_EQ(parsed.request->databaseName, "--MAP");
  // Options that were not given stay empty instead of taking a default here, so whoever receives
  // the request can tell that nothing was chosen.
  EXPECT_FALSE(parsed.request->kind);
  EXPECT_FALSE(parsed.request->parameterFile);
  EXPECT_FALSE(parsed.request->outputFolder);
}

}  // namespace
}  // namespace quintaro::driver
