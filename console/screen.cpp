// The screen model: 25 rows of 80 cells with their colours, the cursor, and
// the writing, wrapping and scrolling rules every backend mirrors.
#include "console/screen.h"

#include <algorithm>

namespace quintaro::console {

ScreenModel::ScreenModel() { Clear(); }

void ScreenModel::SetColours(std::uint8_t fg, std::uint8_t bg) {
  fg_ = fg & 0x0F;
  bg_ = bg & 0x0F;
}

void ScreenModel::Clear() {
  const Cell blank{' ', fg_, bg_};
  for (auto& row : cells_) row.fill(blank);
  row_ = 1;
  column_ = 1;
  pendingWrap_ = false;
}

void ScreenModel::Locate(int row, int column) {
  row_ = std::clamp(row, 1, kRows);
  column_ = std::clamp(column, 1, kColumns);
  pendingWrap_ = false;
}

void ScreenModel::ScrollUp() {
  for (int r = 0; r + 1 < kLastScrollRow; ++r) cells_[r] = cells_[r + 1];
  cells_[kLastScrollRow - 1].fill(Cell{' ', fg_, bg_});
  ++scrollCount_;
}

void ScreenModel::NextRow() {
  pendingWrap_ = false;
  column_ = 1;
  if (row_ >= kLastScrollRow) {
    // The status row is outside the scrolling area: a line end there, like
    // one on the last scrolling row, scrolls rows 1 to 24 and lands on 24.
    ScrollUp();
    row_ = kLastScrollRow;
  } else {
    ++row_;
  }
}

void ScreenModel::Write(std::string_view text) {
  for (char c : text) {
    if (pendingWrap_) {
      // The status row never wraps: whatever goes past column 80 is lost.
      if (row_ == kStatusRow) continue;
      NextRow();
    }
    cells_[row_ - 1][column_ - 1] = Cell{c, fg_, bg_};
    if (column_ == kColumns) {
      pendingWrap_ = true;
    } else {
      ++column_;
    }
  }
}

void ScreenModel::LineEnd() { NextRow(); }

const Cell& ScreenModel::At(int row, int column) const {
  return cells_[std::clamp(row, 1, kRows) - 1][std::clamp(column, 1, kColumns) - 1];
}

std::string ScreenModel::RowText(int row) const {
  std::string text(kColumns, ' ');
  const auto& cells = cells_[std::clamp(row, 1, kRows) - 1];
  for (int c = 0; c < kColumns; ++c) text[c] = cells[c].ch;
  return text;
}

}  // namespace quintaro::console
