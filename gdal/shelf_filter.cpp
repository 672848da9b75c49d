// The databases an attribute filter of a merged layer names.
#include <algorithm>
#include <iterator>

#include "gdal/shelf_dataset.h"
#include "ogr_swq.h"

namespace quintaro::gdal {

namespace {

using Names = std::optional<std::set<std::string>>;

// Table 0 is the filtered layer itself; the column is matched by its index there, not by how the
// filter spells its name.
bool IsDatabaseColumn(const swq_expr_node* node, int databaseField) {
  return node->eNodeType == SNT_COLUMN && node->table_index == 0 &&
         node->field_index == databaseField;
}

bool IsText(const swq_expr_node* node) {
  return node->eNodeType == SNT_CONSTANT && node->field_type == SWQ_STRING && !node->is_null &&
         node->string_value != nullptr;
}

// Works bottom-up over the filter's tree. nullopt means that this part names no set of databases;
// an empty set means that it names one that no database is in.
Names NamesOf(const swq_expr_node* node, int databaseField) {
  if (node == nullptr || node->eNodeType != SNT_OPERATION) return std::nullopt;
  const int n = node->nSubExprCount;
  swq_expr_node* const* sub = node->papoSubExpr;
  switch (node->nOperation) {
    case SWQ_EQ:
      if (n != 2) break;
      if (IsDatabaseColumn(sub[0], databaseField) && IsText(sub[1])) {
        return std::set<std::string>{sub[1]->string_value};
      }
      if (IsDatabaseColumn(sub[1], databaseField) && IsText(sub[0])) {
        return std::set<std::string>{sub[0]->string_value};
      }
      break;
    case SWQ_IN: {
      if (n < 2 || !IsDatabaseColumn(sub[0], databaseField)) break;
      std::set<std::string> names;
      for (int i = 1; i < n; ++i) {
        if (!IsText(sub[i])) return std::nullopt;
        names.insert(sub[i]->string_value);
      }
      return names;
    }
    // A side without names is passed over: `database IN ('A', 'B') AND other = 5` gives {A, B}.
    // Disjoint sides, as `database = 'A' AND database = 'B'`, give an empty set, not nullopt.
    case SWQ_AND: {
      // Each side narrows what the other lets through.
      Names names;
      for (int i = 0; i < n; ++i) {
        Names side = NamesOf(sub[i], databaseField);
        if (!side) continue;
        // The first side with names is taken whole, since intersecting it with an empty start
        // would leave nothing.
        if (!names) {
          names = std::move(side);
        } else {
          std::set<std::string> both;
          std::set_intersection(names->begin(), names->end(), side->begin(), side->end(),
                                std::inserter(both, both.begin()));
          names = std::move(both);
        }
      }
      return names;
    }
    case SWQ_OR: {
      std::set<std::string> names;
      for (int i = 0; i < n; ++i) {
        Names side = NamesOf(sub[i], databaseField);
        // One side without names spoils the whole: `database = 'A' OR other = 5` can hold in a
        // database other than A.
        if (!side) return std::nullopt;
        names.insert(side->begin(), side->end());
      }
      return names;
    }
    default:
      break;
  }
  return std::nullopt;
}

}  // namespace

std::optional<std::set<std::string>> FilteredNames(OGRFeatureQuery* query, int databaseField) {
  if (query == nullptr) return std::nullopt;
  return NamesOf(static_cast<const swq_expr_node*>(query->GetSWQExpr()), databaseField);
}

}  // namespace quintaro::gdal
