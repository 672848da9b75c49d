// The class of an item by its type code.
#include "mapdb/classes.h"

namespace quintaro::mapdb {

const ItemClassRange* ClassifyItem(float typeCode) {
  for (const ItemClassRange& range : kItemClasses) {
    if (typeCode >= range.low && typeCode <= range.high) return &range;
  }
  return nullptr;
}

}  // namespace quintaro::mapdb
