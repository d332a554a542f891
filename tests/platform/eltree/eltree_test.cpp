/*
 * Tests TElTree and its item list, using a fixture of two top groups with subgroups and leaves
 * that are added in mixed order. The tests check the flat depth-first order and absolute indexes,
 * as well as parent, child and level links. They also cover clearing, check box events, expanding
 * with and without descendants, focus on double click (both through the test seam and through real
 * Qt mouse events) and per-item style. The last test checks that nested BeginUpdate and EndUpdate
 * calls hold changes back from the Qt model until the outermost update ends. Tests that fetch
 * items by index rely on the flat order checked first.
 */
#include "platform/eltree/eltree.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QMouseEvent>
#include <QTreeView>

#include "platform/vcl/forms.h"
#include "platform/vcl/qtbridge.h"

namespace {

// Two groups of two subgroups with leaves, built out of order so that
// later additions land in the middle of the flat list.
struct Fixture {
    // Declaration order matters here: the form exists before the tree, and items is read from the
    // tree only after the tree is made.
    TForm form{nullptr};
    TElTree* tree = new TElTree(&form);
    TElTreeItems* items = tree->Items();
    Fixture() {
        tree->SetParent(&form);
        TElTreeItem* web = items->AddChild(nullptr, "Web");
        TElTreeItem* mail = items->AddChild(nullptr, "Mail");
        TElTreeItem* a = items->AddChild(web, "A");
        TElTreeItem* m = items->AddChild(mail, "M");
        items->AddChild(a, "a1");
        items->AddChild(m, "m1");
        // a2 is added after m1, yet it must land right after a1, and B must land after a2. A new
        // child therefore goes after its parent's last descendant, not at the end of the list.
        items->AddChild(a, "a2");
        TElTreeItem* b = items->AddChild(web, "B");
        items->AddChild(b, "b1");
    }
    // Reads the texts by absolute index from 0 to Count-1, which is the flat order.
    std::vector<String> Flat() const {
        std::vector<String> out;
        for (int i = 0; i < items->Count(); ++i)
            out.push_back(items->Item(i)->Text());
        return out;
    }
};

} // namespace

TEST(ElTree, FlatListRunsTopToBottomEachItemBeforeItsChildren) {
    Fixture f;
    EXPECT_EQ(f.Flat(),
              (std::vector<String>{"Web", "A", "a1", "a2", "B", "b1", "Mail", "M", "m1"}));
    for (int i = 0; i < f.items->Count(); ++i)
        EXPECT_EQ(f.items->Item(i)->AbsoluteIndex(), i);
    // Indexes out of range give null. Index 9 is one past the nine items.
    EXPECT_EQ(f.items->Item(-1), nullptr);
    EXPECT_EQ(f.items->Item(9), nullptr);
}

TEST(ElTree, ParentsChildrenAndLevels) {
    Fixture f;
    TElTreeItem* web = f.items->Item(0);
    // Index 3 is a2 in the flat order Web, A, a1, a2.
    TElTreeItem* a2 = f.items->Item(3);
    EXPECT_EQ(web->Parent(), nullptr);
    EXPECT_EQ(a2->Parent()->Text(), "A");
    EXPECT_EQ(a2->Parent()->Parent(), web);
    // Levels count from 0 at the roots: Web is 0, A is 1 and a2 is 2.
    EXPECT_EQ(a2->Level(), 2);
    EXPECT_EQ(web->Count(), 2);
    EXPECT_EQ(web->Children(1)->Text(), "B");
    // RootCount counts only Web and Mail, while Count counts all nine items.
    EXPECT_EQ(f.items->RootCount(), 2);
}

TEST(ElTree, ClearEmptiesAndTheTreeFillsAgain) {
    Fixture f;
    f.items->Clear();
    EXPECT_EQ(f.items->Count(), 0);
    // Clear also drops the focused item.
    EXPECT_EQ(f.tree->ItemFocused(), nullptr);
    TElTreeItem* x = f.items->AddChild(nullptr, "x");
    f.items->AddChild(x, "y");
    EXPECT_EQ(f.Flat(), (std::vector<String>{"x", "y"}));
}

TEST(ElTree, CheckBoxesRaiseTheEventOnlyForTheUser) {
    Fixture f;
    std::vector<String> checked;
    f.tree->OnItemChecked = [&](TObject*, TElTreeItem* item) {
        checked.push_back(item->Text() + (item->CheckBoxState() == cbChecked ? "+" : "-"));
    };
    TElTreeItem* a1 = f.items->Item(2);
    // A state set from code raises no event, so the list stays empty here.
    a1->SetCheckBoxState(cbChecked);
    EXPECT_TRUE(checked.empty());
    // Each user click toggles the state: a1 starts checked, so the first click gives "a1-" and the
    // second gives "a1+".
    f.tree->UserClickCheckBox(a1);
    f.tree->UserClickCheckBox(a1);
    TElTreeItem* group = f.items->Item(0);
    // Clicks on an item whose check box is hidden (Web) or disabled (b1, index 5) change nothing,
    // so only two entries are recorded.
    group->SetShowCheckBox(false);
    f.tree->UserClickCheckBox(group);
    TElTreeItem* b1 = f.items->Item(5);
    b1->SetCheckBoxEnabled(false);
    f.tree->UserClickCheckBox(b1);
    EXPECT_EQ(checked, (std::vector<String>{"a1-", "a1+"}));
}

TEST(ElTree, ExpandAndCollapseWithoutChildrenUnlessAsked) {
    Fixture f;
    TElTreeItem* web = f.items->Item(0);
    // Expand(false) expands only Web, while Expand(true) also expands its descendants.
    // Collapse(false) leaves the children's states as they were.
    web->Expand(false);
    EXPECT_TRUE(web->IsExpanded());
    EXPECT_FALSE(web->Children(0)->IsExpanded());
    web->Expand(true);
    EXPECT_TRUE(web->Children(0)->IsExpanded());
    web->Collapse(false);
    EXPECT_FALSE(web->IsExpanded());
    EXPECT_TRUE(web->Children(0)->IsExpanded());
}

TEST(ElTree, DoubleClickFocusesTheItem) {
    Fixture f;
    TElTreeItem* focused = nullptr;
    f.tree->OnDblClick = [&](TObject*) { focused = f.tree->ItemFocused(); };
    // Index 4 is B. The handler reads the focus, so UserDblClick must focus the item before it
    // raises OnDblClick.
    f.tree->UserDblClick(f.items->Item(4));
    ASSERT_NE(focused, nullptr);
    EXPECT_EQ(focused->Text(), "B");
}

// A double click of the mouse, not only the test seam, reaches OnDblClick
// with the clicked item focused.
TEST(ElTree, MouseDoubleClickRaisesOnDblClick) {
    Fixture f;
    // A size and a shown form let visualRect give a real row position and let mapToGlobal map it
    // onto the screen.
    f.tree->SetBounds(0, 0, 200, 150);
    f.form.Show();
    TElTreeItem* focused = nullptr;
    int raised = 0;
    f.tree->OnDblClick = [&](TObject*) {
        ++raised;
        focused = f.tree->ItemFocused();
    };
    auto* view = qobject_cast<QTreeView*>(WidgetOf(f.tree));
    ASSERT_NE(view, nullptr);
    QWidget* viewport = view->viewport();
    // Top-level row 1 is Mail, because the roots are Web and Mail. The point is 20 pixels in, at
    // the row's vertical centre.
    QPointF at(20, view->visualRect(view->model()->index(1, 0)).center().y());
    QPointF global = viewport->mapToGlobal(at);
    // Mimics a real double click. The handler must run once, on the DblClick event only, not on
    // the presses or releases.
    for (QEvent::Type type : {QEvent::MouseButtonPress,
                              QEvent::MouseButtonRelease,
                              QEvent::MouseButtonDblClick,
                              QEvent::MouseButtonRelease}) {
        // The left button is held during the press and the double click and is released in the
        // release events.
        Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
        QMouseEvent event(type, at, global, Qt::LeftButton, held, Qt::NoModifier);
        QApplication::sendEvent(viewport, &event);
    }
    EXPECT_EQ(raised, 1);
    ASSERT_NE(focused, nullptr);
    EXPECT_EQ(focused->Text(), "Mail");
    f.form.Hide();
}

TEST(ElTree, StyleAndColumnText) {
    Fixture f;
    TElTreeItem* leaf = f.items->Item(2);
    leaf->ColumnText()->Add("42");
    leaf->SetParentStyle(false);
    leaf->SetBold(true);
    EXPECT_EQ(leaf->ColumnText()->Strings(0), "42");
    EXPECT_FALSE(leaf->ParentStyle());
    EXPECT_TRUE(leaf->Bold());
    // With no image set, ImageIndex is -1.
    EXPECT_EQ(leaf->ImageIndex(), -1);
}

// Items changed between BeginUpdate and EndUpdate reach the view whole once
// the outermost update ends, with the groups that were expanded on the way.
TEST(ElTree, AnUpdateShowsItsItemsOnceItEnds) {
    Fixture f;
    auto* view = qobject_cast<QTreeView*>(WidgetOf(f.tree));
    ASSERT_NE(view, nullptr);
    QAbstractItemModel* model = view->model();
    // The updates are nested: the inner EndUpdate at 452 shows nothing, and only the outer one at
    // 456 pushes the items to the view.
    f.items->BeginUpdate();
    f.items->Clear();
    TElTreeItem* web = f.items->AddChild(nullptr, "Web");
    TElTreeItem* a = f.items->AddChild(web, "A");
    f.items->AddChild(a, "a1")->SetCheckBoxState(cbChecked);
    f.items->BeginUpdate();
    TElTreeItem* mail = f.items->AddChild(nullptr, "Mail");
    f.items->AddChild(mail, "M");
    f.items->EndUpdate();
    web->SetExpanded(true);
    a->SetExpanded(true);
    EXPECT_FALSE(view->isExpanded(model->index(0, 0))) << "the view waits for the end";
    f.items->EndUpdate();

    // The model holds only the two roots rebuilt after Clear.
    ASSERT_EQ(model->rowCount(), 2);
    QModelIndex webRow = model->index(0, 0), mailRow = model->index(1, 0);
    EXPECT_EQ(model->data(webRow).toString(), "Web");
    EXPECT_EQ(model->rowCount(mailRow), 1);
    QModelIndex aRow = model->index(0, 0, webRow);
    // The checked state of a1 reaches the model as Qt::Checked under CheckStateRole.
    EXPECT_EQ(model->data(model->index(0, 0, aRow), Qt::CheckStateRole).toInt(), Qt::Checked);
    EXPECT_TRUE(view->isExpanded(webRow));
    EXPECT_TRUE(view->isExpanded(aRow));
    // Mail was never expanded during the update, so it stays collapsed.
    EXPECT_FALSE(view->isExpanded(mailRow));
    // After the update, changes reach the view at once again.
    web->SetExpanded(false);
    EXPECT_FALSE(view->isExpanded(webRow));
    f.items->AddChild(mail, "N");
    EXPECT_EQ(model->rowCount(mailRow), 2);
    // The extra EndUpdate leaves the items as they were.
    f.items->EndUpdate(); // one too many: nothing happens
    EXPECT_EQ(f.Flat(), (std::vector<String>{"Web", "A", "a1", "Mail", "M", "N"}));
}
