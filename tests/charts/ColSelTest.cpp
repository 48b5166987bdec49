// The colour selector: palettes, selection by colour, the entry accessors, the lines
// as drawn (bar, edit marker, disabled look), and choosing with the mouse, including
// the colour dialog behind the bar of an editable line.
#include <functional>
#include <memory>

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>

#include "platform/framework/Forms.h"
#include "platform/framework/ModalAnswers.h"
#include "platform/runtime/Strings.h"
#include "charts/ColSel.h"

namespace {

// A TColor holds red in its low byte, a QRgb holds it in bits 16 to 23, so the channels change
// places: 0x123456 becomes 0x563412. System colours are resolved first. The alpha byte stays 0,
// which is why pixels are masked with 0xFFFFFF before they are compared.
QRgb Rgb(TColor c) {
    const TColor v = ColorToRGB(c);
    return QRgb(GetRValue(v)) << 16 | QRgb(GetGValue(v)) << 8 | GetBValue(v);
}

class ColSelTest : public ::testing::Test {
protected:
    void SetUp() override {
        form = std::make_unique<TForm>(nullptr);
        form->SetBorderStyle(bsNone);
        form->SetBounds(0, 0, 300, 300);
        form->Show();
        sel = new TColSel(form.get());
        sel->SetParent(form.get());
        sel->SetBounds(10, 10, 200, 24);
    }
    // An answer that a test queued but did not use would otherwise be there for the next dialog in
    // the same process.
    void TearDown() override { fw::ClearAnswers(); }
    std::vector<std::string> ItemTexts() {
        std::vector<std::string> t;
        for (int i = 0; i < sel->Items()->Count(); ++i) t.push_back(sel->Items()->Strings(i).str());
        return t;
    }
    // The open list's picture with the rectangle of line index, scrolled into view.
    QImage OpenList(int index, QRect& line) {
        // The order matters: the list is opened first so that its view is laid out, then scrolled,
        // and only then is the rectangle taken, because scrolling moves the line. The picture is a
        // copy and stays valid after the list is closed.
        sel->SetDroppedDown(true);
        QAbstractItemView* view = sel->ComboBox()->view();
        const QModelIndex item = view->model()->index(index, 0);
        view->scrollTo(item);  // the list shows DropDownCount lines: bring the line into them
        line = view->visualRect(item);
        QImage image = view->grab().toImage();
        sel->SetDroppedDown(false);
        return image;
    }

    std::unique_ptr<TForm> form;
    TColSel* sel = nullptr;
};

TEST_F(ColSelTest, AFreshSelectorHasNoLinesUntilAPaletteOrACountIsSet) {
    EXPECT_EQ(sel->Items()->Count(), 0);
    // The count is 20 from the start although there are no lines yet. Setting a count or loading a
    // palette is what fills the list, so Items and NumColors may differ until then.
    EXPECT_EQ(sel->NumColors(), 20);
    EXPECT_EQ(sel->ColorBarWidth(), 30);
    EXPECT_EQ(sel->Style(), csOwnerDrawFixed);
    sel->SetNumColors(3);
    EXPECT_EQ(ItemTexts(), (std::vector<std::string>{"clBlack", "clMaroon", "clGreen"}));
    EXPECT_EQ(sel->ItemIndex(), 0);
}

TEST_F(ColSelTest, PalettesSetTheEntriesTheCountAndTheLinesInOrder) {
    struct Case {
        const char* what;
        std::function<void(TColSel&)> load;
        int count;
        TColor first, last;
    } const cases[] = {
        {"basic", [](TColSel& c) { c.LoadBasicVGAPalette(); }, 16, clBlack, clWhite},
        {"extended", [](TColSel& c) { c.LoadExtendedPalette(); }, 20, clBlack, TColor(0xA4A0A0)},
        {"standard", [](TColSel& c) { c.LoadStandardPalette(); }, 47, clBlack, TColor(0x80000008)},
        {"system", [](TColSel& c) { c.LoadWindowsSystemPalette(); }, 27, TColor(0x8000000A), TColor(0x80000008)},
    };
    for (const Case& k : cases) {
        // Moves the selection before the next load where the current palette has red, so that the
        // 1 expected below comes from the load and is not left over.
        sel->SetSelColor(clRed);
        k.load(*sel);
        EXPECT_EQ(sel->NumColors(), k.count) << k.what;
        EXPECT_EQ(sel->SelIndex(), 1) << k.what;
        EXPECT_EQ(sel->ItemIndex(), 0) << k.what;
        EXPECT_EQ(sel->GetArrayColor(1), k.first) << k.what;
        EXPECT_EQ(sel->GetArrayColor(k.count), k.last) << k.what;
        // Entries are numbered from 1 to the count; one past the end reads as 0 and raises no
        // error. For the standard palette with its 47 entries this is also one past the whole
        // table.
        EXPECT_EQ(sel->GetArrayColor(k.count + 1), 0) << k.what;
        ASSERT_EQ(sel->Items()->Count(), k.count) << k.what;
        // Line k shows entry k + 1, and carries that entry's name.
        for (int i = 0; i < k.count; ++i)
            EXPECT_EQ(sel->Items()->Strings(i), sel->GetArrayColorName(i + 1)) << k.what << " " << i;
    }
    // The system palette was loaded last, so its first entry is the one asked for here.
    EXPECT_EQ(sel->GetArrayColorName(1), ColorToString(TColor(0x8000000A)));
}

TEST_F(ColSelTest, CountsOutsideTheTableAreIgnored) {
    sel->LoadBasicVGAPalette();
    sel->SetSelColor(clRed);
    // The table has 47 entries, so 0, 48 and -1 are all out of range. Such a call changes nothing,
    // not even the selection, whereas an accepted count puts the selection back to entry 1 and
    // fills the lines anew.
    for (const int n : {0, 48, -1}) {
        sel->SetNumColors(n);
        EXPECT_EQ(sel->NumColors(), 16) << n;
        EXPECT_EQ(sel->SelIndex(), 10) << n;
    }
    sel->SetNumColors(47);
    EXPECT_EQ(sel->SelIndex(), 1);
    EXPECT_EQ(sel->Items()->Count(), 47);
}

TEST_F(ColSelTest, SelectingAColourPicksItsEntryOrReplacesTheSelectedOne) {
    sel->LoadBasicVGAPalette();
    sel->SetSelColor(clRed);
    EXPECT_EQ(sel->SelIndex(), 10);
    EXPECT_EQ(sel->ItemIndex(), 9);
    EXPECT_EQ(sel->GetSelColor(), clRed);
    EXPECT_EQ(sel->GetSelColorID(), "clRed");
    // Compared as RGB: the button face of the classic scheme is silver.
    ASSERT_EQ(ColorToRGB(clBtnFace), TColor(0xC0C0C0));
    // The system colour has a different number but the same RGB as silver, entry 9, so that entry
    // is selected and not overwritten. This puts the selection on 9 for the next step.
    sel->SetSelColor(clBtnFace);
    EXPECT_EQ(sel->SelIndex(), 9);
    // No entry has this colour, so the selected entry 9 takes it over together with its name and
    // its line. The count stays 16 and entry 10 next to it stays red.
    sel->SetSelColor(TColor(0x123456));
    EXPECT_EQ(sel->NumColors(), 16);
    EXPECT_EQ(sel->SelIndex(), 9);
    EXPECT_EQ(sel->GetArrayColor(9), TColor(0x123456));
    EXPECT_EQ(sel->GetArrayColorName(9), ColorToString(TColor(0x123456)));
    EXPECT_EQ(sel->Items()->Strings(8), sel->GetArrayColorName(9));
    EXPECT_EQ(sel->GetArrayColor(10), clRed);
}

TEST_F(ColSelTest, EntryAccessorsKeepToTheShownEntries) {
    sel->LoadBasicVGAPalette();
    sel->SetArrayColor(3, clNavy);
    EXPECT_EQ(sel->GetArrayColor(3), clNavy);
    EXPECT_EQ(sel->Items()->Strings(2), "clNavy");
    // Setting a colour gives the entry that colour's name, so a name of one's own has to be set
    // after the colour.
    sel->SetArrayColorName(3, "deep sea");
    EXPECT_EQ(sel->GetArrayColorName(3), "deep sea");
    EXPECT_EQ(sel->Items()->Strings(2), "deep sea");
    // The bounds are those of the shown entries, not of the table: 47 exists in the table but lies
    // beyond the 16 in use. Setters ignore such an index, and getters answer 0, an empty name or
    // false.
    for (const int i : {0, 17, 47, -3}) {
        sel->SetArrayColor(i, clLime);
        sel->SetArrayAllowEdit(i, true);
        sel->SetArrayColorName(i, "x");
        EXPECT_EQ(sel->GetArrayColor(i), 0) << i;
        EXPECT_EQ(sel->GetArrayColorName(i), "") << i;
        EXPECT_FALSE(sel->GetArrayAllowEdit(i)) << i;
    }
    EXPECT_EQ(sel->Items()->Count(), 16);
    sel->SetAllColorEditFlags();
    EXPECT_TRUE(sel->GetArrayAllowEdit(16));
    sel->ResetAllColorEditFlags();
    EXPECT_FALSE(sel->GetArrayAllowEdit(1));
    // A negative width is ignored and the earlier one stays.
    sel->SetColorBarWidth(-1);
    EXPECT_EQ(sel->ColorBarWidth(), 30);
}

TEST_F(ColSelTest, LinesShowTheBarAndTheEditMarkerOnlyWhereItBelongs) {
    sel->LoadBasicVGAPalette();
    sel->SetArrayAllowEdit(5, true);  // navy: the marker is white on it
    QRect line;
    QImage list = OpenList(4, line);
    const int markerY = line.top() + line.height() / 2;
    EXPECT_EQ(list.pixel(line.left() + 20, markerY) & 0xFFFFFF, Rgb(clNavy));
    // The marker is probed at two points, 5 and 11 pixels in from the left of the line. The point
    // at 20 lies on the bar but clear of the marker, so it shows the entry's own colour.
    EXPECT_EQ(list.pixel(line.left() + 5, markerY) & 0xFFFFFF, Rgb(clWhite));
    EXPECT_EQ(list.pixel(line.left() + 11, markerY) & 0xFFFFFF, Rgb(clWhite));
    // A line that is not editable: bar colour where the marker would be.
    QRect other;
    list = OpenList(5, other);
    EXPECT_EQ(list.pixel(other.left() + 5, other.top() + other.height() / 2) & 0xFFFFFF, Rgb(clPurple));
    // Yellow is bright: a black marker.
    sel->SetArrayAllowEdit(12, true);
    list = OpenList(11, other);
    EXPECT_EQ(list.pixel(other.left() + 5, other.top() + other.height() / 2) & 0xFFFFFF, Rgb(clBlack));
    // Too narrow a bar carries no marker.
    sel->SetColorBarWidth(11);
    // Entry 5 is still editable, so the marker is missing because of the narrow bar alone; both
    // points that were white above are now navy.
    list = OpenList(4, line);
    const int narrowY = line.top() + line.height() / 2;
    EXPECT_EQ(list.pixel(line.left() + 5, narrowY) & 0xFFFFFF, Rgb(clNavy));
    EXPECT_EQ(list.pixel(line.left() + 11, narrowY) & 0xFFFFFF, Rgb(clNavy));
}

TEST_F(ColSelTest, ADisabledSelectorShowsItsBarInSilver) {
    sel->LoadBasicVGAPalette();
    sel->SetSelColor(clRed);
    QImage field = sel->Widget()->grab().toImage();
    // Looks for one exact colour anywhere in the picture. That is enough here because the bar is a
    // plain area of the entry's colour, and its exact place in the field does not matter.
    const auto has = [&](const QImage& img, QRgb c) {
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x)
                if ((img.pixel(x, y) & 0xFFFFFF) == c) return true;
        return false;
    };
    EXPECT_TRUE(has(field, Rgb(clRed)));
    sel->SetEnabled(false);
    EXPECT_FALSE(sel->Enabled());
    field = sel->Widget()->grab().toImage();
    EXPECT_FALSE(has(field, Rgb(clRed)));
    EXPECT_TRUE(has(field, Rgb(clSilver)));
}

TEST_F(ColSelTest, TheUserChoosesALineWithTheMouse) {
    sel->LoadBasicVGAPalette();
    int changes = 0;
    // Attached after the palette is loaded, so that only changes from the user's choice are
    // counted.
    sel->OnChange = [&](TObject*) { ++changes; };
    // The pointer is moved before the click because its position over the bar is tracked. At x =
    // 150 it is well clear of the 30 pixel bar.
    QTest::mouseMove(sel->ComboBox(), QPoint(150, 12));
    QTest::qWait(20);
    QTest::mouseClick(sel->ComboBox(), Qt::LeftButton, Qt::NoModifier, QPoint(150, 12));
    QTest::qWait(20);
    QAbstractItemView* view = sel->ComboBox()->view();
    ASSERT_TRUE(view->isVisible());
    QTest::qWait(QApplication::doubleClickInterval() + 50);  // the list ignores a release at once after opening
    const QRect line = view->visualRect(view->model()->index(3, 0));
    QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, line.center());
    QTest::qWait(20);
    EXPECT_EQ(sel->SelIndex(), 4);
    EXPECT_EQ(sel->GetSelColor(), clOlive);
    EXPECT_EQ(sel->GetSelColorID(), "clOlive");
    EXPECT_EQ(changes, 1);
}

TEST_F(ColSelTest, OpeningAnEditableLineOnItsBarAsksForItsColour) {
    sel->LoadBasicVGAPalette();
    sel->SetSelColor(clTeal);
    sel->SetArrayAllowEdit(7, true);
    fw::ClearShownBoxes();
    // The answer has to be waiting before the click, because the colour dialog opens while the
    // click is being handled. Clearing the list of shown boxes first lets the checks below count
    // from zero.
    fw::QueueAnswer(fw::BoxAnswer::ChooseColor("$00123456"));
    // x = 15 is in the middle of the 30 pixel bar. Teal is entry 7, the one made editable, so all
    // conditions for the dialog are met.
    QTest::mouseMove(sel->ComboBox(), QPoint(15, 12));
    QTest::qWait(20);
    EXPECT_TRUE(sel->MouseOverBar());
    QTest::mouseClick(sel->ComboBox(), Qt::LeftButton, Qt::NoModifier, QPoint(15, 12));
    QTest::qWait(20);
    sel->SetDroppedDown(false);
    ASSERT_EQ(fw::ShownBoxes().size(), 1u);
    EXPECT_EQ(sel->GetArrayColor(7), TColor(0x123456));
    EXPECT_EQ(sel->Items()->Strings(6), ColorToString(TColor(0x123456)));
    // Off the bar, or on a line that is not editable, the list just opens.
    QTest::mouseMove(sel->ComboBox(), QPoint(150, 12));
    QTest::qWait(20);
    EXPECT_FALSE(sel->MouseOverBar());
    QTest::mouseClick(sel->ComboBox(), Qt::LeftButton, Qt::NoModifier, QPoint(150, 12));
    QTest::qWait(20);
    sel->SetDroppedDown(false);
    // Now the pointer is over the bar again, but red is entry 10, which is not editable. The count
    // of shown boxes therefore has to stay at 1 after both clicks.
    sel->SetSelColor(clRed);
    QTest::mouseMove(sel->ComboBox(), QPoint(15, 12));
    QTest::qWait(20);
    QTest::mouseClick(sel->ComboBox(), Qt::LeftButton, Qt::NoModifier, QPoint(15, 12));
    QTest::qWait(20);
    sel->SetDroppedDown(false);
    EXPECT_EQ(fw::ShownBoxes().size(), 1u);
}

}  // namespace
