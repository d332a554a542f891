// The scoped detach of a handler around a state set in code.

#include "platform/vcl/handlerguard.h"
#include "platform/vcl/vcl.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

// Fixture whose check box and edit are owned and parented by the form, each with a handler that
// only counts its calls, so a test can tell whether a state set in code reached a handler.
class DetachedHandlerTest : public ::testing::Test {
  protected:
    void SetUp() override {
        box = new TCheckBox(&form);
        box->SetParent(&form);
        box->OnClick = [this](TObject*) { ++clicks; };
        edit = new TEdit(&form);
        edit->SetParent(&form);
        edit->OnChange = [this](TObject*) { ++changes; };
    }

    TForm form{nullptr};
    TCheckBox* box = nullptr;
    TEdit* edit = nullptr;
    int clicks = 0;
    int changes = 0;
};

TEST_F(DetachedHandlerTest, StateSetInsideTheScopeRunsNoHandlerAndTheHandlerReturns) {
    {
        // Both guards empty their handler for the scope and give it back when the block ends, in
        // the reverse order of construction.
        DetachedHandler detachedClick(box->OnClick);
        DetachedHandler detachedChange(edit->OnChange);
        EXPECT_FALSE(box->OnClick);
        box->SetChecked(true);
        edit->SetText("set in code");
    }
    EXPECT_EQ(clicks, 0);
    EXPECT_EQ(changes, 0);
    EXPECT_TRUE(box->Checked());
    // Changing the state after the scope must reach each restored handler exactly once, which
    // shows the guards put the counting handlers back.
    box->SetChecked(false);
    edit->SetText("changed");
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(changes, 1);
}

TEST_F(DetachedHandlerTest, AnExceptionLeavingTheScopeAttachesTheHandlerAgain) {
    try {
        // The guard is destroyed while the exception unwinds, before the catch block runs, so the
        // handler is back by the time the test checks it.
        DetachedHandler detached(box->OnClick);
        box->SetChecked(true);
        throw std::runtime_error("failed while detached");
    } catch (const std::runtime_error&) {
    }
    EXPECT_EQ(clicks, 0);
    box->SetChecked(false);
    EXPECT_EQ(clicks, 1);
}

TEST_F(DetachedHandlerTest, NestedScopesAndAnAbsentHandlerEndAsTheyBegan) {
    {
        DetachedHandler outer(box->OnClick);
        {
            // The inner guard takes the handler the outer one already emptied, so on leaving it
            // restores the empty handler; only the outer guard brings the counting one back.
            DetachedHandler inner(box->OnClick);
            box->SetChecked(true);
        }
        EXPECT_FALSE(box->OnClick) << "the outer scope still holds it";
        box->SetChecked(false);
    }
    EXPECT_EQ(clicks, 0);
    box->SetChecked(true);
    EXPECT_EQ(clicks, 1);

    TCheckBox* plain = new TCheckBox(&form);
    { DetachedHandler detached(plain->OnClick); }
    EXPECT_FALSE(plain->OnClick);
}

} // namespace
