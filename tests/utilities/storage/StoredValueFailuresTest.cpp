// A value the form storage cannot carry does not cost the others: a save keeps the
// line stored before for a value it cannot read and writes the rest, a restore
// leaves a value the component refuses and sets the rest, and then each names the
// lines (EStoredValueError) instead of dropping them without a word.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "gauges/GvEdits.h"
#include "platform/framework/Edit.h"
#include "support/StoredPropsRoundTrip.h"

namespace {

template <class T>
T* Named(TForm* form, const char* name) {
    return dynamic_cast<T*>(form->FindComponent(name));
}

// A number edit, an edit for the operator and a storage of named values.
void PutFields(TForm* form) {
    PutOn<TGvNumEdit>(form, "Number");
    PutOn<TEdit>(form, "Operator");
    auto* values = PutOn<TFormStorage>(form, "Values");
    values->SetActive(false);
    values->SetStoredValue("Alpha", "1");
    values->SetStoredValue("Beta", "2");
}

// The message of what body raises ("" when it raises nothing).
template <class F>
std::string StoredValueError(F&& body) {
    try {
        body();
    } catch (const EStoredValueError& e) {
        return e.what();
    }
    return "";
}

class StoredValueFailures : public StoredPropsRoundTrip {};

// A lone "-" left in a number edit (its key filter lets it through) has no value.
TEST_F(StoredValueFailures, ASaveKeepsTheOldLineOfAValueItCannotReadAndSavesTheRest) {
    const std::vector<std::string> lines = {"Number.Value", "Operator.Text"};
    auto form = MakeForm(PutFields);
    Named<TGvNumEdit>(form.get(), "Number")->SetValue(12.5);
    Named<TEdit>(form.get(), "Operator")->SetText("Smith");
    Save(form.get(), lines);
    const AnsiString number = Stored("Number_Value");
    ASSERT_NE(number, "");
    for (const char* text : {"-", "."}) {
        SCOPED_TRACE(text);
        Named<TGvNumEdit>(form.get(), "Number")->SetText(text);
        Named<TEdit>(form.get(), "Operator")->SetText("Jones");
        const std::string error = StoredValueError([&] { Save(form.get(), lines); });
        EXPECT_NE(error.find("Number.Value"), std::string::npos) << error;
        EXPECT_EQ(error.find("Operator"), std::string::npos) << error;
        EXPECT_EQ(Stored("Number_Value"), number);
        EXPECT_EQ(Stored("Operator_Text"), "Jones");
        Named<TEdit>(form.get(), "Operator")->SetText("Smith");
    }
}

// Two stored values of one name (edited by hand): the second is refused.
TEST_F(StoredValueFailures, ARestoreNamesTheLineItCouldNotRestoreAndRestoresTheRest) {
    const std::vector<std::string> lines = {"Values.StoredValues", "Operator.Text"};
    auto first = MakeForm(PutFields);
    Named<TEdit>(first.get(), "Operator")->SetText("Jones");
    Save(first.get(), lines);
    Store("TForm.Values_StoredValues", "Item1_Name", "ALPHA");
    auto fresh = MakeForm(PutFields);
    const std::string error = StoredValueError([&] { Restore(fresh.get(), lines); });
    EXPECT_NE(error.find("Values.StoredValues"), std::string::npos) << error;
    EXPECT_EQ(Named<TEdit>(fresh.get(), "Operator")->Text(), "Jones");
    EXPECT_FALSE(Named<TFormStorage>(fresh.get(), "Values")->IsLoading());
}

}  // namespace
