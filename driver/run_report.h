// What each database of a run reported: the lines of its conversion (the
// corner lines, the short items, the damage, the projection's messages) and
// its figures. On the terminal the screen is cleared after the corner lines
// and after every database, so the operator sees none of these lines: when
// a terminal run ends they are written to the restored terminal, with one
// summary line per database. The report also tells whether the run met
// damage, which gives its exit status.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "export/item_loop.h"
#include "mapdb/database.h"

namespace quintaro::driver {

struct DatabaseReport {
  std::string name;
  std::vector<std::string> lines;
  exporter::ConversionFigures figures;
  bool converted = false;   // the item loop ran
  bool unreadable = false;  // a file does not hold its header or corners
  bool Damaged() const;
  // The database cannot be read, for the reason `problem` (kept as a line).
  void Unreadable(mapdb::HeaderStatus problem);
};

class RunReport {
 public:
  // A new database of the run, named as typed.
  DatabaseReport& Begin(const std::string& name);
  DatabaseReport* Current() { return databases_.empty() ? nullptr : &databases_.back(); }

  bool AnyDamage() const;
  const std::vector<DatabaseReport>& Databases() const { return databases_; }

  // The summary line of one database: items, points written, points
  // refused, damage.
  static std::string SummaryLine(const DatabaseReport& report);
  // Every database's lines, each followed by its summary line.
  void Print(std::FILE* out) const;

 private:
  std::vector<DatabaseReport> databases_;
};

// The lines that say why a database cannot be read.
std::string_view HeaderProblemText(mapdb::HeaderStatus status);

}  // namespace quintaro::driver
