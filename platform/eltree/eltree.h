// The check-box tree and its item collection, as the product tree uses
// them. Items keep the order in which they are added; the flat list of
// all items runs top to bottom, each item before its children, and is
// counted and indexed in logarithmic time, so tens of thousands of items
// stay fast.
#pragma once

#include <memory>
#include <vector>

#include "platform/vcl/stdctrls.h"

class TElTree;
class ElTreeModel;
class QTreeView;

enum TElCheckBoxType { ectCheckBox, ect3SCheckBox, ectRadioButton };

class TElTreeItem {
  public:
    const String& Text() const { return text; }
    void SetText(const String& value);
    TElTreeItem* Parent() const; // nullptr for a top-level item
    int Count() const { return static_cast<int>(children.size()); }
    TElTreeItem* Children(int index) const { return children.at(index); }
    int Index() const { return indexInParent; } // among its siblings
    int AbsoluteIndex() const;                  // position in the flat list
    int Level() const;                          // 0 for top-level items
    TStrings* ColumnText() { return &columnText; }

    int ImageIndex() const { return imageIndex; }
    void SetImageIndex(int value) { imageIndex = value; }
    bool ShowCheckBox() const { return showCheckBox; }
    void SetShowCheckBox(bool value);
    bool CheckBoxEnabled() const { return checkBoxEnabled; }
    void SetCheckBoxEnabled(bool value);
    // Setting the state in code raises no OnItemChecked.
    TCheckBoxState CheckBoxState() const { return checkBoxState; }
    void SetCheckBoxState(TCheckBoxState value);
    TElCheckBoxType CheckBoxType() const { return checkBoxType; }
    void SetCheckBoxType(TElCheckBoxType value) { checkBoxType = value; }

    bool Expanded() const { return expanded; }
    bool IsExpanded() const { return expanded; }
    void SetExpanded(bool value);
    void Expand(bool recursive);
    void Collapse(bool recursive);

    // Bold shows only with the item's own style (ParentStyle off).
    bool ParentStyle() const { return parentStyle; }
    void SetParentStyle(bool value);
    bool Bold() const { return bold; }
    void SetBold(bool value);

  private:
    friend class TElTreeItems;
    friend class ElTreeModel;
    friend class TElTree;
    explicit TElTreeItem(TElTree* tree) : tree(tree) {}
    void Changed();
    void EnsurePrefix(int upTo);

    TElTree* tree;
    TElTreeItem* parent = nullptr;
    std::vector<TElTreeItem*> children;
    int indexInParent = 0;
    String text;
    TStringList columnText;
    int imageIndex = -1;
    bool showCheckBox = true;
    bool checkBoxEnabled = true;
    TCheckBoxState checkBoxState = cbUnchecked;
    TElCheckBoxType checkBoxType = ectCheckBox;
    bool expanded = false;
    bool parentStyle = true;
    bool bold = false;
    // Flat-list bookkeeping: the size of this item's subtree (itself
    // included) and, per child, where its subtree starts.
    int subtreeSize = 1;
    std::vector<int> prefix;
    int prefixValid = 0;
};

class TElTreeItems {
  public:
    explicit TElTreeItems(TElTree* tree);
    ~TElTreeItems();
    void Clear();
    // A new item with that text, the last child of Parent (nullptr: the last
    // top-level item).
    TElTreeItem* AddChild(TElTreeItem* Parent, const String& Text);
    int Count() const; // all items
    TElTreeItem* Item(int index) const;
    TElTreeItem* operator[](int index) const { return Item(index); }
    int RootCount() const;
    TElTreeItem* RootItem(int index) const;
    TElTreeItem* Root() const { return root.get(); }
    // Between BeginUpdate and EndUpdate (they nest) the items change apart
    // from the view, which shows them once, at the end: a list of thousands
    // of items is built without a row insert and repaint for each.
    void BeginUpdate();
    void EndUpdate();

  private:
    void Free(TElTreeItem* item);
    TElTree* tree;
    std::unique_ptr<TElTreeItem> root;
};

using TElTreeItemEvent = std::function<void(TObject* Sender, TElTreeItem* Item)>;

class TElTree : public TWinControl {
    VCL_CLASS(TElTree)
  public:
    explicit TElTree(TComponent* Owner);
    ~TElTree() override;
    TElTreeItems* Items() { return items.get(); }
    TElTreeItem* ItemFocused() const;
    void SetItemFocused(TElTreeItem* item);

    // Raised when the user changes a check box, not when code sets it.
    TElTreeItemEvent OnItemChecked;

    bool ShowCheckboxes() const { return showCheckboxes; }
    void SetShowCheckboxes(bool value);
    void SetExpandOnDblClick(bool value);
    void SetShowRootButtons(bool value);
    void SetHideSelection(bool value);

    // Test seams: what the user's mouse does.
    void UserClickCheckBox(TElTreeItem* item); // flips it and raises OnItemChecked
    void UserDblClick(TElTreeItem* item);      // focuses it and raises OnDblClick

    void SetDescribedProperty(const String& prop, const DescValue& value) override;
    void SetDescribedEvent(const String& event, const std::any& handler) override;

  private:
    friend class TElTreeItem;
    friend class TElTreeItems;
    friend class ElTreeModel;
    void ItemChanged(TElTreeItem* item);
    void ItemAdding(TElTreeItem* parent);
    void ItemAdded();
    void ItemsClearing();
    void ItemsCleared();
    void ApplyExpanded(TElTreeItem* item);
    void ApplyAllExpanded(TElTreeItem* item);
    void UserChecked(TElTreeItem* item, TCheckBoxState state);
    void BeginUpdate();
    void EndUpdate();

    std::unique_ptr<TElTreeItems> items;
    ElTreeModel* model;
    QTreeView* view;
    bool showCheckboxes = true;
    int updating = 0;
};
