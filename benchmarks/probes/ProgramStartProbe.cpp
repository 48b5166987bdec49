// The operator's program started as its own main does, up to the main window's first
// paint (of its "Test" page, the other pages still to come); then the main window is
// finished as before the program's event loop (its later pages), and then the windows
// the program builds on their first use are built, and each is shown for the first
// time and hidden again (see StartProbe.h). With the argument "describe" it writes the
// controls shown at the first paint instead (see ControlList.h) and ends there.
#include <cstring>
#include <iostream>
#include <map>
#include <string>
#include <vector>

#include <QFont>
#include <QRadioButton>
#include <QWidget>

#include "ControlList.h"
#include "FormShow.h"
#include "StartProbe.h"
#include "app/ProgramWindows.h"
#include "platform/framework/Application.h"
#include "platform/framework/Controls.h"
#include "platform/framework/Forms.h"
#include "platform/framework/PageControl.h"
#include "platform/framework/QtBridge.h"
#include "platform/framework/RadioGroup.h"
#include "platform/framework/Screen.h"
#include "widgets/GradientCaption.h"

namespace {

// The plain kind of a control of the framework's class ("title": the bar showing the
// window's caption), or "area" for one without text of its own.
std::string KindOf(const TControl& control) {
    static const std::map<std::string, std::string> kinds{
        {"TButton", "button"},   {"TBitBtn", "button"},       {"TSpeedButton", "button"}, {"TCheckBox", "check"},
        {"TRadioButton", "radio"}, {"TEdit", "edit"},         {"TMaskEdit", "edit"},      {"TComboBox", "combo"},
        {"TMemo", "memo"},       {"TGroupBox", "group"},      {"TRadioGroup", "group"},   {"TLabel", "label"},
        {"TStaticText", "label"}, {"TPanel", "panel"},        {"TPageControl", "tabs"},   {"TTabSheet", "page"},
        {"TListBox", "list"},    {"TFileListBox", "list"},    {"TDirectoryListBox", "list"},
        {"TProgressBar", "progress"}, {"TImage", "image"},   {"TUxLabel", "label"},      {"TUxSpinEdit", "spin"},
        {"TGvPowerButton", "button"}, {"TUxCaptionBar", "title"},
    };
    const auto kind = kinds.find(control.ClassName().c_str());
    return kind == kinds.end() ? "area" : kind->second;
}

// The font a control's text is drawn in: the title bar draws the form's caption in
// the gradient caption's font, not in the bar control's own.
const TFont& TextFont(const TControl& control, const std::string& kind) {
    if (kind == "title") {
        const TCustomForm& form = *Application->MainForm();
        for (int i = 0; i < form.ComponentCount(); ++i)
            if (const auto* caption = dynamic_cast<const TUxGradientCaption*>(form.Components(i))) return *caption->Font();
    }
    return *control.Font();
}

bool Shown(const TControl& control) {
    if (!control.Visible()) return false;
    const auto* windowed = dynamic_cast<const TWinControl*>(&control);
    return windowed == nullptr || (windowed->Widget() != nullptr && windowed->Widget()->isVisible());
}

// A radio group's buttons are widgets of the group's own, not controls.
void DescribeGroupButtons(const TWinControl& group, int groupLine, std::vector<probe::ListedControl>& list) {
    const probe::ListedControl listedGroup = list[groupLine];
    for (QRadioButton* button : group.Widget()->findChildren<QRadioButton*>(Qt::FindDirectChildrenOnly)) {
        if (!button->isVisible()) continue;
        probe::ListedControl listed = listedGroup;
        listed.parent = groupLine;
        listed.kind = "radio";
        listed.left += button->x();
        listed.top += button->y();
        listed.width = button->width();
        listed.height = button->height();
        listed.text = button->text().toStdString();
        list.push_back(listed);
    }
}

void Describe(const TWinControl& parent, int parentLine, const TPoint& origin,
              std::vector<probe::ListedControl>& list) {
    for (int i = 0; i < parent.ControlCount(); ++i) {
        const TControl& control = *parent.Controls(i);
        if (!Shown(control)) continue;
        probe::ListedControl listed;
        listed.parent = parentLine;
        listed.kind = KindOf(control);
        const TPoint place = parent.ClientToScreen(TPoint(control.Left(), control.Top()));
        listed.left = place.x - origin.x;
        listed.top = place.y - origin.y;
        listed.width = control.Width();
        listed.height = control.Height();
        const QFont font = fw::detail::WidgetFont(TextFont(control, listed.kind));
        listed.family = font.family().toStdString();
        listed.pixelSize = font.pixelSize();
        listed.weight = font.weight();
        listed.italic = font.italic();
        const TControl& texted = listed.kind == "title" ? *Application->MainForm() : control;
        listed.text = fw::detail::QText(texted.Caption()).toStdString();
        if (const auto* pages = dynamic_cast<const TPageControl*>(&control)) {
            listed.text.clear();
            for (int p = 0; p < pages->PageCount(); ++p)
                listed.text += (p > 0 ? "|" : "") + fw::detail::QText(pages->Pages(p)->Caption()).toStdString();
        }
        list.push_back(listed);
        const auto* windowed = dynamic_cast<const TWinControl*>(&control);
        if (dynamic_cast<const TRadioGroup*>(&control) != nullptr)
            DescribeGroupButtons(*windowed, static_cast<int>(list.size()) - 1, list);
        else if (windowed != nullptr && listed.kind != "spin")  // a spin box has its buttons
            Describe(*windowed, static_cast<int>(list.size()) - 1, origin, list);
    }
}

void WriteShownControls(const TCustomForm& form) {
    std::vector<probe::ListedControl> list;
    Describe(form, -1, form.ClientOrigin(), list);
    for (const probe::ListedControl& control : list) std::cout << probe::ListLine(control) << '\n';
    std::cout.flush();
}

}  // namespace

int main(int argc, char** argv) {
    const bool describe = argc > 1 && std::strcmp(argv[1], "describe") == 0;
    Application->Initialize(argc, argv);
    Application->SetTitle("zidaradide");
    app::ConnectBench();
    app::CreateProgramWindows();
    probe::PaintWatch watch;
    TCustomForm* main = Application->MainForm();
    main->Show();
    probe::WaitForPaint(main->Widget(), watch);
    if (describe) {
        WriteShownControls(*main);
        Application->Terminate();
        app::DisconnectBench();
        return 0;
    }
    probe::ReportPainted();
    app::FinishMainWindow();
    probe::ReportFinished();

    app::BuildAllProgramWindows();
    std::vector<TCustomForm*> hidden;
    for (int i = 0; i < Screen->FormCount(); ++i)
        if (!Screen->Forms(i)->Visible()) hidden.push_back(Screen->Forms(i));
    probe::ReportFirstShows(hidden, watch, probe::ShowForm, probe::HideForm);
    probe::ReportDone();
    Application->Terminate();
    app::DisconnectBench();
    return 0;
}
