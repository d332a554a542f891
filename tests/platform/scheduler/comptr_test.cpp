// The owner of a scheduler object's reference: exactly one release for the
// reference it holds, none for one it handed on, and releases in the reverse
// order of the owners' declarations.

#include "platform/scheduler/comptr.h"
#include "platform/scheduler/comtypes.h"

#include <gtest/gtest.h>
#include <string>
#include <utility>
#include <vector>

namespace {

// A fake object that logs its name at every Release, so tests can check how many releases happen
// and in what order.
struct Counted : IUnknown {
    Counted(std::vector<std::string>& log, const char* name) : log(log), name(name) {}
    HRESULT QueryInterface(REFIID, void** object) override {
        *object = nullptr;
        return E_NOINTERFACE;
    }
    ULONG AddRef() override { return ++refs; }
    ULONG Release() override {
        log.push_back(name);
        return --refs;
    }
    std::vector<std::string>& log;
    const char* name;
    // Starts at 1, the fixture's own reference, so after an owner gives back its reference the
    // count returns to 1.
    ULONG refs = 1;
};

// As an out parameter of a creating call fills it.
void Obtain(Counted& object, IUnknown** out) {
    // Adds a reference before handing the pointer out, so the receiver owns one to release, as a
    // creating call's out parameter does.
    object.AddRef();
    *out = &object;
}

class ComPtrTest : public testing::Test {
  protected:
    std::vector<std::string> log;
    // Declared after log so that log exists before a and b bind their references to it.
    Counted a{log, "a"};
    Counted b{log, "b"};
};

TEST_F(ComPtrTest, ReleasesItsReferenceOnceWhenItGoes) {
    {
        ComPtr<IUnknown> owner;
        Obtain(a, owner.ReleaseAndGetAddressOf());
        EXPECT_EQ(owner.Get(), &a);
        // 1 from the fixture plus 1 from Obtain.
        EXPECT_EQ(a.refs, 2u);
    }
    EXPECT_EQ(a.refs, 1u);
    EXPECT_EQ(log, std::vector<std::string>{"a"});
}

TEST_F(ComPtrTest, AnEmptyOwnerReleasesNothing) {
    {
        ComPtr<IUnknown> owner;
        EXPECT_FALSE(owner);
        owner.Reset();
    }
    EXPECT_TRUE(log.empty());
}

TEST_F(ComPtrTest, OwnersGoInTheReverseOrderOfTheirDeclarations) {
    {
        ComPtr<IUnknown> first(&a);
        ComPtr<IUnknown> second(&b);
    }
    EXPECT_EQ(log, (std::vector<std::string>{"b", "a"}));
}

TEST_F(ComPtrTest, AMoveHandsTheReferenceOnWithoutARelease) {
    ComPtr<IUnknown> from(&a);
    ComPtr<IUnknown> to(std::move(from));
    EXPECT_FALSE(from);
    EXPECT_EQ(to.Get(), &a);
    EXPECT_TRUE(log.empty());

    ComPtr<IUnknown> other(&b);
    // Move-assignment releases b, the reference other held, before taking over a's.
    other = std::move(to);
    EXPECT_EQ(log, std::vector<std::string>{"b"});
    EXPECT_EQ(other.Get(), &a);
    other.Reset();
    EXPECT_EQ(log, (std::vector<std::string>{"b", "a"}));
    EXPECT_FALSE(other);
}

TEST_F(ComPtrTest, ReusedForAnOutParameterItReleasesWhatItHeldFirst) {
    ComPtr<IUnknown> owner(&a);
    Obtain(b, owner.ReleaseAndGetAddressOf());
    EXPECT_EQ(log, std::vector<std::string>{"a"});
    // b's count was 1, Obtain made it 2, and this AddRef gives 3, so the owner adopted the out
    // parameter's reference without adding another.
    EXPECT_EQ(owner->AddRef(), 3u);
}

} // namespace
