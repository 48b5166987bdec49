/*
 * Moves one settings record between the ini file, the settings globals and the window controls.
 * Reading starts from a default record, replaces it with the decoded file if that is accepted, and
 * writes the globals before the controls, because many controls are filled from the globals.
 * Saving goes the other way: the controls are gathered into a record, the record is encoded and
 * written, and only then are some of the globals updated. Encoder and decoder have to name the
 * same fields in the same order and widths.
 */
#include "files/MainSettingsFile.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <optional>

#include "files/SettingsErrors.h"
#include "files/SettingsFileAccess.h"
#include "platform/framework/Application.h"
#include "platform/framework/Button.h"
#include "platform/framework/CheckBox.h"
#include "platform/framework/ControlValues.h"
#include "platform/framework/Edit.h"
#include "platform/framework/FileDialogs.h"
#include "platform/framework/FileListBox.h"
#include "platform/framework/Label.h"
#include "platform/framework/RadioButton.h"
#include "platform/framework/RadioGroup.h"
#include "platform/runtime/Conversions.h"
#include "platform/runtime/Format.h"
#include "platform/runtime/Numbers.h"
#include "platform/runtime/Streams.h"
#include "platform/runtime/SysFiles.h"
#include "state/AdvancedSetupControls.h"
#include "state/HardwareState.h"
#include "state/MainWindowControls.h"
#include "state/Settings.h"
#include "state/TextNumbers.h"
#include "widgets/SpinEdit.h"

namespace files {
namespace {

// Accepts 0 to count - 1. With a count of 4, a value of 4 or -1 raises EBadSettings, which makes
// ReadSettingsFile refuse the whole file, not just the one field.
void CheckChoice(const char* field, int value, int count) {
    if (value < 0 || value >= count)
        throw EBadSettings(Format("the %s is %d, not one of its %d choices (0 to %d)", field, value, count, count - 1));
}

// Copies a text field into a zero-terminated buffer of `size` bytes, at most
// min(fieldWidth, size - 1) characters.
void CopyField(char* target, std::size_t size, const char* field, std::size_t fieldWidth) {
    // The length is bounded because a full field holds no zero: a test folder of 40 characters
    // would otherwise be read past its end. At least one byte of the zeroed target stays unused
    // and ends the text.
    const std::size_t length = strnlen(field, std::min(fieldWidth, size - 1));
    std::memset(target, 0, size);
    std::memcpy(target, field, length);
}

// At most `limit` characters of a text into a field of `width` bytes, zero-padded.
void FillField(char* field, std::size_t width, const AnsiString& text, std::size_t limit) {
    std::memset(field, 0, width);
    // The limit must not exceed the width. Callers pass 19 of 20 and 15 of 16 bytes, which leaves
    // a closing zero, but 40 of 40 for the test folder, which may leave none.
    std::memcpy(field, text.c_str(), std::min<std::size_t>(static_cast<std::size_t>(text.Length()), limit));
}

std::int16_t Flag(bool on) { return on ? 1 : 0; }

TForm1Controls& Controls() {
    // A default-constructed block stands in while no main window is registered, so callers can use
    // the reference without checking the global first.
    static TForm1Controls none;
    return Form1Controls != nullptr ? *Form1Controls : none;
}

// The first checked roller extras button, 0 when none is.
int CheckedExtras(const TForm1Controls& c) {
    TRadioButton* buttons[4] = {c.stdroller, c.starterroller, c.brakeroller, c.bothroller};
    for (int i = 0; i < 4; ++i)
        if (fw::CheckedOf(buttons[i])) return i;
    return 0;
}

// Builds the code that DecodeZoviTypeCode takes apart. Extras 2, roller type 1 and series 1 give 2
// + 10 + 50 = 62. A negative roller type index counts as 0, and any series index other than 1 adds
// nothing.
std::int32_t ComposeZoviTypeCode(const TForm1Controls& c) {
    return CheckedExtras(c) + 10 * std::max(fw::ItemIndexOf(c.roller_type), 0) +
           50 * (fw::ItemIndexOf(c.zovi_series_group) == 1);
}

// Sets the series in any case, but the roller type and extras only where the code names them. Code
// 95, for example, selects series 0 and leaves the other two choices as they are.
void ShowZoviTypeCode(const TForm1Controls& c, std::int32_t code) {
    const ZoviTypeChoice choice = DecodeZoviTypeCode(code);
    fw::SetItemIndexOf(c.zovi_series_group, choice.series);
    if (choice.rollerType >= 0) fw::SetItemIndexOf(c.roller_type, choice.rollerType);
    TRadioButton* buttons[4] = {c.stdroller, c.starterroller, c.brakeroller, c.bothroller};
    if (choice.extras >= 0) fw::SetCheckedOf(buttons[choice.extras], true);
}

// Works from the global zovi_io_index, so it has to run after that global is set. With the driver
// toolkit the index selects card item 0 or 1; otherwise it is passed on to choose the absolute
// ports.
void ApplyZoviPorts() {
    if (use_driver_toolkit == 1)
        card_item = zovi_io_index == 0 ? 0 : 1;
    else
        state::SetAbsolutePorts(zovi_io_index);
}

// The test folder for the file dialogs: the stored folder where it exists here, else
// the program's folder.
AnsiString DialogFolder(const char* testFolder) {
    if (DirectoryExists(testFolder)) return testFolder;
    return program_dir;
}

// The file list moves to the test folder (to the folder part of a path that names a
// file), and the folder list with it; a folder that is not there leaves both where
// they are.
void ShowTestFolder(const TForm1Controls& c, const char* testFolder) {
    if (c.filelistbox == nullptr) return;
    c.filelistbox->SetFileName(testFolder);
    // Uses the directory the file list ended up in, not the text asked for, so the two lists agree
    // even when the path named a file or the folder was missing.
    if (c.DirectoryListBox1 != nullptr) c.DirectoryListBox1->SetDirectory(c.filelistbox->Directory());
}

// The part of the record that both loading and saving put into the globals. Fields that only
// loading applies belong in ApplyToGlobals.
void UpdateGlobals(const TZoviSettings& s) {
    graph_speed_min = s.graphSpeedMin;
    graph_speed_max = s.graphSpeedMax;
    graph_hp_min = s.graphHpMin;
    graph_hp_max = s.graphHpMax;
    graph_rpm_min = s.graphRpmMin;
    graph_rpm_max = s.graphRpmMax;
    zovi_type_code = s.zoviTypeCode;
    CopyField(settings_text20, sizeof settings_text20, s.companyName, sizeof s.companyName);
    CopyField(settings_text16, sizeof settings_text16, s.companyPhone, sizeof s.companyPhone);
    // The global company_name holds the test folder; the company's name went into settings_text20
    // above. ShowInControls and MakeMissingTestFolder depend on this use.
    CopyField(company_name, sizeof company_name, s.testFolder, sizeof s.testFolder);
    weather_station = s.weatherStation;
    weather_type2 = s.weatherType2;
    weather_offsets[woHumidity] = s.humidityOffset;
    weather_offsets[woPressure] = s.pressureOffset;
    weather_offsets[woTemperature] = s.temperatureOffset;
}

void ApplyToGlobals(const TZoviSettings& s) {
    UpdateGlobals(s);
    speed_in_mph = s.speedInMph;
    io_card_index = s.ioCardIndex;
    zovi_io_index = s.zoviIoIndex;
    use_opt_delay = s.useOptDelay;
    // The stored count replaces the global only when its flag is 1; otherwise the global keeps the
    // value it has. The 100 us count below follows the same rule.
    if (s.useOptDelay == 1) delay_17us = s.delay17us;
    use_opt_button_delay = s.useOptButtonDelay;
    if (s.useOptButtonDelay == 1) delay_100us = s.delay100us;
    // Comes last because it reads the zovi_io_index assigned above.
    ApplyZoviPorts();
}

// The controls' part, after the globals' (the file list's change handler may read
// them): every write goes to the controls built at the time, the others are passed.
void ShowInControls(const TZoviSettings& s, bool fromFile) {
    TForm1Controls& c = Controls();
    fw::SetCheckedOf(c.printownerbox, s.printOwner != 0);
    fw::SetCheckedOf(c.printheaderbox, s.printHeader != 0);
    fw::SetCheckedOf(c.kwflagbox, s.powerInKw == 1);
    fw::SetItemIndexOf(c.corrchoice, s.correctionStandard);
    fw::SetCheckedOf(c.mphflagbox, s.speedInMph == 1);
    fw::SetCheckedOf(c.torquebox, s.torqueInFtLbs == 1);
    fw::SetCheckedOf(c.fahrenheitcheck, s.fahrenheit == 1);
    // Only a set flag rewrites the box; with the flag at 0 its present text stays. The barometer
    // box below is handled the same way.
    if (s.fahrenheit == 1) fw::SetTextOf(c.tempedit, "77");
    fw::SetCheckedOf(c.inchhgcheck, s.inchHg == 1);
    if (s.inchHg == 1) fw::SetTextOf(c.baroedit, "29.15");
    fw::SetTextOf(c.preset_edit, IntToStr(s.presetRpm));
    fw::SetCheckedOf(c.enablebrakebox, s.eddyBrakeEnabled == 1);
    fw::SetTextOf(c.printlinewidth_edit, IntToStr(s.printLineWidth));
    fw::SetTextOf(c.rpmlimit_edit, IntToStr(s.rpmRedline));
    fw::SetItemIndexOf(c.zovi_series_group, s.zoviSeriesIndex);
    fw::SetTextOf(c.speedo_x, IntToStr(s.testScreenX));
    fw::SetTextOf(c.speedo_y, IntToStr(s.testScreenY));
    // Without a file these two boxes keep the texts they already have, instead of showing the
    // record's built-in 0.68 and 14.3.
    if (fromFile) {
        fw::SetTextOf(c.hp_reg_edit, FloatToStr(s.powerConstant));
        fw::SetTextOf(c.moment_edit, FloatToStr(s.weighingCellConstant));
    }

    // From here on the axes, texts and weather values come from the globals and not from s, so
    // UpdateGlobals must have run before. A later ShowMainSettings call therefore shows what the
    // globals hold at that time. Each axis limit goes into two boxes, the start-up one and the one
    // without "ini" in its name.
    fw::SetTextOf(c.inistarthpedit, IntToStr(graph_hp_min));
    fw::SetTextOf(c.iniendhpedit, IntToStr(graph_hp_max));
    fw::SetTextOf(c.inistartkmhedit, IntToStr(graph_speed_min));
    fw::SetTextOf(c.iniendkmhedit, IntToStr(graph_speed_max));
    fw::SetTextOf(c.inistartrpmedit, IntToStr(graph_rpm_min));
    fw::SetTextOf(c.iniendrpmedit, IntToStr(graph_rpm_max));
    fw::SetTextOf(c.starthpedit, IntToStr(graph_hp_min));
    fw::SetTextOf(c.endhpedit, IntToStr(graph_hp_max));
    fw::SetTextOf(c.startkmhedit, IntToStr(graph_speed_min));
    fw::SetTextOf(c.endkmhedit, IntToStr(graph_speed_max));
    fw::SetTextOf(c.startrpmedit, IntToStr(graph_rpm_min));
    fw::SetTextOf(c.endrpmedit, IntToStr(graph_rpm_max));

    // Must follow the write of zoviSeriesIndex above, since the series in the type code is meant
    // to win: code 12 with a stored series of 1 leaves the group at 0.
    ShowZoviTypeCode(c, zovi_type_code);

    fw::SetTextOf(c.firmanavnedit, settings_text20);
    fw::SetTextOf(c.companylabel, settings_text20);
    fw::SetTextOf(c.tlfedit, settings_text16);
    fw::SetTextOf(c.tlflabel, settings_text16);
    fw::SetTextOf(c.initialdiredit, company_name);
    if (c.savedialog1 != nullptr) c.savedialog1->SetInitialDir(DialogFolder(company_name));
    ShowTestFolder(c, company_name);

    const bool station = weather_station == 1;
    fw::SetCheckedOf(c.weathercheckbox, station);
    fw::SetEnabledOf(c.getweatherst_button, station);
    for (TCheckBox* channel : state::ChannelButtons(c)) fw::SetEnabledOf(channel, station);

    fw::SetTextOf(c.weatherfugtedit, FloatToStr(weather_offsets[woHumidity]));
    fw::SetTextOf(c.weatherbaroedit, FloatToStr(weather_offsets[woPressure]));
    fw::SetTextOf(c.weathertempedit, FloatToStr(weather_offsets[woTemperature]));
}

// A whole number of a box that the file keeps in 16 bits.
std::int16_t Int16Of(const TCustomEdit* edit, const char* field) {
    return static_cast<std::int16_t>(state::FieldWholeNumber(fw::TextOf(edit), field, INT16_MIN, INT16_MAX));
}

// The record the writer stores, from the controls. Raises EConvertError naming the
// first box that holds no number (or no whole number where one is kept); nothing is
// changed then.
TZoviSettings ComposeFromControls() {
    const TForm1Controls& c = Controls();
    TZoviSettings s;
    s.powerConstant = state::FieldNumber(fw::TextOf(c.hp_reg_edit), "Hp const.");
    s.weighingCellConstant = state::FieldNumber(fw::TextOf(c.moment_edit), "W.cell const.");
    s.graphSpeedMin = state::FieldWholeNumber(fw::TextOf(c.inistartkmhedit), "Start speed");
    s.graphSpeedMax = state::FieldWholeNumber(fw::TextOf(c.iniendkmhedit), "End speed");
    s.graphHpMin = state::FieldWholeNumber(fw::TextOf(c.inistarthpedit), "Start Hp");
    s.graphHpMax = state::FieldWholeNumber(fw::TextOf(c.iniendhpedit), "End Hp");
    s.graphRpmMin = state::FieldWholeNumber(fw::TextOf(c.inistartrpmedit), "Start Rpm");
    s.graphRpmMax = state::FieldWholeNumber(fw::TextOf(c.iniendrpmedit), "End Rpm");
    s.zoviTypeCode = ComposeZoviTypeCode(c);
    FillField(s.companyName, sizeof s.companyName, fw::TextOf(c.firmanavnedit), 19);
    FillField(s.companyPhone, sizeof s.companyPhone, fw::TextOf(c.tlfedit), 15);
    FillField(s.testFolder, sizeof s.testFolder, fw::TextOf(c.initialdiredit), 40);
    s.weatherStation = Flag(fw::CheckedOf(c.weathercheckbox));
    s.humidityOffset = state::FieldNumber(fw::TextOf(c.weatherfugtedit), "Humidity const.");
    s.pressureOffset = state::FieldNumber(fw::TextOf(c.weatherbaroedit), "Pressure const.");
    s.temperatureOffset = state::FieldNumber(fw::TextOf(c.weathertempedit), "Temperature const.");
    s.printOwner = Flag(fw::CheckedOf(c.printownerbox));
    s.printHeader = Flag(fw::CheckedOf(c.printheaderbox));
    s.powerInKw = Flag(fw::CheckedOf(c.kwflagbox));
    // A negative index, as when nothing is selected, is stored as 0. DecodeMainSettings accepts 0
    // to 4 here, so a stored -1 would get the whole file refused at the next start.
    s.correctionStandard = static_cast<std::int16_t>(std::max(fw::ItemIndexOf(c.corrchoice), 0));
    s.speedInMph = Flag(fw::CheckedOf(c.mphflagbox));
    s.torqueInFtLbs = Flag(fw::CheckedOf(c.torquebox));
    s.fahrenheit = Flag(fw::CheckedOf(c.fahrenheitcheck));
    s.inchHg = Flag(fw::CheckedOf(c.inchhgcheck));
    // The two delay counts have no box of their own here; they are carried over from the globals,
    // whatever the state of their flags.
    s.delay17us = delay_17us;
    // The preset is kept in 16 bits and so is limited before it is stored; the redline further
    // down has a 32-bit field and is only truncated.
    s.presetRpm = state::ClampToInt16(TruncToInt(ux::SpinValueOf(c.preset_edit)));
    s.eddyBrakeEnabled = Flag(fw::CheckedOf(c.enablebrakebox));
    s.delay100us = delay_100us;
    s.printLineWidth = Int16Of(c.printlinewidth_edit, "Graph line width");
    s.rpmRedline = TruncToInt(ux::SpinValueOf(c.rpmlimit_edit));
    s.zoviSeriesIndex = static_cast<std::int16_t>(fw::ItemIndexOf(c.zovi_series_group) == 1 ? 1 : 0);
    s.testScreenX = Int16Of(c.speedo_x, "Testscr. Pos. X");
    s.testScreenY = Int16Of(c.speedo_y, "Testscr. Pos. Y");

    // The "Advanced setup" window's choices; its global values where it is not built.
    const TForm9Controls* a = Form9Controls;
    // -1 stands both for a window that is not built and for a group without a selection. In either
    // case the global's value is stored below, so saving does not lose the earlier choice.
    const int ioGroup = a != nullptr ? fw::ItemIndexOf(a->io_group) : -1;
    const int zoviGroup = a != nullptr ? fw::ItemIndexOf(a->zovi_io_group) : -1;
    s.ioCardIndex = static_cast<std::int16_t>(ioGroup >= 0 ? ioGroup : io_card_index);
    s.zoviIoIndex = static_cast<std::int16_t>(zoviGroup >= 0 ? zoviGroup : zovi_io_index);
    // A check box has no unselected state like a radio group's, so here only the presence of the
    // window decides between control and global.
    s.weatherType2 = a != nullptr ? Flag(fw::CheckedOf(a->weathertypebox)) : weather_type2;
    s.useOptDelay = static_cast<std::int16_t>(a != nullptr ? Flag(fw::CheckedOf(a->useoptdelay_check)) : use_opt_delay);
    s.useOptButtonDelay =
        static_cast<std::int16_t>(a != nullptr ? Flag(fw::CheckedOf(a->useoptdelaybutton_check))
                                               : use_opt_button_delay);
    return s;
}

}  // namespace

// Writes field by field, so no padding of the struct reaches the file. The sizes add up to
// kMainSettingsSize: eleven 32-bit numbers before and after the texts and weather values, with the
// rest, are 13 * 4 + 17 * 2 + 5 * 8 + 76 bytes of text = 202. A new or widened field changes that
// total and has to be matched in DecodeMainSettings.
state::Bytes EncodeMainSettings(const TZoviSettings& s) {
    state::FieldWriter w;
    w.I32(s.graphSpeedMin);
    w.I32(s.graphSpeedMax);
    w.I32(s.graphHpMin);
    w.I32(s.graphHpMax);
    w.I32(s.graphRpmMin);
    w.I32(s.graphRpmMax);
    w.I32(s.zoviTypeCode);
    w.Text(s.companyName, sizeof s.companyName);
    w.Text(s.companyPhone, sizeof s.companyPhone);
    w.Text(s.testFolder, sizeof s.testFolder);
    w.I32(s.weatherStation);
    w.F64(s.humidityOffset);
    w.F64(s.pressureOffset);
    w.F64(s.temperatureOffset);
    w.I32(s.printOwner);
    w.I32(s.printHeader);
    w.I16(s.powerInKw);
    w.I16(s.weatherType2);
    w.I16(s.correctionStandard);
    w.I16(s.speedInMph);
    w.I16(s.ioCardIndex);
    w.I16(s.torqueInFtLbs);
    w.I16(s.zoviIoIndex);
    w.I16(s.fahrenheit);
    w.I16(s.inchHg);
    w.I16(s.useOptDelay);
    w.I32(s.delay17us);
    w.I16(s.presetRpm);
    w.I16(s.eddyBrakeEnabled);
    w.I16(s.useOptButtonDelay);
    w.I32(s.delay100us);
    w.I16(s.printLineWidth);
    w.I32(s.rpmRedline);
    w.I16(s.zoviSeriesIndex);
    w.I16(s.testScreenX);
    w.I16(s.testScreenY);
    w.F64(s.powerConstant);
    w.F64(s.weighingCellConstant);
    return w.Data();
}

TZoviSettings DecodeMainSettings(const state::Bytes& bytes) {
    // Checked before any field is read, so a shorter or longer file is refused as a whole instead
    // of being decoded from shifted or absent bytes.
    if (bytes.size() != kMainSettingsSize)
        throw EBadSettings(Format("the file holds %u bytes, a settings file holds %u",
                                  static_cast<unsigned>(bytes.size()), static_cast<unsigned>(kMainSettingsSize)));
    state::FieldReader r(bytes);
    TZoviSettings s;
    s.graphSpeedMin = r.I32();
    s.graphSpeedMax = r.I32();
    s.graphHpMin = r.I32();
    s.graphHpMax = r.I32();
    s.graphRpmMin = r.I32();
    s.graphRpmMax = r.I32();
    s.zoviTypeCode = r.I32();
    r.Text(s.companyName, sizeof s.companyName);
    r.Text(s.companyPhone, sizeof s.companyPhone);
    r.Text(s.testFolder, sizeof s.testFolder);
    s.weatherStation = r.I32();
    s.humidityOffset = r.F64();
    s.pressureOffset = r.F64();
    s.temperatureOffset = r.F64();
    s.printOwner = r.I32();
    s.printHeader = r.I32();
    s.powerInKw = r.I16();
    s.weatherType2 = r.I16();
    s.correctionStandard = r.I16();
    s.speedInMph = r.I16();
    s.ioCardIndex = r.I16();
    s.torqueInFtLbs = r.I16();
    s.zoviIoIndex = r.I16();
    s.fahrenheit = r.I16();
    s.inchHg = r.I16();
    s.useOptDelay = r.I16();
    s.delay17us = r.I32();
    s.presetRpm = r.I16();
    s.eddyBrakeEnabled = r.I16();
    s.useOptButtonDelay = r.I16();
    s.delay100us = r.I32();
    s.printLineWidth = r.I16();
    s.rpmRedline = r.I32();
    s.zoviSeriesIndex = r.I16();
    s.testScreenX = r.I16();
    s.testScreenY = r.I16();
    s.powerConstant = r.F64();
    s.weighingCellConstant = r.F64();
    // The range checks cover the stored indexes. The type code is not among them because
    // DecodeZoviTypeCode has an answer for any number.
    CheckChoice("converter card address choice", s.ioCardIndex, 4);
    CheckChoice("zovi port range choice", s.zoviIoIndex, 2);
    CheckChoice("correction standard", s.correctionStandard, 5);
    CheckChoice("zovi series", s.zoviSeriesIndex, 2);
    // A negative count matters only when its flag is 1, as ApplyToGlobals ignores the count
    // otherwise; with the flag off the file is still accepted.
    if (s.useOptDelay == 1 && s.delay17us < 0) throw EBadSettings(Format("the 17 us delay count is %d", s.delay17us));
    if (s.useOptButtonDelay == 1 && s.delay100us < 0)
        throw EBadSettings(Format("the 100 us delay count is %d", s.delay100us));
    return s;
}

// The numbers come from the member initializers of TZoviSettings; only the texts are filled in
// here, with the same length limits that ComposeFromControls uses.
TZoviSettings DefaultMainSettings() {
    TZoviSettings s;
    FillField(s.companyName, sizeof s.companyName, "Your company", 19);
    FillField(s.companyPhone, sizeof s.companyPhone, "1234567890", 15);
    FillField(s.testFolder, sizeof s.testFolder, kDefaultTestFolder, 40);
    return s;
}

TZoviSettings SettingsAsShown(const TZoviSettings& settings) {
    TZoviSettings shown = settings;
    // For the default record this changes the series: the stored index is 1, but type code 0
    // decodes to series 0.
    shown.zoviSeriesIndex = static_cast<std::int16_t>(DecodeZoviTypeCode(settings.zoviTypeCode).series);
    return shown;
}

// Does nothing when the folder is unset or already exists, and returns without a message when it
// cannot be created. The dialog and lists are turned to it only after creation, since they could
// not be pointed at a missing folder when the settings were shown.
void MakeMissingTestFolder(const TForm1Controls& c) {
    const AnsiString folder(company_name);
    if (folder.IsEmpty() || DirectoryExists(folder)) return;
    // Only the last level is created, so the parent must exist. The trailing delimiter is removed
    // first because ExtractFileDir would otherwise return the folder itself: "./tests/" becomes
    // "./tests", whose parent is ".".
    if (!DirectoryExists(ExtractFileDir(ExcludeTrailingPathDelimiter(folder))) || !CreateDir(folder)) return;
    if (c.savedialog1 != nullptr) c.savedialog1->SetInitialDir(folder);
    ShowTestFolder(c, company_name);
}

// Finds the range that holds the code and takes the distance from its base as the extras. Code 62
// lies in 60 to 69, which gives series 1, roller type 1 and extras 62 - 60 = 2. Code 17 gives
// series 0 and type 1, but its 7 is no valid extras value and becomes -1.
ZoviTypeChoice DecodeZoviTypeCode(std::int32_t code) {
    struct Range {
        std::int32_t first, last;
        int series, rollerType;
        std::int32_t base;
    };
    // The ranges must not overlap or leave gaps below 90. Codes 40 to 49 share a row with 50 to
    // 59, whose base is 50, so 45 yields series 1, type 0 and a distance of -5, hence extras -1.
    constexpr Range kRanges[] = {
        {INT32_MIN, 9, 0, 0, 0}, {10, 19, 0, 1, 10}, {20, 29, 0, 2, 20}, {30, 39, 0, 3, 30},
        {40, 59, 1, 0, 50},      {60, 69, 1, 1, 60}, {70, 79, 1, 2, 70}, {80, 89, 1, 3, 80},
    };
    for (const Range& range : kRanges)
        if (code >= range.first && code <= range.last) {
            const std::int64_t extras = static_cast<std::int64_t>(code) - range.base;
            return ZoviTypeChoice{range.series, range.rollerType, extras >= 0 && extras <= 3 ? static_cast<int>(extras) : -1};
        }
    // Reached by codes from 90 up: series 0, with roller type and extras left unchanged.
    return ZoviTypeChoice{0, -1, -1};
}

}  // namespace files

namespace files {

// Begins with the defaults, so a refused or missing file still leaves a full record to apply. The
// flag is false until ReadSettingsFile reports that the file was used.
ShownMainSettings ReadMainSettings() {
    ShownMainSettings shown{DefaultMainSettings(), false};
    shown.fromFile = ReadSettingsFile(kMainSettingsFileName, "Cannot read ini file",
                                      [&shown](const state::Bytes& bytes) {
                                          // Decoded into a record of its own: a refused
                                          // file leaves no field behind.
                                          const TZoviSettings decoded = DecodeMainSettings(bytes);
                                          shown.settings = decoded;
                                      },
                                      "The program starts with its built-in settings.");
    // The globals go first because ShowInControls reads many of its values back from them.
    ApplyToGlobals(shown.settings);
    ShowInControls(shown.settings, shown.fromFile);
    return shown;
}

void ShowMainSettings(const ShownMainSettings& shown) { ShowInControls(shown.settings, shown.fromFile); }

}  // namespace files

void read_ini_file() { files::ReadMainSettings(); }

void save_ini_file() {
    // Declared outside the try block so that the record composed inside it is still there for
    // encoding and for updating the globals.
    std::optional<TZoviSettings> settings;
    try {
        settings.emplace(files::ComposeFromControls());
    } catch (const EConvertError& error) {
        // A box without a valid number ends the save before the file is touched, so the previous
        // settings file stays as it was.
        files::ShowFileError(Format("Cannot save ini file: %s", error.Message));
        return;
    }
    if (!files::WriteSettingsFile(kMainSettingsFileName, files::EncodeMainSettings(*settings), "Cannot save ini file"))
        return;
    // Runs only after the file has been written, so a failed save leaves the globals unchanged.
    // The unit, card and delay-flag globals are not set here; loading sets them.
    files::UpdateGlobals(*settings);
    Application->MessageBox("Ini file saved", "Vandor zovi", MB_OK);
}
