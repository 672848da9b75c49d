// Every text the converter's run shows the operator: the title screen, the
// prompts and answers of the dialogue, the lines of the corners and of the
// item loop, the stops on a failure, and the summary of each database.
#pragma once

#include <string_view>

namespace quintaro::driver::texts {

// The title screen: each line at its row and column, and whether the cursor
// goes to the next line after it.
struct TitleLine {
  int row;
  int column;
  std::string_view text;
  bool lineEnd;
};
constexpr TitleLine kTitleLines[] = {
    {4, 29, "   Q U I N T A R O", true},
    {6, 29, "    Version X.XX      ", true},
    {7, 29, "  Open File XX-XXXX", true},
    {10, 23, "   Ruth O. Baxley", true},
    {11, 29, "Northfield Mapping Unit", true},
    {14, 29, "     DISCLAIMER          ", true},
    {16, 10, "Although program tests have been made, no guarantee (expressed", false},
    {17, 10, "or implied) is made by the author regarding program correctness,", false},
    {18, 10, "accuracy, or proper execution on all computer systems.", false},
};

// The database and its kind.
constexpr std::string_view kDatabasePrompt = "ENTER DORVA DATA BASE NAME: ";
constexpr std::string_view kNotFound = "FILE NOT FOUND: ";
// Two files whose names equal the one looked for ignoring case: neither is
// guessed ("TWO FILES MATCH ROADS.NDX: roads.ndx AND Roads.NDX").
constexpr std::string_view kTwoFilesMatch = "TWO FILES MATCH ";
constexpr std::string_view kTwoFilesAnd = " AND ";
constexpr std::string_view kKindPrompt = "IS THIS A GEODETIC OR CARTESIAN DATA BASE?(G/C): ";
constexpr std::string_view kInvalidKind = "INVALID RESPONSE-USE G OR C";
constexpr std::string_view kReturningForReentry = "RETURNING TO ALLOW RE-ENTRY.";
// Why a database cannot be read (then kReturningForReentry).
constexpr std::string_view kIndexEndsBeforeHeader = "THE INDEX FILE ENDS BEFORE ITS HEADER";
constexpr std::string_view kCoordinatesEndBeforeCorners =
    "THE COORDINATE FILE ENDS BEFORE ITS MAP CORNERS";

// The projection-parameter file.
constexpr std::string_view kProjectionPrompt = "ENTER FILENAME OF PROJECTION PARAMETERS: ";
constexpr std::string_view kProjectionOpenFailed =
    "AN ERROR HAS OCCURRED OPENING PROJECTION PARAMETERS FILE";
// On the status row, with one key wait.
constexpr std::string_view kInvalidProjection = "INVALID PROJECTION - HIT ANY KEY TO CONTINUE";

// The corner lines.
constexpr std::string_view kCornerTemplate = "CORNERS(METERS) = ########.##   ########.##";
// The corner line of a corner that the projection refused.
constexpr std::string_view kCornerNotProjected = "CORNERS(METERS) = CANNOT BE PROJECTED";
// After the corner lines of a geodetic database of which no corner could be
// projected, followed by kReturningForReentry and the parameter prompt.
constexpr std::string_view kNoCornerProjected =
    "NO MAP CORNER CAN BE PROJECTED WITH THESE PARAMETERS";

// The output files.
constexpr std::string_view kFileExistsBefore = "A FILE WITH THE NAME OF ";
constexpr std::string_view kFileExistsAfter = " ALREADY EXISTS";
constexpr std::string_view kContinuePrompt = "DO YOU WANT TO CONTINUE(Y/N)? ";
constexpr std::string_view kProbeErrorBefore = "AN ERROR ";
constexpr std::string_view kProbeErrorAfter = " HAS OCCURRED(SEE BASICA MANUAL";
constexpr std::string_view kHitKeyToRetry = "HIT ANY KEY TO RETRY";

// The header dialogues.
constexpr std::string_view kDigitHeaderTitle =
    "FOLLOWING QUESTION ARE FOR THE HEADER SECTION OF THE DIGIT FILE";
constexpr std::string_view kSiteHeaderTitle = "FOLLOWING QUESTIONS ARE FOR THE SITE FILE";
constexpr std::string_view kOrganizationPrompt = "ENTER ORGANIZATION(30 CHAR MAX.): ";
constexpr std::string_view kDigitDatePrompt = "ENTER DIGIT DATE(20 CHARS MAX): ";
constexpr std::string_view kDigitNamePrompt = "ENTER DIGIT NAME(20 CHARS MAX):";
constexpr std::string_view kMapNamePrompt = "ENTER MAP NAME(40 CHARS MAX):";
constexpr std::string_view kMapDatePrompt = "ENTER MAP DATE(MM/DD/YY): ";
constexpr std::string_view kMapScalePrompt = "ENTER MAP SCALE(INTEGER): ";
constexpr std::string_view kOtherInfoPrompt = "ENTER OTHER INFO (73 CHARACTERS MAX):";
constexpr std::string_view kZonePrompt = "ENTER ZONE(INTEGER): ";
constexpr std::string_view kSiteNamePrompt = "ENTER NAME: ";
constexpr std::string_view kSiteDescriptionPrompt = "ENTER DESCRIPTION: ";

// The lines of the item loop, after the item's number.
constexpr std::string_view kShortItem = " CONTAINS LESS THAN 2 POINTS";
constexpr std::string_view kDamagedItemHas = " HAS ";
constexpr std::string_view kDamagedItemOf = " OF ITS ";
constexpr std::string_view kDamagedItemPoints = " POINTS IN THE COORDINATE FILE";
// Before the number of the last item the index file holds.
constexpr std::string_view kIndexEndsAfter = "THE INDEX FILE ENDS AFTER ITEM";

// The stop on a failure that nothing traps: what failed, where, the key.
constexpr std::string_view kErrorNumber = "ERROR ";
constexpr std::string_view kWhile = "WHILE ";
constexpr std::string_view kReadingItem = "WHILE READING ";
constexpr std::string_view kFromFile = " FROM ";
constexpr std::string_view kOpening = "OPENING";
constexpr std::string_view kReading = "READING";
constexpr std::string_view kWriting = "WRITING";
constexpr std::string_view kClosing = "CLOSING";
constexpr std::string_view kDeleting = "DELETING";
constexpr std::string_view kRenaming = "RENAMING";
constexpr std::string_view kUsing = "USING";
constexpr std::string_view kHitKeyToReturn = "Hit any key to return to system";
// On standard error when the answers end before the run does (printf form).
constexpr const char* kInputEndedFormat = "quintaro: the input ended at \"%s\"\n";

// The summary line of a database after a terminal run.
constexpr std::string_view kNameEnd = ": ";
constexpr std::string_view kCannotRead = "CANNOT BE READ";
constexpr std::string_view kItem = "ITEM";
constexpr std::string_view kItems = "ITEMS";
constexpr std::string_view kPoint = "POINT";
constexpr std::string_view kPoints = "POINTS";
constexpr std::string_view kListSeparator = ", ";
constexpr std::string_view kWritten = " WRITTEN, ";
constexpr std::string_view kRefused = " REFUSED, ";
constexpr std::string_view kNoDamage = "NO DAMAGE";
constexpr std::string_view kDamage = "DAMAGE: ";
constexpr std::string_view kMissing = " MISSING ";

}  // namespace quintaro::driver::texts
