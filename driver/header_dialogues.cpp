// The header dialogues of the digit file and the site file: each question
// of the table asked until its answer is taken by the field's rule.
#include "driver/header_dialogues.h"

#include <span>
#include <string_view>

#include "console/answers.h"
#include "driver/texts.h"

namespace quintaro::driver {
namespace {

void ShowTitle(console::Console& console, std::string_view title) {
  console.Clear();
  console.WriteLine(title);
  console.LineEnd();
}

void AskEach(console::Console& console, std::span<const HeaderQuestion> questions,
             HeaderAnswers& answers) {
  for (const HeaderQuestion& question : questions) {
    console::AskUntilTaken(console, question.prompt, /*lineEndAfter=*/true,
                           [&](std::string_view line) {
                             return TakeHeaderAnswer(question, line, answers);
                           });
  }
}

}  // namespace

exporter::DigitHeader AskDigitHeader(console::Console& console) {
  ShowTitle(console, texts::kDigitHeaderTitle);
  HeaderAnswers answers;
  AskEach(console, kDigitHeaderQuestions, answers);
  return answers.digit;
}

exporter::SiteHeader AskSiteHeader(console::Console& console) {
  ShowTitle(console, texts::kSiteHeaderTitle);
  HeaderAnswers answers;
  AskEach(console, kSiteHeaderQuestions, answers);
  return answers.site;
}

}  // namespace quintaro::driver
