// The point lines, many at once, in two passes over a group of lines: the
// first (format/coordinate_texts.h) decides the rounding of every field and
// finds the indexes of its texts, on the path the processor runs best; the
// second writes a field that the first takes as three table texts and the
// point, and gives the lines with a field not taken to
// FormatCoordinateField.
#include "format/coordinate_lines.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <stdexcept>

#include "format/coordinate_texts.h"
#include "format/digits.h"
#include "format/fast.h"

namespace quintaro::format {
namespace {

using detail::CoordinateTexts;
using detail::kDigitPairs;
using detail::kHalf;
using detail::kWholeLow;
using detail::kWholeLowNegative;

constexpr int kGroup = detail::kCoordinateGroup;
constexpr int kFieldWidth = kCoordinateLineFieldWidth;
static_assert(kFieldWidth == kCoordinateFieldMinWidth,
              "the lines' fields are the narrowest coordinate fields");

// The whole-number part of a field, below 10^8, in two halves of four
// digits, h = whole / 10^4 and l = whole % 10^4. The field's first five
// columns (the sign column and the high digits) are a text of
// kHalfTexts.high, the next four one of kHalfTexts.low (the indexes of
// format/coordinate_texts.h):
//   high[0][h], high[1][h]: h right-aligned in five columns with blanks for
//     its leading zeros, and "-" before its first digit in high[1]; for
//     h = 0 five blanks, or four and "-" (the sign of a low half of four
//     digits);
//   low[0][l]: the four digits of l, after a high half that has digits;
//   low[1][l], low[2][l]: l as the whole number (h = 0), right-aligned with
//     blanks for its leading zeros (at least the digit "0"), and "-" before
//     its first digit in low[2] when it has fewer than four.
constexpr int kHighColumns = 5;
constexpr int kLowColumns = 4;

struct HalfTexts {
  std::uint64_t high[2][kHalf];  // the first kHighColumns bytes
  std::uint32_t low[3][kHalf];
};

// The text of n right-aligned in `columns` columns, the first character in
// the lowest byte: its digits (`columns` of them when `zeros`, else at least
// `minimumDigits` and none for its leading zeros), blanks before them, and
// "-" just before the first digit when `negative`.
constexpr std::uint64_t HalfText(int n, int columns, bool zeros, int minimumDigits,
                                 bool negative) {
  int digits = columns;
  if (!zeros) {
    digits = n >= 1000 ? 4 : n >= 100 ? 3 : n >= 10 ? 2 : n >= 1 ? 1 : 0;
    if (digits < minimumDigits) digits = minimumDigits;
  }
  std::uint64_t word = 0;
  int rest = n;
  for (int i = 0; i < columns; ++i, rest /= 10) {  // i columns from the right
    const char c = i < digits                ? static_cast<char>('0' + rest % 10)
                   : negative && i == digits ? '-'
                                             : ' ';
    word |= std::uint64_t{static_cast<unsigned char>(c)} << (8 * (columns - 1 - i));
  }
  return word;
}

// Each form of the texts in a constant of its own (an evaluation that the
// compilers' step limits allow), then all of them in one table.
template <typename Text>
struct HalfTextForm {
  Text text[kHalf];
};
template <typename Text>
constexpr HalfTextForm<Text> MakeHalfTextForm(int columns, bool zeros, int minimumDigits,
                                              bool negative) {
  HalfTextForm<Text> form{};
  for (int n = 0; n < kHalf; ++n) {
    form.text[n] = static_cast<Text>(HalfText(n, columns, zeros, minimumDigits, negative));
  }
  return form;
}
constexpr auto kHighForm = MakeHalfTextForm<std::uint64_t>(kHighColumns, false, 0, false);
constexpr auto kHighNegativeForm = MakeHalfTextForm<std::uint64_t>(kHighColumns, false, 0, true);
constexpr auto kLowForm = MakeHalfTextForm<std::uint32_t>(kLowColumns, true, 0, false);
constexpr auto kWholeLowForm = MakeHalfTextForm<std::uint32_t>(kLowColumns, false, 1, false);
constexpr auto kWholeLowNegativeForm =
    MakeHalfTextForm<std::uint32_t>(kLowColumns, false, 1, true);

constexpr HalfTexts MakeHalfTexts() {
  HalfTexts t{};
  for (int n = 0; n < kHalf; ++n) {
    t.high[0][n] = kHighForm.text[n];
    t.high[1][n] = kHighNegativeForm.text[n];
    t.low[0][n] = kLowForm.text[n];
    t.low[kWholeLow][n] = kWholeLowForm.text[n];
    t.low[kWholeLowNegative][n] = kWholeLowNegativeForm.text[n];
  }
  return t;
}

inline constexpr HalfTexts kHalfTexts = MakeHalfTexts();

// Field `column` of line k of the second pass at `out`, its 12 characters
// (the bytes of FormatCoordinateField in 12 columns, format/fast.h) and
// then `next`.
inline void WriteField(char* out, const CoordinateTexts& texts, int column, int k, char next) {
  const std::uint64_t high = (&kHalfTexts.high[0][0])[texts.high[column][k]];
  const std::uint32_t low = (&kHalfTexts.low[0][0])[texts.low[column][k]];
  std::uint16_t decimals = 0;
  std::memcpy(&decimals, kDigitPairs + texts.decimals[column][k], 2);
  const std::uint32_t tail = std::uint32_t{'.'} | std::uint32_t{decimals} << 8 |
                             std::uint32_t{static_cast<unsigned char>(next)} << 24;
  std::memcpy(out, &high, 8);  // its last three bytes are the low half's
  std::memcpy(out + kHighColumns, &low, 4);
  std::memcpy(out + kHighColumns + kLowColumns, &tail, 4);
}

LinesPath& CurrentPath() {
  static LinesPath path = [] {
    for (LinesPath p : {LinesPath::kAvx512, LinesPath::kAvx2}) {
      if (CanRunLinesPath(p)) return p;
    }
    return LinesPath::kPlain;
  }();
  return path;
}

// The first pass on the path taken.
bool FindTexts(const double* first, const double* second, int m, CoordinateTexts& texts) {
#if defined(QUINTARO_LINES_VECTOR)
  switch (CurrentPath()) {
    case LinesPath::kAvx512:
      return detail::FindCoordinateTextsAvx512(first, second, m, texts);
    case LinesPath::kAvx2:
      return detail::FindCoordinateTextsAvx2(first, second, m, texts);
    case LinesPath::kPlain:
      break;
  }
#endif
  return detail::FindCoordinateTexts<1>(first, second, m, texts);
}

}  // namespace

bool CanRunLinesPath(LinesPath path) {
  switch (path) {
    case LinesPath::kPlain:
      return true;
#if defined(QUINTARO_LINES_VECTOR)
    // Each is also false when the system does not save the registers of
    // the instruction set.
    case LinesPath::kAvx2:
      return __builtin_cpu_supports("avx2");
    case LinesPath::kAvx512:
      return __builtin_cpu_supports("avx2") && __builtin_cpu_supports("avx512f");
#else
    case LinesPath::kAvx2:
    case LinesPath::kAvx512:
      return false;
#endif
  }
  return false;
}

LinesPath ActiveLinesPath() { return CurrentPath(); }

LinesPath ForceLinesPathForTesting(LinesPath path) {
  if (!CanRunLinesPath(path)) {
    throw std::invalid_argument("this processor cannot run that path of the point lines");
  }
  const LinesPath before = CurrentPath();
  CurrentPath() = path;
  return before;
}

int FormatCoordinateLines(char*& out, const char* limit, const double* first,
                          const double* second, int n, std::string_view lineEnd) {
  char lineEndWord[kCoordinateLineEndMax] = {};
  std::memcpy(lineEndWord, lineEnd.data(), lineEnd.size());
  // A line of the second pass: blank, field, blank, field, line end.
  const auto lineLength = static_cast<std::ptrdiff_t>(2 * (1 + kFieldWidth) + lineEnd.size());
  constexpr auto kRoom = static_cast<std::ptrdiff_t>(kCoordinateLineRoom);
  CoordinateTexts texts;
  char* p = out;
  int written = 0;
  const auto writeLine = [&](int k) {
    p[0] = ' ';
    WriteField(p + 1, texts, 0, k, ' ');
    WriteField(p + 2 + kFieldWidth, texts, 1, k, lineEndWord[0]);
    std::memcpy(p + 2 * (1 + kFieldWidth), lineEndWord, kCoordinateLineEndMax);
    p += lineLength;
  };
  while (written < n && limit - p >= kRoom) {
    const int left = n - written;
    // Lines of the second pass that start with the room left.
    const std::ptrdiff_t fit = (limit - p - kRoom) / lineLength + 1;
    const int m = static_cast<int>(std::min<std::ptrdiff_t>({left, kGroup, fit}));
    const double* const f = first + written;
    const double* const s = second + written;
    if (FindTexts(f, s, m, texts)) {
      for (int k = 0; k < m; ++k) writeLine(k);
      written += m;
      continue;
    }
    // Line by line while the room lasts: the lines not taken through
    // FormatCoordinateField.
    for (int k = 0; k < m && limit - p >= kRoom; ++k) {
      if (texts.LineTaken(k)) {
        writeLine(k);
      } else {
        *p++ = ' ';
        p = FormatCoordinateField(p, f[k], kFieldWidth);
        *p++ = ' ';
        p = FormatCoordinateField(p, s[k], kFieldWidth);
        std::memcpy(p, lineEnd.data(), lineEnd.size());
        p += lineEnd.size();
      }
      ++written;
    }
  }
  out = p;
  return written;
}

}  // namespace quintaro::format
