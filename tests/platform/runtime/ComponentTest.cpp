// The owner tree, names, the loading bracket and free notifications.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/runtime/Component.h"

namespace {

// Records what the framework tells it, in order.
class Probe : public TComponent {
public:
    // The probe keeps the log and the tag as bare pointers, so both must outlive it. Tests declare
    // the log before their stack probes. Locals are destroyed in reverse order, so a probe's
    // destructor still finds the log alive.
    Probe(TComponent* owner, std::vector<std::string>* log, const char* tag)
        : TComponent(owner), log_(log), tag_(tag) {}
    // This body runs before the TComponent destructor, so an owner's entry is logged ahead of
    // those of the components the base then frees.
    ~Probe() override { log_->push_back(std::string("destroy ") + tag_); }

    // A reference without ownership. Notification clears it when the component it points to is
    // removed.
    TComponent* watched = nullptr;
    bool loadingWhenPropertySet = false;
    bool logInserts = false;
    // Samples IsLoading at the moment of the call, so a test can check later what a property
    // setter would have seen while loading.
    void SetStoredProperty() { loadingWhenPropertySet = IsLoading(); }

protected:
    void Loaded() override {
        TComponent::Loaded();
        log_->push_back(std::string("loaded ") + tag_);
    }
    // The base handles the event first and the probe logs afterwards. On removal the component is
    // only compared by address, never used, because it may already be partly destroyed.
    void Notification(TComponent* c, TOperation op) override {
        TComponent::Notification(c, op);
        if (op == opInsert && logInserts) log_->push_back(std::string(tag_) + " heard insert");
        if (op == opRemove && c == watched) {
            watched = nullptr;
            log_->push_back(std::string(tag_) + " lost watched");
        }
    }

private:
    std::vector<std::string>* log_;
    const char* tag_;
};

}  // namespace

TEST(Component, OwnerFreesWhatItOwnsLastCreatedFirst) {
    std::vector<std::string> log;
    auto* form = new Probe(nullptr, &log, "form");
    new Probe(form, &log, "a");
    auto* b = new Probe(form, &log, "b");
    new Probe(b, &log, "b.child");
    // Only direct children count: b.child belongs to b, so the form has two, not three.
    EXPECT_EQ(form->ComponentCount(), 2);
    delete form;
    // The form logs first, then frees b before a because b was created later. While b goes it
    // frees b.child, which therefore comes before a.
    EXPECT_EQ(log, (std::vector<std::string>{"destroy form", "destroy b", "destroy b.child",
                                             "destroy a"}));
}

TEST(Component, DeletingAnOwnedComponentLeavesTheOwnerConsistent) {
    std::vector<std::string> log;
    Probe form(nullptr, &log, "form");
    auto* a = new Probe(&form, &log, "a");
    a->SetName("speedGauge");
    // The component must take itself off the owner's list and out of its name lookup. Otherwise
    // the form, destroyed at the end of the scope, would free it a second time.
    delete a;
    EXPECT_EQ(form.ComponentCount(), 0);
    EXPECT_EQ(form.FindComponent("speedGauge"), nullptr);
}

TEST(Component, NamesAreIdentifiersUniqueWithinTheOwner) {
    std::vector<std::string> log;
    Probe form(nullptr, &log, "form");
    auto* a = new Probe(&form, &log, "a");
    auto* b = new Probe(&form, &log, "b");
    a->SetName("Button1");
    EXPECT_EQ(form.FindComponent("button1"), a);  // names compare without case
    EXPECT_THROW(b->SetName("BUTTON1"), EComponentError);
    EXPECT_THROW(b->SetName("2fast"), EComponentError);
    EXPECT_THROW(b->SetName("with space"), EComponentError);
    b->SetName("Button2");
    EXPECT_EQ(b->Name(), "Button2");
    // Indexes start at 0, so with two components 2 is the first one out of range.
    EXPECT_THROW(form.Components(2), EComponentError);
}

TEST(Component, NameLookupFollowsRenamesAndMovesBetweenOwners) {
    std::vector<std::string> log;
    Probe form(nullptr, &log, "form");
    Probe other(nullptr, &log, "other");
    auto* a = new Probe(&form, &log, "a");
    a->SetName("Gauge");
    a->SetName("Meter");
    EXPECT_EQ(form.FindComponent("GAUGE"), nullptr);  // the old name is free again
    EXPECT_EQ(form.FindComponent("meter"), a);
    auto* b = new Probe(&form, &log, "b");
    b->SetName("gauge");
    EXPECT_EQ(form.FindComponent("Gauge"), b);
    // Here b already holds the name as "gauge", and the clash is found without regard to case.
    EXPECT_THROW(a->SetName("GAUGE"), EComponentError);
    EXPECT_EQ(form.FindComponent("Meter"), a);  // a refused name leaves the old one
    // An empty name is allowed. It takes the component out of the lookup but not out of the owner.
    b->SetName("");
    EXPECT_EQ(form.FindComponent("gauge"), nullptr);

    other.InsertComponent(a);  // moves with its name
    EXPECT_EQ(form.FindComponent("Meter"), nullptr);
    EXPECT_EQ(other.FindComponent("Meter"), a);
    auto* c = new Probe(&form, &log, "c");
    c->SetName("Meter");
    // The target already has a "Meter", so the move is refused, and c must still belong to the
    // form, which frees it later.
    EXPECT_THROW(other.InsertComponent(c), EComponentError);
    EXPECT_EQ(c->Owner(), &form);
    other.RemoveComponent(a);
    EXPECT_EQ(other.FindComponent("Meter"), nullptr);
    // After RemoveComponent no owner will free it, so the test has to.
    delete a;
}

TEST(Component, InsertionAndRemovalReachTheOwnerAndEveryOwnedSibling) {
    std::vector<std::string> log;
    Probe form(nullptr, &log, "form");
    form.logInserts = true;
    auto* label = new Probe(&form, &log, "label");
    label->logInserts = true;
    auto* edit = new Probe(&form, &log, "edit");
    // The first entry comes from inserting the label, which was not logging yet. Inserting the
    // edit gives the other two, the label's ahead of the form's.
    EXPECT_EQ(log, (std::vector<std::string>{"form heard insert", "label heard insert", "form heard insert"}));
    label->watched = edit;  // a sibling's reference, without asking to be told
    delete edit;
    EXPECT_EQ(label->watched, nullptr);
    EXPECT_NE(std::find(log.begin(), log.end(), "label lost watched"), log.end());
}

TEST(Component, LoadingBracketCallsLoadedOnceAfterPropertiesAreSet) {
    std::vector<std::string> log;
    Probe form(nullptr, &log, "form");
    // Components created under a loading owner start in the loading state, so this has to come
    // before the two probes below.
    form.BeginLoading();
    auto* a = new Probe(&form, &log, "a");
    auto* b = new Probe(&form, &log, "b");
    a->SetStoredProperty();
    EXPECT_TRUE(a->loadingWhenPropertySet);
    EXPECT_TRUE(log.empty());
    form.EndLoading();
    // Owned components are told in order of creation and the owner last, so the form's Loaded can
    // count on its children being done.
    EXPECT_EQ(log, (std::vector<std::string>{"loaded a", "loaded b", "loaded form"}));
    EXPECT_FALSE(a->IsLoading());
    EXPECT_FALSE(b->IsLoading());
    // Created after loading: not in the loading state, and no second Loaded.
    auto* late = new Probe(&form, &log, "late");
    EXPECT_FALSE(late->IsLoading());
    form.EndLoading();
    EXPECT_EQ(log.size(), 3u);
}

TEST(Component, FreeNotificationTellsTheWatcherInAnotherOwnerTree) {
    std::vector<std::string> log;
    Probe meterForm(nullptr, &log, "meterForm");
    auto* meter = new Probe(&meterForm, &log, "meter");
    {
        // The inner scope destroys this tree first, while the meter is still alive to hear of it.
        Probe other(nullptr, &log, "other");
        auto* source = new Probe(&other, &log, "source");
        meter->watched = source;
        // The two trees share no owner, so the removal reaches the meter only through this
        // request.
        meter->FreeNotification(source);
    }
    EXPECT_EQ(meter->watched, nullptr);
    EXPECT_NE(std::find(log.begin(), log.end(), "meter lost watched"), log.end());
}

TEST(Component, WatcherGoingFirstIsForgottenByTheWatched) {
    std::vector<std::string> log;
    Probe source(nullptr, &log, "source");
    auto* watcher = new Probe(nullptr, &log, "watcher");
    watcher->watched = &source;
    watcher->FreeNotification(&source);
    delete watcher;  // must unlink itself, or the source would notify a dead object
    // when it goes at the end of this scope (caught by the sanitizer build).
    EXPECT_EQ(log, (std::vector<std::string>{"destroy watcher"}));
}

TEST(Persistent, AssignWithoutSupportRaisesConvertError) {
    std::vector<std::string> log;
    Probe a(nullptr, &log, "a");
    Probe b(nullptr, &log, "b");
    try {
        a.Assign(&b);
        FAIL() << "Assign between unrelated classes must raise";
    } catch (const EConvertError& e) {
        // The source class is named first, then the target, both without the unnamed namespace.
        EXPECT_EQ(e.Message, "Cannot assign a Probe to a Probe");
    }
}
