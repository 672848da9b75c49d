// The text screen as the program sees it: 80 columns by 25 rows of cells,
// each with a character and a foreground and background colour of the PC
// text palette, and a cursor. This model is the truth; a backend only
// mirrors it to a terminal or to plain lines.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace quintaro::console {

constexpr int kColumns = 80;
constexpr int kRows = 25;
constexpr int kStatusRow = 25;      // never scrolls; reached only by Locate
constexpr int kLastScrollRow = 24;  // writing past it scrolls rows 1 to 24 up

// Colours of the PC text palette (not the curses or ANSI numbering).
enum Colour : std::uint8_t {
  kBlack = 0,
  kBlue = 1,
  kGreen = 2,
  kCyan = 3,
  kRed = 4,
  kMagenta = 5,
  kBrown = 6,
  kWhite = 7,
  kGrey = 8,
  kBrightBlue = 9,
  kBrightGreen = 10,
  kBrightCyan = 11,
  kBrightRed = 12,
  kBrightMagenta = 13,
  kYellow = 14,
  kBrightWhite = 15,
};

struct Cell {
  char ch = ' ';
  std::uint8_t fg = kWhite;
  std::uint8_t bg = kBlack;
  bool operator==(const Cell&) const = default;
};

class ScreenModel {
 public:
  ScreenModel();

  void SetColours(std::uint8_t fg, std::uint8_t bg);
  // Every cell blank in the current colours, cursor at row 1, column 1.
  void Clear();
  // Rows and columns count from 1.
  void Locate(int row, int column);
  // Writes at the cursor. Past column 80 the text continues on the next row;
  // past row 24 rows 1 to 24 scroll up. Text on row 25 stays on row 25: what
  // goes past its column 80 is dropped. A character written in column 80
  // leaves the cursor there with the wrap pending, so that a line end right
  // after a full row does not add an empty row.
  void Write(std::string_view text);
  // Cursor to column 1 of the next row (scrolling as Write does). From row 24
  // or row 25 it scrolls rows 1 to 24 up and lands on row 24.
  void LineEnd();

  int Row() const { return row_; }
  int Column() const { return column_; }
  std::uint8_t Foreground() const { return fg_; }
  std::uint8_t Background() const { return bg_; }
  const Cell& At(int row, int column) const;
  // The 80 characters of a row.
  std::string RowText(int row) const;
  // How often rows 1 to 24 have scrolled since construction.
  std::uint64_t ScrollCount() const { return scrollCount_; }

 private:
  void ScrollUp();
  void NextRow();
  std::array<std::array<Cell, kColumns>, kRows> cells_;
  int row_ = 1;
  int column_ = 1;
  std::uint8_t fg_ = kWhite;
  std::uint8_t bg_ = kBlack;
  bool pendingWrap_ = false;
  std::uint64_t scrollCount_ = 0;
};

}  // namespace quintaro::console
