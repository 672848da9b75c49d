// Parsing the command line of --convert, reading its header files, and
// taking every answer through its field's rule.
#include "driver/convert_options.h"

#include <string_view>
#include <utility>
#include <vector>

#include "driver/convert_texts.h"
#include "files/channels.h"
#include "files/failures.h"
#include "files/folder_listing.h"
#include "format/upper.h"
#include "mapdb/records.h"

namespace quintaro::driver {
namespace {

using namespace convert_texts;

// The channel a header file is read on (nothing else is open then).
constexpr int kHeaderFileChannel = 1;

// One KEY=VALUE and where it came from ("--set", "FILE line 3").
struct GivenAnswer {
  std::string key;
  std::string value;
  // Used only in messages, to tell the user which option or line a refused answer came from.
  std::string origin;
};

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// Returns a view into `s`, so it lasts only as long as the text behind it. Text of blanks alone
// gives an empty view.
std::string_view TrimBlanks(std::string_view s) {
  while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
  while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);
  return s;
}

std::string Quoted(std::string_view text) { return "'" + std::string(text) + "'"; }

// KEY=VALUE split at the first '='; false without one.
bool SplitKeyValue(std::string_view text, GivenAnswer& answer) {
  const std::size_t equals = text.find('=');
  if (equals == std::string_view::npos) return false;
  // Only the key is trimmed, and later '=' signs belong to the value: "K = a=b" gives the key "K"
  // and the value " a=b".
  answer.key = TrimBlanks(text.substr(0, equals));
  answer.value = text.substr(equals + 1);
  return true;
}

// The lines of a header file, as GivenAnswers; "" or what is wrong.
std::string ReadHeaderFile(const std::string& path, std::vector<GivenAnswer>& answers) {
  std::string bytes;
  try {
    files::Channels channels;
    channels.OpenForReading(kHeaderFileChannel, path);
    for (int c = channels.ReadByte(kHeaderFileChannel); c >= 0;
         c = channels.ReadByte(kHeaderFileChannel)) {
      bytes.push_back(static_cast<char>(c));
    }
    channels.Close(kHeaderFileChannel);
  } catch (const files::FileFailure& failure) {
    return files::DescribeFailure(failure);
  }
  std::string_view rest = bytes;
  // Skipped lines are counted too, so the number in a message matches the line in the file.
  for (int number = 1; !rest.empty(); ++number) {
    const std::size_t end = rest.find('\n');
    std::string_view line = rest.substr(0, end);
    // Without a further LF the rest becomes empty and ends the loop. A file "a\nb\n" therefore
    // gives two lines, not a third empty one.
    rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
    // Drops one CR only. A line ending in two keeps the first in its value, and TakeGivenAnswer
    // refuses it.
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    const std::string_view content = TrimBlanks(line);
    if (content.empty() || content.front() == '#') continue;
    GivenAnswer answer;
    answer.origin = path + std::string(kLine) + std::to_string(number);
    // Splits the untrimmed line, not `content`, because blanks around the value are part of the
    // answer.
    if (!SplitKeyValue(line, answer)) return answer.origin + std::string(kNotKeyValue);
    answers.push_back(std::move(answer));
  }
  return {};
}

// The keys of all question tables in table order, joined with commas, for the message about an
// unknown key.
std::string KnownKeys() {
  std::string keys;
  for (const std::span<const HeaderQuestion> questions : kHeaderQuestionTables) {
    for (const HeaderQuestion& q : questions) {
      if (!keys.empty()) keys += ", ";
      keys += q.key;
    }
  }
  return keys;
}

std::string_view RefusalText(console::Refusal why) {
  switch (why) {
    case console::Refusal::kCommaOutsideQuotes: return kCommaOutsideQuotes;
    case console::Refusal::kTextAfterQuote: return kTextAfterQuote;
    case console::Refusal::kNotANumber: return kNotANumber;
    case console::Refusal::kTooLarge: return kTooLarge;
    case console::Refusal::kNone: break;
  }
  return {};
}

// Takes one answer into `answers`; "" or what is wrong.
std::string TakeGivenAnswer(const GivenAnswer& given, HeaderAnswers& answers) {
  const std::string where = " (" + given.origin + ")";
  const HeaderQuestion* question = FindHeaderQuestion(given.key);
  if (question == nullptr) {
    return std::string(kUnknownKey) + Quoted(given.key) + where + std::string(kKnownKeys) +
           KnownKeys();
  }
  const std::string refused = given.key + where + std::string(kRefused);
  // An answer is one line: no line of the dialogue holds a line end, and a
  // CR would stand bare inside a line of a file.
  if (given.value.find_first_of("\r\n") != std::string::npos) {
    return refused + std::string(kLineEnd);
  }
  // Stays kNone if no reason is reported; RefusalText then adds nothing to the message.
  console::Refusal why = console::Refusal::kNone;
  if (TakeHeaderAnswer(*question, given.value, answers, &why) != console::ParseStatus::kOk) {
    return refused + std::string(RefusalText(why));
  }
  return {};
}

// A result without a request. ParseConvertArguments asks for the usage when the arguments
// themselves are wrong, but not when a header file or an answer is.
ParsedConvert Wrong(std::string error, bool showUsage) {
  ParsedConvert parsed;
  parsed.error = std::move(error);
  parsed.showUsage = showUsage;
  return parsed;
}

}  // namespace

// Works in two stages: it scans all arguments, and only then reads header files and takes answers.
// A mistake in the options is thus reported before any file is opened.
ParsedConvert ParseConvertArguments(std::span<char* const> args) {
  ConvertRequest request;
  std::optional<std::string> name;
  std::vector<std::string> headerFiles;
  std::vector<GivenAnswer> sets;
  bool optionsEnded = false;

  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string_view arg = args[i];
    // A lone "-" counts as a name, and so does everything after "--", even if it starts with a
    // dash.
    const bool option = !optionsEnded && arg.size() > 1 && arg.front() == '-';
    if (!option) {
      if (name) return Wrong(std::string(kTwoNames) + Quoted(arg), true);
      name = arg;
      continue;
    }
    if (arg == "--") {
      optionsEnded = true;
      continue;
    }
    if (arg == "--replace") {
      request.replace = true;
      continue;
    }
    const bool takesValue = arg == "--parameters" || arg == "--kind" || arg == "--set" ||
                            arg == "--header" || arg == "--output-dir";
    if (!takesValue) return Wrong(std::string(kUnknownOption) + Quoted(arg), true);
    if (i + 1 >= args.size()) return Wrong(std::string(arg) + std::string(kNeedsValue), true);
    // The next argument is taken whatever it looks like: "--output-dir --replace" names a folder
    // "--replace" and does not set the replace flag.
    const std::string value = args[++i];
    // Fills an empty slot, or returns false and keeps the first value. --header and --set may
    // repeat and so do not use it.
    auto once = [&](std::optional<std::string>& slot) {
      if (slot) return false;
      slot = value;
      return true;
    };
    const std::string twice = std::string(arg) + std::string(kGivenTwice);
    if (arg == "--parameters") {
      if (!once(request.parameterFile)) return Wrong(twice, true);
    } else if (arg == "--output-dir") {
      if (!once(request.outputFolder)) return Wrong(twice, true);
    } else if (arg == "--kind") {
      if (request.kind) return Wrong(twice, true);
      const std::string letter = format::UpperAscii(value);
      // Either case is accepted, but just one letter: "g" is looked up as 'G', while "GC" gives no
      // kind and is refused.
      request.kind = letter.size() == 1 ? mapdb::KindFromLetter(letter[0]) : std::nullopt;
      if (!request.kind) return Wrong(std::string(kBadKind) + Quoted(value), true);
    } else if (arg == "--header") {
      headerFiles.push_back(value);
    } else {
      GivenAnswer answer;
      answer.origin = kFromSet;
      if (!SplitKeyValue(value, answer)) {
        return Wrong(std::string(kSetNotKeyValue) + Quoted(value), true);
      }
      sets.push_back(std::move(answer));
    }
  }
  if (!name) return Wrong(std::string(kNoName), true);
  if (files::SplitPath(*name).name.empty()) {
    return Wrong(std::string(kEmptyName) + Quoted(*name), true);
  }
  request.databaseName = *name;

  // Header files first, in their order, then every --set.
  std::vector<GivenAnswer> given;
  // All header files are read before any answer is taken, so a malformed line in the second file
  // is reported ahead of a refused value in the first.
  for (const std::string& file : headerFiles) {
    const std::string error = ReadHeaderFile(file, given);
    if (!error.empty()) return Wrong(error, false);
  }
  for (GivenAnswer& answer : sets) given.push_back(std::move(answer));
  for (const GivenAnswer& answer : given) {
    // Answers go straight into the request, so a later one for the same key replaces the earlier,
    // which has still had to pass its rule.
    const std::string error = TakeGivenAnswer(answer, request.answers);
    if (!error.empty()) return Wrong(error, false);
  }

  ParsedConvert parsed;
  // The one place where `request` is set, so its presence tells the caller that everything was
  // accepted.
  parsed.request = std::move(request);
  return parsed;
}

}  // namespace quintaro::driver
