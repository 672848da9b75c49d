// What an item of a DORVA database is, by its type code: the class table
// that the converter's item loop and every other reader of the database
// share.
#pragma once

namespace quintaro::mapdb {

enum class ItemClass {
  kNone,
  kVector,       // digit-file record and a label at the label point
  kSingleSite,   // one site at point 1
  kSiteSeries,   // one site per point
  kLabelSeries,  // labels at point 1 alone, or at points 3, 5, 7, ...
  kSingleLabel,  // one label at point 1
};

struct ItemClassRange {
  float low;   // inclusive
  float high;  // inclusive
  ItemClass itemClass;
  char labelLetter;  // letter of the attribute-file labels, 0 when none
};

// Every bound is inclusive; a type code between two ranges (99.5, 199.5)
// belongs to no class.
constexpr ItemClassRange kItemClasses[] = {
    {1.0f, 99.0f, ItemClass::kVector, 'L'},
    {100.0f, 199.0f, ItemClass::kSingleSite, 0},
    {200.0f, 299.0f, ItemClass::kSingleSite, 0},
    {300.0f, 399.0f, ItemClass::kSiteSeries, 0},
    {400.0f, 499.0f, ItemClass::kVector, 'A'},
    {500.0f, 599.0f, ItemClass::kLabelSeries, 'A'},
    {600.0f, 699.0f, ItemClass::kVector, 'L'},
    {700.0f, 799.0f, ItemClass::kSingleLabel, 'A'},
};

// The range `typeCode` falls in, or nullptr (no class).
const ItemClassRange* ClassifyItem(float typeCode);

// Label series (500 to 599) of more than one point: labels at points 3, 5,
// 7, ...
constexpr int kFirstSeriesLabel = 3;
constexpr int kSeriesLabelStep = 2;

}  // namespace quintaro::mapdb
