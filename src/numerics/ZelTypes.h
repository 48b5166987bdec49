#pragma once
// The enumerations the suite's units share (numerics, scale, chart, plot), one byte
// each, members in their stored order, and the progress counter of long runs.
#include <array>
#include <cstdint>
#include <functional>

#include "platform/runtime/Component.h"

enum TDegreeFormat : std::uint8_t { dfDeg, dfDegMin, dfDegMinSec, dfNumeric };
enum TLanguage : std::uint8_t { lgUnknown, lgEnglish, lgGerman, lgFrench, lgSpanish };
enum TVarKind : std::uint8_t { rnum, dnum, snum, inum, lnum, Bool, strg };
enum TBkgFill : std::uint8_t { bfSimple, bfStretch, bfTile };
enum TBoundingBox : std::uint8_t { bbNone, bbFrame, bbFaces };
enum TColorScheme : std::uint8_t { csBWG, csSystem };
enum TDecPSep : std::uint8_t { dsSystem, dsDot, dsComma, dsBoth };
enum TFigType : std::uint8_t { ftNoFigs, ftNum, ftTime, ftDateTime, ftUserText };
enum TScaleType : std::uint8_t { sctXB, sctXT, sctYL, sctYR };
enum TVerticalAlignment : std::uint8_t { vaTop, vaCenter, vaBottom };
enum TYearLength : std::uint8_t { ylNone, ylYY, ylYYYY };
enum TDateOrder : std::uint8_t { doMMDDYY, doDDMMYY, doYYMMDD };
enum TDateForTime : std::uint8_t { dtNone, dtOnePerChart, dtOnePerDay, dtAllTicks };
enum TShadowStyle : std::uint8_t { ssFlying, ssBox };
enum TFrameStyle : std::uint8_t { fsNone, fsSimple, fsLowered, fsRaised, fsEmbossed, fsEngraved };
enum TTimeFormat : std::uint8_t { tfHHMMSS, tfHHhMM, tfAMPM };
enum TDirection : std::uint8_t { dirUpward, dirDownward, dirLeftward, dirRightward };
enum TCrossHMode : std::uint8_t { chOff, chHoriz, chVert, chBoth };
enum TTxtLblAttachMode : std::uint8_t { tlamNone, tlamXOnly, tlamYOnly, tlamBoth };
enum TTxtLblMode : std::uint8_t { tlOff, tlsimple, tlBox, tlUnderline, tlShadow };
enum TMouseBoxState : std::uint8_t { msNormal, msFirstCorner, msRectDraw, msFinished };
enum TMouseActMode : std::uint8_t {
    maNone, maPan, maPanHoriz, maPanVert, maRubberBand, maZoom, maZoomWind, maZoomWindPos,
    maZoomDrag, maDragCrossH, maDragLabel, maRotate, maRotAndZoom, maRotXOnly, maRotZOnly
};
enum TZoomState : std::uint8_t { zsNormal, zsDrawWin };

struct TTypeInfo;
namespace zel {
// The type information of the shared enumerations the suite's controls publish.
const TTypeInfo* BoundingBoxTypeInfo();
const TTypeInfo* ColorSchemeTypeInfo();
const TTypeInfo* FigTypeTypeInfo();
const TTypeInfo* FrameStyleTypeInfo();
const TTypeInfo* MouseActModeTypeInfo();
}  // namespace zel

// The member names, in member order, as the suite's text files write them.
inline constexpr std::array<const char*, 5> kLanguageNames{"lgUnknown", "lgEnglish", "lgGerman", "lgFrench",
                                                           "lgSpanish"};
inline constexpr std::array<const char*, 7> kVarKindNames{"rnum", "dnum", "snum", "inum", "lnum", "bool", "strg"};
inline constexpr std::array<const char*, 3> kBkgFillNames{"bfSimple", "bfStretch", "bfTile"};
inline constexpr std::array<const char*, 3> kBoundingBoxNames{"bbNone", "bbFrame", "bbFaces"};
inline constexpr std::array<const char*, 2> kColorSchemeNames{"csBWG", "csSystem"};
inline constexpr std::array<const char*, 5> kFigTypeNames{"ftNoFigs", "ftNum", "ftTime", "ftDateTime",
                                                          "ftUserText"};
inline constexpr std::array<const char*, 4> kScaleTypeNames{"sctXB", "sctXT", "sctYL", "sctYR"};
inline constexpr std::array<const char*, 3> kVerticalAlignmentNames{"vaTop", "vaCenter", "vaBottom"};
inline constexpr std::array<const char*, 3> kYearLengthNames{"ylNone", "ylYY", "ylYYYY"};
inline constexpr std::array<const char*, 3> kDateOrderNames{"doMMDDYY", "doDDMMYY", "doYYMMDD"};
inline constexpr std::array<const char*, 4> kDateForTimeNames{"dtNone", "dtOnePerChart", "dtOnePerDay",
                                                              "dtAllTicks"};
inline constexpr std::array<const char*, 2> kShadowStyleNames{"ssFlying", "ssBox"};
inline constexpr std::array<const char*, 6> kFrameStyleNames{"fsNone",   "fsSimple",   "fsLowered",
                                                             "fsRaised", "fsEmbossed", "fsEngraved"};
inline constexpr std::array<const char*, 3> kTimeFormatNames{"tfHHMMSS", "tfHHhMM", "tfAMPM"};
inline constexpr std::array<const char*, 4> kDirectionNames{"dirUpward", "dirDownward", "dirLeftward",
                                                            "dirRightward"};
inline constexpr std::array<const char*, 4> kCrossHModeNames{"chOff", "chHoriz", "chVert", "chBoth"};
inline constexpr std::array<const char*, 4> kTxtLblAttachModeNames{"tlamNone", "tlamXOnly", "tlamYOnly",
                                                                   "tlamBoth"};
inline constexpr std::array<const char*, 5> kTxtLblModeNames{"tlOff", "tlsimple", "tlBox", "tlUnderline",
                                                             "tlShadow"};
inline constexpr std::array<const char*, 4> kMouseBoxStateNames{"msNormal", "msFirstCorner", "msRectDraw",
                                                                "msFinished"};
inline constexpr std::array<const char*, 15> kMouseActModeNames{
    "maNone",       "maPan",       "maPanHoriz", "maPanVert",  "maRubberBand", "maZoom",
    "maZoomWind",   "maZoomWindPos", "maZoomDrag", "maDragCrossH", "maDragLabel", "maRotate",
    "maRotAndZoom", "maRotXOnly",  "maRotZOnly"};
inline constexpr std::array<const char*, 2> kZoomStateNames{"zsNormal", "zsDrawWin"};
inline constexpr std::array<const char*, 3> kAlignmentNames{"taLeftJustify", "taRightJustify", "taCenter"};
inline constexpr std::array<const char*, 4> kFontStyleNames{"fsBold", "fsItalic", "fsUnderline", "fsStrikeOut"};

// Events the suite's components share, and a pointer to an array of doubles.
using TOnPercentDoneEvent = std::function<void(TObject* Sender, int PercentDone)>;
using TSortExchgEvent =
    std::function<void(TObject* Sender, std::uint8_t ExchgWhat, int index1, int index2, int first, int last)>;
using TPDblArray = double*;

// Progress of long computations (sorts and the like): each progress point adds 1 to
// ProcStat (never reset by the suite) and, when MathFeedBackProc is set, calls it with
// the new value.
extern std::int32_t ProcStat;
extern std::function<void(std::int32_t)> MathFeedBackProc;
namespace zel {
void ReportProgress();
}  // namespace zel

// Bitwise combination of a receiver byte a with an operand byte b: a and b, a or b,
// a xor b, a and not b, a or not b, a xor not b.
enum TLogicOp : std::uint8_t { loAND, loOR, loXOR, loANDNot, loORNot, loXORNot };
std::uint8_t CombineBytes(std::uint8_t a, std::uint8_t b, TLogicOp Op);
