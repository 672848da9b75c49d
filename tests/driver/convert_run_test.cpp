// Conversions with no dialogue, in process: the same files and report
// lines as the dialogue for the same answers, the outcomes before anything
// is written (existing outputs, the kind, the parameter file), the output
// folder, and files that appear whole or not at all (a failed write, a file
// that appears meanwhile, a conversion killed midway).
#include "driver/convert_run.h"

#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "driver/convert_options.h"
#include "export/grass_files.h"
#include "tests/driver/run_support.h"

namespace quintaro::drivertest {
namespace {

using testsupport::DorvaDatabase;
using testsupport::FileExists;
using testsupport::ReadFileBytes;
using testsupport::TempDir;
using testsupport::WriteFileBytes;

const char* const kExtensions[] = {".DIG", ".ATT", ".SIT"};

// The header answers of HeaderAnswers() as --set options.
std::vector<std::string> Sets() {
  const char* const keys[] = {"organization", "digit_date", "digit_name", "map_name",
                              "map_date",     "map_scale",  "other_info", "zone",
                              "site_name",    "site_description"};
  std::vector<std::string> args;
  const std::vector<std::string> answers = HeaderAnswers();
  for (std::size_t i = 0; i < answers.size(); ++i) {
    args.push_back("--set");
    args.push_back(std::string(keys[i]) + "=" + answers[i]);
  }
  return args;
}

std::string Contents(std::FILE* file) {
  std::string text;
  std::rewind(file);
  char buffer[4096];
  std::size_t n = 0;
  while ((n = std::fread(buffer, 1, sizeof buffer, file)) > 0) text.append(buffer, n);
  std::fclose(file);
  return text;
}

struct Converted {
  int status = -1;
  std::string out;
  std::string err;
};

// The names in a folder, sorted.
std::vector<std::string> EntriesOf(const std::string& folder) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    names.push_back(entry.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

class ConvertRun : public DriverRun {
 protected:
  // --convert with `args` (the header answers of Sets() first).
  Converted Convert(std::vector<std::string> args, bool withSets = true) {
    if (withSets) {
      std::vector<std::string> all = Sets();
      all.insert(all.end(), args.begin(), args.end());
      args = all;
    }
    std::vector<char*> argv;
    for (std::string& arg : args) argv.push_back(arg.data());
    const driver::ParsedConvert parsed = driver::ParseConvertArguments(argv);
    Converted c;
    if (!parsed.request) {
      c.status = driver::kConvertRefused;
      c.err = parsed.error;
      return c;
    }
    files::Channels channels;
    if (faultHook) channels.SetFaultHook(faultHook);
    std::FILE* out = std::tmpfile();
    std::FILE* err = std::tmpfile();
    c.status = driver::RunConversion(*parsed.request, channels, out, err);
    c.out = Contents(out);
    c.err = Contents(err);
    return c;
  }

  // The dialogue's run of `name` (and its parameter file) with the same
  // answers: its status and the report it prints at the end of a terminal
  // run.
  Converted Dialogue(const std::string& name, const std::string& parameters = "") {
    std::vector<std::string> lines = {name};
    if (!parameters.empty()) lines.push_back(parameters);
    auto console = std::make_unique<OperatorConsole>(Concat({WithHeaders(lines), {""}}));
    files::Channels channels;
    driver::RunReport report;
    Converted c;
    c.status = driver::RunConverter(*console, channels, &report);
    std::FILE* out = std::tmpfile();
    report.Print(out);
    c.out = Contents(out);
    return c;
  }
};

std::string MercatorParameters() { return "4\r\n6370.997\r\n6370.997\r\n105,0,0,W\r\n"; }

DorvaDatabase GeodeticSheet() {
  DorvaDatabase db{'G'};
  db.title = "SHEET";
  db.corners = {{{40, -105}, {40, -100}, {45, -100}, {45, -105}}};
  db.AddItem(5, 1, {{41, -104}, {44, -101}});
  db.AddItem(150, 2, {{42, -103}});
  db.AddItem(10, 3, {{43, -102}});  // a short item
  return db;
}

TEST_F(ConvertRun, SameFilesStatusAndReportAsTheDialogue) {
  struct Case {
    const char* label;
    DorvaDatabase db;
    bool geodetic;
    int status;
  };
  DorvaDatabase damaged = SmallCartesianMap();
  damaged.AddItem(5, 14, {{130, 240}, {140, 250}, {150, 260}});
  damaged.coordinateBytes = 8 * (5 + 4);  // the last item keeps one of its points
  const Case cases[] = {
      {"Cartesian", SmallCartesianMap(), false, driver::kConvertClean},
      {"geodetic", GeodeticSheet(), true, driver::kConvertClean},
      {"damaged", damaged, false, driver::kConvertDamaged},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    TempDir a, b;
    c.db.Write(a / "MAP");
    c.db.Write(b / "MAP");
    WriteFileBytes(a / "MAP.PRJ", MercatorParameters());
    WriteFileBytes(b / "MAP.PRJ", MercatorParameters());
    const Converted dialogue = Dialogue(a / "MAP", c.geodetic ? a / "MAP.PRJ" : "");
    std::vector<std::string> args = {b / "MAP"};
    if (c.geodetic) args.insert(args.end(), {"--parameters", b / "MAP.PRJ"});
    const Converted converted = Convert(args);
    EXPECT_EQ(dialogue.status, c.status);
    EXPECT_EQ(converted.status, c.status) << converted.err;
    EXPECT_EQ(converted.err, "");
    // The report names the database as it was given.
    std::string report = dialogue.out;
    for (std::size_t at = report.find(a.Path()); at != std::string::npos;
         at = report.find(a.Path())) {
      report.replace(at, a.Path().size(), b.Path());
    }
    EXPECT_EQ(converted.out, report);
    for (const char* extension : kExtensions) {
      EXPECT_EQ(ReadFileBytes(b / "MAP" + extension), ReadFileBytes(a / "MAP" + extension))
          << extension;
    }
    // Nothing but the three files was left.
    EXPECT_EQ(EntriesOf(b.Path()), EntriesOf(a.Path()));
  }
}

TEST_F(ConvertRun, ExistingOutputFilesAreReplacedOnlyWithReplace) {
  const DorvaDatabase db = SmallCartesianMap();
  db.Write(Base("REF"));
  ASSERT_EQ(Convert({Base("REF")}).status, driver::kConvertClean);
  for (const char* existing : kExtensions) {
    for (const bool replace : {false, true}) {
      SCOPED_TRACE(std::string(existing) + (replace ? " --replace" : ""));
      TempDir here;
      db.Write(here / "MAP");
      WriteFileBytes(here / "MAP" + existing, "OLD\r\n");
      std::vector<std::string> args = {here / "MAP"};
      if (replace) args.push_back("--replace");
      const Converted c = Convert(args);
      for (const char* extension : kExtensions) {
        const std::string file = here / "MAP" + extension;
        if (replace) {
          EXPECT_EQ(ReadFileBytes(file), Read(std::string("REF") + extension)) << extension;
        } else if (std::string(extension) == existing) {
          EXPECT_EQ(ReadFileBytes(file), "OLD\r\n");
        } else {
          EXPECT_FALSE(FileExists(file)) << extension;
        }
      }
      if (replace) {
        EXPECT_EQ(c.status, driver::kConvertClean) << c.err;
        EXPECT_EQ(c.err, "");
      } else {
        EXPECT_EQ(c.status, driver::kConvertRefused);
        EXPECT_EQ(c.err, "quintaro: --convert: " + (here / "MAP") + existing +
                             " already exists (--replace replaces it)\n");
        EXPECT_EQ(c.out, "");
      }
      EXPECT_EQ(EntriesOf(here.Path()).size(), replace ? 5u : 3u);
    }
  }
}

TEST_F(ConvertRun, ALinkInAnOutputsPlaceIsReplacedNeverFollowed) {
  SmallCartesianMap().Write(Base("MAP"));
  WriteFileBytes(File("TARGET"), "keep");
  ASSERT_EQ(::symlink(File("TARGET").c_str(), File("MAP.DIG").c_str()), 0);
  ASSERT_EQ(::symlink(File("NOWHERE").c_str(), File("MAP.ATT").c_str()), 0);
  const Converted refused = Convert({Base("MAP")});
  EXPECT_EQ(refused.status, driver::kConvertRefused);
  EXPECT_EQ(refused.err, "quintaro: --convert: " + File("MAP.DIG") + ", " + File("MAP.ATT") +
                             " already exist (--replace replaces them)\n");
  const Converted replaced = Convert({Base("MAP"), "--replace"});
  EXPECT_EQ(replaced.status, driver::kConvertClean) << replaced.err;
  struct stat st {};
  ASSERT_EQ(::lstat(File("MAP.DIG").c_str(), &st), 0);
  EXPECT_TRUE(S_ISREG(st.st_mode));
  EXPECT_EQ(Read("TARGET"), "keep");
  EXPECT_FALSE(Exists("NOWHERE"));
}

TEST_F(ConvertRun, OutputFolderTakesTheFilesAndItsOwnExistingOnesCount) {
  const std::string shelf = File("shelf");
  const std::string out = File("out");
  ASSERT_EQ(::mkdir(shelf.c_str(), 0755), 0);
  ASSERT_EQ(::mkdir(out.c_str(), 0755), 0);
  SmallCartesianMap().Write(shelf + "/MAP");
  SmallCartesianMap().Write(Base("REF"));
  ASSERT_EQ(Convert({Base("REF")}).status, driver::kConvertClean);
  // Files beside the database do not count; the folder's own do.
  WriteFileBytes(shelf + "/MAP.DIG", "OLD\r\n");
  ASSERT_EQ(::chmod(shelf.c_str(), 0555), 0);  // read-only (for all but root)
  const std::vector<std::string> shelfBefore = EntriesOf(shelf);
  const Converted c = Convert({shelf + "/MAP", "--output-dir", out});
  EXPECT_EQ(c.status, driver::kConvertClean) << c.err;
  EXPECT_EQ(EntriesOf(shelf), shelfBefore);
  EXPECT_EQ(ReadFileBytes(shelf + "/MAP.DIG"), "OLD\r\n");
  EXPECT_EQ(EntriesOf(out), (std::vector<std::string>{"MAP.ATT", "MAP.DIG", "MAP.SIT"}));
  for (const char* extension : kExtensions) {
    EXPECT_EQ(ReadFileBytes(out + "/MAP" + extension), Read(std::string("REF") + extension));
  }
  // A trailing slash is the same folder; its files now exist.
  const Converted again = Convert({shelf + "/MAP", "--output-dir", out + "/"});
  EXPECT_EQ(again.status, driver::kConvertRefused);
  const std::string all = out + "/MAP.DIG, " + out + "/MAP.ATT, " + out + "/MAP.SIT";
  EXPECT_NE(again.err.find(all + " already exist"), std::string::npos) << again.err;
  const Converted notAFolder = Convert({shelf + "/MAP", "--output-dir", shelf + "/MAP.NDX"});
  EXPECT_EQ(notAFolder.status, driver::kConvertRefused);
  EXPECT_EQ(notAFolder.err, "quintaro: --convert: " + shelf + "/MAP.NDX is not a folder\n");
  ASSERT_EQ(::chmod(shelf.c_str(), 0755), 0);
}

TEST_F(ConvertRun, WhatTheDatabaseNeedsIsCheckedBeforeAnythingIsWritten) {
  DorvaDatabase untold = SmallCartesianMap();
  untold.kindLetter = 0;
  untold.Write(Base("UNTOLD"));
  GeodeticSheet().Write(Base("SHEET"));
  SmallCartesianMap().Write(Base("CART"));
  DorvaDatabase cut = SmallCartesianMap();
  cut.indexBytes = 10;
  cut.Write(Base("CUT"));
  WriteFileBytes(File("MERC.PRJ"), MercatorParameters());
  // Parameters that project no corner: an unknown code.
  WriteFileBytes(File("BAD.PRJ"), "9\r\n6370.997\r\n6370.997\r\n");
  const std::string start = "quintaro: --convert: ";
  const struct Case {
    std::vector<std::string> args;
    int status;
    std::string err;
    std::string out = "";
  } cases[] = {
      {{Base("UNTOLD")}, driver::kConvertRefused,
       Base("UNTOLD") + ": the index does not say whether the database is geodetic or "
                        "Cartesian: give --kind G or --kind C\n"},
      {{Base("SHEET")}, driver::kConvertRefused,
       Base("SHEET") + ": a geodetic database needs its projection parameter file: give "
                       "--parameters FILE\n"},
      {{Base("SHEET"), "--parameters", File("NOPE.PRJ")}, driver::kConvertFailed,
       File("NOPE.PRJ") + ": cannot open: File not found\n"},
      {{Base("SHEET"), "--parameters", File("BAD.PRJ")}, driver::kConvertFailed,
       Base("SHEET") + ": no map corner can be projected with the parameters of " +
           File("BAD.PRJ") + "\n",
       "ILLEGAL PROJECTION\nILLEGAL PROJECTION\nILLEGAL PROJECTION\nILLEGAL PROJECTION\n"
       "CORNERS(METERS) = CANNOT BE PROJECTED\nCORNERS(METERS) = CANNOT BE PROJECTED\n"
       "CORNERS(METERS) = CANNOT BE PROJECTED\nCORNERS(METERS) = CANNOT BE PROJECTED\n"
       "NO MAP CORNER CAN BE PROJECTED WITH THESE PARAMETERS\n"},
      {{Base("CUT")}, driver::kConvertFailed,
       Base("CUT") + ": THE INDEX FILE ENDS BEFORE ITS HEADER\n",
       "THE INDEX FILE ENDS BEFORE ITS HEADER\n" + Base("CUT") + ": CANNOT BE READ\n"},
      {{Base("NONE")}, driver::kConvertFailed, Base("NONE") + ".NDX: File not found\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args.front());
    const std::vector<std::string> before = Entries();
    const Converted r = Convert(c.args);
    EXPECT_EQ(r.status, c.status);
    EXPECT_EQ(r.err, start + c.err);
    EXPECT_EQ(r.out, c.out);
    EXPECT_EQ(Entries(), before);
  }
  // The kind given, or told by the index whatever is given.
  EXPECT_EQ(Convert({Base("UNTOLD"), "--kind", "C"}).status, driver::kConvertClean);
  EXPECT_EQ(Read("UNTOLD.DIG"), [&] {
    EXPECT_EQ(Convert({Base("CART")}).status, driver::kConvertClean);
    return Read("CART.DIG");
  }());
  EXPECT_EQ(Convert({Base("SHEET"), "--kind", "C", "--parameters", File("MERC.PRJ")}).status,
            driver::kConvertClean);
  // A Cartesian database does not use a parameter file: said, and converted.
  const Converted warned = Convert({Base("CART"), "--replace", "--parameters", File("NOPE.PRJ")});
  EXPECT_EQ(warned.status, driver::kConvertClean);
  EXPECT_EQ(warned.err, start + Base("CART") + ": Cartesian, the parameter file is not used: " +
                            File("NOPE.PRJ") + "\n");
}

// Nothing of the conversion is in the folder but its database.
void ExpectOnlyTheDatabase(const std::string& folder) {
  EXPECT_EQ(EntriesOf(folder), (std::vector<std::string>{"MAP.LSF", "MAP.NDX"}));
}

TEST_F(ConvertRun, AFailedWriteLeavesNoFileAndNoTemporary) {
  DorvaDatabase db = SmallCartesianMap();
  db.Write(Base("MAP"));
  faultHook = [](files::Operation op, int channel, const std::string&, std::uint64_t) {
    return op == files::Operation::kWrite && channel == exporter::kSiteChannel
               ? std::int16_t{files::kDiskFull}
               : std::int16_t{0};
  };
  const Converted c = Convert({Base("MAP")});
  EXPECT_EQ(c.status, driver::kConvertFailed);
  EXPECT_NE(c.err.find(": cannot write: Disk full"), std::string::npos) << c.err;
  EXPECT_EQ(c.out, "");
  ExpectOnlyTheDatabase(dir.Path());
}

TEST_F(ConvertRun, AFileThatAppearsMeanwhileIsNotReplacedAndNothingIsLeft) {
  SmallCartesianMap().Write(Base("MAP"));
  // Someone writes MAP.SIT while the conversion runs; the files are
  // renamed ATT first, then SIT.
  faultHook = [&](files::Operation op, int, const std::string& name, std::uint64_t) {
    if (op == files::Operation::kRename && name == File("MAP.SIT")) {
      WriteFileBytes(name, "THEIRS\r\n");
    }
    return std::int16_t{0};
  };
  const Converted c = Convert({Base("MAP")});
  EXPECT_EQ(c.status, driver::kConvertRefused);
  EXPECT_EQ(c.err, "quintaro: --convert: " + File("MAP.SIT") +
                       " already exists (--replace replaces it)\n");
  EXPECT_EQ(Entries(), (std::vector<std::string>{"MAP.LSF", "MAP.NDX", "MAP.SIT"}));
  EXPECT_EQ(Read("MAP.SIT"), "THEIRS\r\n");
}

TEST_F(ConvertRun, TheDigitFileIsRenamedLastAndAnOldOneRemovedFirst) {
  SmallCartesianMap().Write(Base("MAP"));
  std::vector<std::string> steps;
  faultHook = [&](files::Operation op, int, const std::string& name, std::uint64_t) {
    if (op == files::Operation::kRename || op == files::Operation::kDelete) {
      steps.push_back(std::string(files::OperationName(op)) + " " +
                      name.substr(name.rfind('/') + 1));
    }
    return std::int16_t{0};
  };
  ASSERT_EQ(Convert({Base("MAP")}).status, driver::kConvertClean);
  EXPECT_EQ(steps,
            (std::vector<std::string>{"rename MAP.ATT", "rename MAP.SIT", "rename MAP.DIG"}));
  steps.clear();
  ASSERT_EQ(Convert({Base("MAP"), "--replace"}).status, driver::kConvertClean);
  EXPECT_EQ(steps, (std::vector<std::string>{"delete MAP.DIG", "rename MAP.ATT", "rename MAP.SIT",
                                             "rename MAP.DIG"}));
}

// A database whose digit file outgrows a write block many times over.
DorvaDatabase LargeMap() {
  DorvaDatabase db{'C'};
  db.title = "LARGE";
  db.corners = {{{0, 0}, {5000, 0}, {5000, 5000}, {0, 5000}}};
  for (int item = 0; item < 40; ++item) {
    std::vector<testsupport::DorvaPoint> points;
    for (int j = 0; j < 1000; ++j) points.push_back({1.0 * j, 1.0 * item});
    db.AddItem(5, static_cast<float>(item), points);
  }
  return db;
}

TEST_F(ConvertRun, AConversionKilledMidwayLeavesNoDigitFileAndTheNextOneCompletes) {
  const DorvaDatabase db = LargeMap();
  db.Write(Base("MAP"));
  int ready[2];
  ASSERT_EQ(::pipe(ready), 0);
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // Stops at the second block of the digit file, the attribute and site
    // files still in their buffers, until it is killed.
    int blocks = 0;
    faultHook = [&](files::Operation op, int channel, const std::string&, std::uint64_t) {
      if (op == files::Operation::kWrite && channel == exporter::kDigitChannel && ++blocks == 2) {
        (void)!::write(ready[1], "k", 1);
        for (;;) ::pause();
      }
      return std::int16_t{0};
    };
    Convert({Base("MAP")});
    ::_exit(0);
  }
  char byte = 0;
  ASSERT_EQ(::read(ready[0], &byte, 1), 1);
  ::kill(child, SIGKILL);
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFSIGNALED(status));
  ::close(ready[0]);
  ::close(ready[1]);

  // Its temporaries are there, and no file under an output's name.
  std::vector<std::string> left = Entries();
  EXPECT_EQ(left.size(), 5u);
  for (const char* extension : kExtensions) EXPECT_FALSE(Exists(std::string("MAP") + extension));
  for (const std::string& name : left) {
    if (name != "MAP.NDX" && name != "MAP.LSF") {
      EXPECT_EQ(name.rfind(".MAP.", 0), 0u) << name;
      EXPECT_NE(name.find("." + std::to_string(child) + ".quintaro-tmp"), std::string::npos);
    }
  }

  // The next run removes them and converts.
  faultHook = nullptr;
  const Converted c = Convert({Base("MAP")});
  EXPECT_EQ(c.status, driver::kConvertClean) << c.err;
  EXPECT_EQ(Entries(), (std::vector<std::string>{"MAP.ATT", "MAP.DIG", "MAP.LSF", "MAP.NDX",
                                                 "MAP.SIT"}));
  TempDir reference;
  db.Write(reference / "MAP");
  EXPECT_EQ(Convert({reference / "MAP"}).status, driver::kConvertClean);
  for (const char* extension : kExtensions) {
    EXPECT_EQ(Read(std::string("MAP") + extension), ReadFileBytes(reference / "MAP" + extension));
  }
  EXPECT_GT(Read("MAP.DIG").size(), 2u * 128 * 1024);
}

}  // namespace
}  // namespace quintaro::drivertest
