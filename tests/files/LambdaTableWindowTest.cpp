// The lambda table window: it shows the table read at start-up, saves the boxes in
// the file's order and puts them into use, and a box without a number changes
// nothing.
#include <gtest/gtest.h>

#include "LayoutBuilder.h"
#include "files/LambdaTableFile.h"
#include "files/LambdaTableWindow.h"
#include "platform/framework/Application.h"
#include "platform/framework/Button.h"
#include "platform/framework/Edit.h"
#include "platform/runtime/Conversions.h"
#include "platform/runtime/Format.h"
#include "state/LambdaTable.h"
#include "state/WindowPointers.h"

using namespace filestest;

namespace {

class LambdaTableWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        LambdaValues values{};
        // The step 0.03125 is 1/32, which a double holds exactly, so the tests can compare without
        // a tolerance: box 0 gets 12, box 37 gets 13.15625, box 100 gets 15.125.
        for (int n = 0; n < 101; ++n) values[static_cast<std::size_t>(n)] = 12.0 + n * 0.03125;
        files::UseLambdaValues(values);
        // Created after the table is in use, since the tests expect filled boxes without any
        // further call.
        Application->CreateForm(Form14);
    }
    void TearDown() override {
        delete Form14;
        // The global pointer outlives the test, so it must not keep the deleted window's address.
        Form14 = nullptr;
    }
    ProgramFolder folder_;
};

TEST_F(LambdaTableWindowTest, ShowsTheTableBesideTheVoltages) {
    EXPECT_EQ(Form14->Caption(), AnsiString("Lambda look-up table"));
    EXPECT_EQ(Form14->af_[0]->Text(), AnsiString("12"));
    EXPECT_EQ(Form14->af_[100]->Text(), AnsiString("15.125"));
    EXPECT_EQ(Form14->af_[37]->Name(), AnsiString("af_37"));
    EXPECT_EQ(Form14->volts_[100]->Text(), AnsiString("5.00"));
    // Box n stands for n x 0.05 V, so 81 gives 4.05.
    EXPECT_EQ(Form14->volts_[81]->Text(), AnsiString("4.05"));
    EXPECT_EQ(Form14->volts_[0]->Text(), AnsiString("0.00"));
    EXPECT_TRUE(Form14->volts_[50]->ReadOnly());
    // Five columns of twenty rows from 5.00 V; 0.00 V alone below the fifth column.
    EXPECT_EQ(Form14->af_[100]->Top(), Form14->af_[80]->Top());
    // Voltages fall down each column and from left to right: 100 to 81 fill the first column, and
    // 80 starts the second in the same row.
    EXPECT_LT(Form14->af_[100]->Left(), Form14->af_[80]->Left());
    EXPECT_EQ(Form14->af_[1]->Left(), Form14->af_[0]->Left());
    EXPECT_GT(Form14->af_[0]->Top(), Form14->af_[1]->Top());
    EXPECT_EQ(Form14->save_lmb_lookup->Caption(), AnsiString("Save values"));
    EXPECT_EQ(Form14->Button1->Caption(), AnsiString("Close"));
}

TEST_F(LambdaTableWindowTest, SaveWritesTheBoxesAndPutsThemIntoUse) {
    Form14->af_[100]->SetText("19.5");
    Form14->af_[0]->SetText("10,5");  // the decimal comma of the stored form defaults
    Form14->save_lmb_lookup->Click();
    const std::vector<std::uint8_t> bytes = folder_.Read(kLambdaTableFileName);
    // 101 doubles of 8 bytes each. The file runs from 5.00 V down, so box 100 is at byte 0 and box
    // 0 at byte 800.
    ASSERT_EQ(bytes.size(), 808u);
    double first = 0, last = 0;
    std::memcpy(&first, bytes.data(), 8);
    std::memcpy(&last, bytes.data() + 800, 8);
    EXPECT_EQ(first, 19.5);
    EXPECT_EQ(last, 10.5);
    EXPECT_EQ(lambda_file_values[100], 19.5);
    EXPECT_EQ(lambda_afr[200], 19.5);
    EXPECT_EQ(lambda_afr[0], 10.5);
    // The table in use has two steps per box: box 100 lands at entry 200, and entry 1 is the mean
    // of boxes 0 and 1, (10.5 + 12.03125) / 2 = 11.265625.
    EXPECT_EQ(lambda_afr[1], (10.5 + lambda_file_values[1]) * 0.5);
}

TEST_F(LambdaTableWindowTest, ABoxWithoutANumberChangesNeitherFileNorTable) {
    // A file must exist first, or comparing its bytes afterwards would prove little.
    ASSERT_TRUE(write_lookup_file(files::DefaultLambdaValues()));
    const std::vector<std::uint8_t> before = folder_.Read(kLambdaTableFileName);
    Form14->af_[37]->SetText("rich");
    EXPECT_THROW(Form14->save_lmb_lookupClick(Form14), EConvertError);
    try {
        lambda_edits_to_table();
        ADD_FAILURE() << "read";
    } catch (const EConvertError& error) {
        EXPECT_EQ(error.Message, AnsiString("The A/F at 1.85 volts holds \"rich\", which is no number")) << "named by its volts";
    }
    EXPECT_EQ(folder_.Read(kLambdaTableFileName), before);
    EXPECT_EQ(lambda_file_values[37], 12.0 + 37 * 0.03125);
}

}  // namespace
