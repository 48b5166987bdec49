// A form storage round trip for the tests of the component families: components on a
// form, chosen published properties ("Component.Property") saved by the form's
// storage into an ini file, and restored into a second form built alike. The ini file
// lies in a scratch folder of the test's own. The test program links dyno_utilities.
#pragma once

#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include <gtest/gtest.h>

#include "platform/framework/Forms.h"
#include "platform/kernel/IniFiles.h"
#include "platform/runtime/SystemText.h"
#include "utilities/FormStorage.h"
#include "utilities/PropsStorage.h"

// A control of type T named name, owned by and shown on the form (a non-visual
// component only owned).
template <class T>
T* PutOn(TForm* form, const char* name) {
    auto* c = new T(form);
    c->SetName(name);
    if constexpr (std::is_base_of_v<TControl, T>) c->SetParent(form);
    return c;
}

class StoredPropsRoundTrip : public ::testing::Test {
public:
    using Build = std::function<void(TForm* form)>;

protected:
    void SetUp() override {
        std::string pattern = (std::filesystem::temp_directory_path() / "stored-props-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        folder_ = pattern;
    }
    void TearDown() override {
        std::error_code ignored;
        std::filesystem::remove_all(folder_, ignored);
    }

    // A form named "StoredForm" with what build puts on it (inside its loading bracket).
    static std::unique_ptr<TForm> MakeForm(const Build& build) {
        auto form = std::make_unique<TForm>(nullptr);
        form->BeginLoading();
        form->SetName("StoredForm");
        build(form.get());
        form->EndLoading();
        return form;
    }
    // Saves the properties of the form's components through a form storage (into
    // the ini file of that name in the scratch folder).
    void Save(TForm* form, const std::vector<std::string>& props, const char* file = kIni) {
        Storage(form, props, file)->SaveFormPlacement();
    }
    // Restores them into the form's components.
    void Restore(TForm* form, const std::vector<std::string>& props, const char* file = kIni) {
        Storage(form, props, file)->RestoreFormPlacement();
    }
    // A key of the form's section as the ini file holds it ("" when missing).
    AnsiString Stored(const AnsiString& key) { return TIniFile(IniName(kIni)).ReadString("TForm", key, ""); }
    // Writes a key of a section of the ini file (as another program or a hand would).
    void Store(const AnsiString& section, const AnsiString& key, const AnsiString& value) {
        TIniFile(IniName(kIni)).WriteString(section, key, value);
    }
    // The whole text of an ini file of the scratch folder.
    std::string FileText(const char* file) const {
        std::ifstream in(folder_ / file);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

    // The lines of file a that file b does not hold, one a line ("" when the same).
    std::string Differing(const char* a, const char* b) const {
        std::istringstream left(FileText(a)), right(FileText(b));
        std::string line, text;
        std::vector<std::string> others;
        while (std::getline(right, line)) others.push_back(line);
        for (std::size_t i = 0; std::getline(left, line); ++i)
            if (i >= others.size() || others[i] != line) text += line + "\n";
        return text;
    }

    // "Name.Property" for every published property of the component, in list order.
    static std::vector<std::string> WholeList(TComponent* c) {
        std::vector<std::string> lines;
        for (const TPropInfo* p : GetPropList(c)) lines.push_back((c->Name() + "." + p->Name).str());
        return lines;
    }
    // Every published property of the component named name comes back onto a fresh
    // one, the lines restored in their order and reversed: what the fresh form then
    // saves is what the first one saved.
    void ExpectWholeListComesBack(const Build& build, const Build& set, const char* name) {
        auto first = MakeForm(build);
        set(first.get());
        const std::vector<std::string> lines = WholeList(first->FindComponent(name));
        const std::string saved = std::string(name) + ".ini", again = std::string(name) + "-again.ini";
        Save(first.get(), lines, saved.c_str());
        for (const bool reversed : {false, true}) {
            auto fresh = MakeForm(build);
            std::vector<std::string> order = lines;
            if (reversed) std::reverse(order.begin(), order.end());
            Restore(fresh.get(), order, saved.c_str());
            Save(fresh.get(), lines, again.c_str());
            EXPECT_EQ(Differing(again.c_str(), saved.c_str()), "") << name << (reversed ? " reversed" : " forward");
        }
    }

    // How the lines are saved and restored: by the form's storage (the whole list), or
    // by a property storage on the one component that the lines name (its properties).
    enum class Route { FormStorage, OneObject };

    // Every order of the lines, each restored onto a fresh form: what that form then
    // saves of the lines is what the first one saved, and check (when given) holds on
    // it. Counts the orders that lose a value and shows the first few in full.
    void ExpectEveryOrderComesBack(const Build& build, const Build& set, const std::vector<std::string>& lines,
                                   const Build& check = nullptr, Route route = Route::FormStorage) {
        for (const char* file : {"orders.ini", "orders-again.ini"}) std::filesystem::remove(folder_ / file);
        auto first = MakeForm(build);
        set(first.get());
        SaveBy(route, first.get(), lines, "orders.ini");
        std::vector<std::string> order = lines;
        std::sort(order.begin(), order.end());
        int orders = 0, lost = 0;
        bool checking = static_cast<bool>(check);
        do {
            ++orders;
            std::string named;
            for (const std::string& line : order) named += " " + line;
            auto fresh = MakeForm(build);
            RestoreBy(route, fresh.get(), order, "orders.ini");
            SaveBy(route, fresh.get(), lines, "orders-again.ini");
            const std::string differing = Differing("orders-again.ini", "orders.ini");
            if (!differing.empty() && ++lost <= 3) ADD_FAILURE() << "lines" << named << " came back as\n" << differing;
            if (checking) {
                SCOPED_TRACE("lines" + named);
                const int failures = Failures();
                check(fresh.get());
                checking = Failures() == failures;  // one failing order in full is enough
            }
        } while (std::next_permutation(order.begin(), order.end()));
        EXPECT_EQ(lost, 0) << "orders that lost a value, of " << orders;
    }

private:
    void SaveBy(Route route, TForm* form, const std::vector<std::string>& lines, const char* file) {
        if (route == Route::FormStorage) Save(form, lines, file);
        else OnOneObject(form, lines, file, [](TPropsStorage& s, TStrings* names) { s.StoreProperties(names); });
    }
    void RestoreBy(Route route, TForm* form, const std::vector<std::string>& lines, const char* file) {
        if (route == Route::FormStorage) Restore(form, lines, file);
        else OnOneObject(form, lines, file, [](TPropsStorage& s, TStrings* names) { s.LoadProperties(names); });
    }
    // Runs act with a property storage bound to the ini file, on the component that the
    // lines name, and the names of the lines' properties.
    void OnOneObject(TForm* form, const std::vector<std::string>& lines, const char* file,
                     const std::function<void(TPropsStorage&, TStrings*)>& act) {
        AnsiString component, property;
        TStringList names;
        for (const std::string& line : lines) {
            ASSERT_TRUE(ParseStoredItem(line.c_str(), component, property)) << line;
            names.Add(property);
        }
        TIniFile ini(IniName(file));
        TPropsStorage storage;
        storage.AObject = form->FindComponent(component);
        ASSERT_NE(storage.AObject, nullptr) << component.str();
        storage.Section = "TForm";
        storage.Prefix = component + sPropNameDelimiter;
        storage.OnReadString = [&ini](const AnsiString& s, const AnsiString& i, const AnsiString& d) {
            return ini.ReadString(s, i, d);
        };
        storage.OnWriteString = [&ini](const AnsiString& s, const AnsiString& i, const AnsiString& v) {
            ini.WriteString(s, i, v);
        };
        storage.OnEraseSection = [&ini](const AnsiString& s) { ini.EraseSection(s); };
        act(storage, &names);
    }
    static int Failures() {
        return ::testing::UnitTest::GetInstance()->current_test_info()->result()->total_part_count();
    }
    static constexpr const char* kIni = "stored.ini";
    AnsiString IniName(const char* file) const { return fw::ProgramTextOrEmpty((folder_ / file).string()); }
    TFormStorage* Storage(TForm* form, const std::vector<std::string>& props, const char* file) {
        auto* storage = new TFormStorage(form);
        storage->SetIniFileName(IniName(file));
        storage->SetActive(false);  // saves and restores on demand only
        for (const std::string& line : props) storage->StoredProps()->Add(line.c_str());
        UpdateStoredList(form, storage->StoredProps(), true);
        return storage;
    }

    std::filesystem::path folder_;
};
