// Actions and the links of their clients: who is told of a change and when, executing
// a disabled action, and what is let go when an action, a list or its pictures go.
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "platform/framework/Actions.h"
#include "platform/graphics/ImageList.h"
#include "platform/runtime/SysUtils.h"

namespace {

TEST(ActionsTest, ClientsAreToldOfRealChangesOnlyAndLetGoOfAFreedAction) {
    auto action = std::make_unique<TAction>(nullptr);
    TBasicActionLink first, second;
    std::vector<const char*> told;
    first.OnChange = [&](TBasicAction*) { told.push_back("first"); };
    second.OnChange = [&](TBasicAction*) { told.push_back("second"); };
    first.SetAction(action.get());
    second.SetAction(action.get());
    action->SetCaption("Brake");
    action->SetCaption("Brake");  // the same caption: nobody is told
    EXPECT_EQ(told, (std::vector<const char*>{"first", "second"}));
    second.SetAction(nullptr);
    action->SetChecked(true);
    EXPECT_EQ(told.size(), 3u);

    // A client that lets go of the action while being told is not told again.
    told.clear();
    second.SetAction(action.get());
    first.OnChange = [&](TBasicAction*) {
        told.push_back("first");
        second.SetAction(nullptr);
    };
    action->SetHint("Apply the brake");
    EXPECT_EQ(told, (std::vector<const char*>{"first"}));

    action.reset();
    EXPECT_EQ(first.Action(), nullptr);
    EXPECT_FALSE(first.Execute()) << "no action left to execute";
}

TEST(ActionsTest, ADisabledActionOrOneWithoutAHandlerDoesNotExecute) {
    TAction action(nullptr);
    EXPECT_FALSE(action.Execute()) << "no handler";
    int runs = 0;
    action.OnExecute = [&](TObject*) { ++runs; };
    EXPECT_TRUE(action.Execute());
    action.SetEnabled(false);
    EXPECT_FALSE(action.Execute());
    EXPECT_EQ(runs, 1);
}

TEST(ActionsTest, ListsKeepTheirActionsAndPassOnTheirPictures) {
    auto list = std::make_unique<TActionList>(nullptr);
    auto images = std::make_unique<TImageList>(16, 16);
    TAction a(nullptr), b(nullptr);
    a.SetActionList(list.get());
    b.SetActionList(list.get());
    EXPECT_EQ(list->ActionCount(), 2);
    EXPECT_EQ(list->Actions(1), &b);
    EXPECT_THROW(list->Actions(2), EListError);
    TBasicActionLink link;
    int told = 0;
    link.OnChange = [&](TBasicAction*) { ++told; };
    link.SetAction(&b);
    list->SetImages(images.get());
    EXPECT_EQ(told, 1) << "new pictures reach the clients";
    images.reset();
    EXPECT_EQ(list->Images(), nullptr) << "freed pictures are let go";
    EXPECT_EQ(told, 2);
    list.reset();
    EXPECT_EQ(a.ActionList(), nullptr) << "a freed list is let go";
    b.SetCaption("still works");
    EXPECT_EQ(told, 3);
}

}  // namespace
