/*
 * Checks which class a numeric item type code falls into, at the edges of the ranges and in the
 * fractional gaps between them, and which label letter its range carries.
 */
#include <gtest/gtest.h>

#include "mapdb/classes.h"

namespace quintaro::mapdb {
namespace {

TEST(ClassifyItem, InclusiveRangesAndNoClassBetweenThem) {
  const struct Case {
    float typeCode;
    ItemClass want;
  } cases[] = {
      {0.0f, ItemClass::kNone},          {0.999f, ItemClass::kNone},
      {1.0f, ItemClass::kVector},        {99.0f, ItemClass::kVector},
      {99.5f, ItemClass::kNone},         {100.0f, ItemClass::kSingleSite},
      {199.0f, ItemClass::kSingleSite},  {199.5f, ItemClass::kNone},
      {200.0f, ItemClass::kSingleSite},  {299.0f, ItemClass::kSingleSite},
      {299.5f, ItemClass::kNone},        {300.0f, ItemClass::kSiteSeries},
      {450.0f, ItemClass::kVector},      {599.0f, ItemClass::kLabelSeries},
      {650.0f, ItemClass::kVector},      {799.0f, ItemClass::kSingleLabel},
      {800.0f, ItemClass::kNone},        {-5.0f, ItemClass::kNone},
  };
  for (const Case& c : cases) {
    // A code outside the ranges may come back as null, which counts as kNone here: 99.5 lies past
    // 99 but short of 100.
    const ItemClassRange* range = ClassifyItem(c.typeCode);
    EXPECT_EQ(range ? range->itemClass : ItemClass::kNone, c.want) << c.typeCode;
  }
  // Both codes lie inside a range, so the result is used directly.
  EXPECT_EQ(ClassifyItem(50.0f)->labelLetter, 'L');
  EXPECT_EQ(ClassifyItem(450.0f)->labelLetter, 'A');
}

}  // namespace
}  // namespace quintaro::mapdb
