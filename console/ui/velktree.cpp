// The product tree of the Monitored Products page: every known product as a
// leaf with a check box, grouped by one of four views; a checked leaf is a
// handled product, and its groups are shown bold and expanded.

#include "console/settings/consoleglobals.h"
#include "console/ui/producttexts.h"
#include "console/ui/velkmain.h"

#include <functional>
#include <string_view>
#include <utility>
#include <vector>

namespace {

// Finds the first child of a parent with a given text, as the items were
// created; a hashed table keeps building a large list fast. The items' own
// texts are the keys, so that neither a lookup nor an entry copies one.
class ChildIndex {
  public:
    // Open addressing in one block: a build makes no allocation per item and
    // lets the block go at once.
    explicit ChildIndex(std::size_t items) : slots(SlotCount(items)), mask(slots.size() - 1) {}
    TElTreeItem* Find(TElTreeItem* parent, const String& text) const {
        for (std::size_t at = Hash(parent, text) & mask;; at = (at + 1) & mask) {
            const Slot& slot = slots[at];
            if (slot.item == nullptr)
                return nullptr;
            if (slot.parent == parent && slot.item->Text() == text)
                return slot.item;
        }
    }
    // An item is added once, after Find did not find its text.
    void Add(TElTreeItem* parent, TElTreeItem* item) {
        if (2 * ++count > slots.size())
            Grow();
        Place(parent, item);
    }

  private:
    struct Slot {
        TElTreeItem* parent = nullptr;
        TElTreeItem* item = nullptr;
    };
    static std::size_t SlotCount(std::size_t items) {
        std::size_t count = 16;
        while (count < 2 * items)
            count *= 2;
        return count;
    }
    static std::size_t Hash(TElTreeItem* parent, std::string_view text) {
        return std::hash<std::string_view>()(text) ^
               (std::hash<TElTreeItem*>()(parent) * 0x9e3779b97f4a7c15u);
    }
    void Place(TElTreeItem* parent, TElTreeItem* item) {
        std::size_t at = Hash(parent, item->Text()) & mask;
        while (slots[at].item != nullptr)
            at = (at + 1) & mask;
        slots[at] = Slot{parent, item};
    }
    void Grow() {
        std::vector<Slot> old(2 * slots.size());
        old.swap(slots);
        mask = slots.size() - 1;
        for (const Slot& slot : old)
            if (slot.item != nullptr)
                Place(slot.parent, slot.item);
    }
    std::vector<Slot> slots;
    std::size_t mask;
    std::size_t count = 0;
};

// The tree is filled apart from its view, which shows it once, at the end.
class DetachedBuild {
  public:
    explicit DetachedBuild(TElTreeItems* items) : items(items) { items->BeginUpdate(); }
    ~DetachedBuild() { items->EndUpdate(); }
    DetachedBuild(const DetachedBuild&) = delete;
    DetachedBuild& operator=(const DetachedBuild&) = delete;

  private:
    TElTreeItems* items;
};

TElTreeItem* AddGroup(TElTreeItems* items, TElTreeItem* parent, const String& text, int image) {
    TElTreeItem* group = items->AddChild(parent, text);
    group->SetImageIndex(image);
    group->SetShowCheckBox(false);
    group->SetCheckBoxEnabled(false);
    group->SetCheckBoxState(cbUnchecked);
    group->SetExpanded(false);
    return group;
}

void MakeBold(TElTreeItem* item, bool bold) {
    item->SetParentStyle(false);
    item->SetBold(bold);
}

bool HasBoldChild(TElTreeItem* node) {
    for (int i = 0; i < node->Count(); ++i)
        if (!node->Children(i)->ParentStyle() && node->Children(i)->Bold())
            return true;
    return false;
}

int TopImage(int view, const prodinfo& product) {
    if (view == ViewByType)
        return TypeImageIndex(product.type);
    if (view == ViewByOs)
        return OsImageIndex(product.os);
    return -1;
}

} // namespace

void TKVConsole::BuildProductTree() {
    int view = RadioGroupViewMode->ItemIndex();
    if (view == ViewByName)
        BuildTreeByName();
    else if (view >= ViewByType && view <= ViewByCompany)
        BuildGroupedTree(view);
}

void TKVConsole::BuildGroupedTree(int view) {
    TElTreeItems* items = ElTreeAvailables->Items();
    DetachedBuild build(items);
    items->Clear();
    // A leaf for each product and far fewer groups; the index grows if not.
    ChildIndex index(static_cast<std::size_t>(DataHandler.KnownProductCount()));
    prodinfo product;
    for (int i = 0; DataHandler.GetKnownProduct(i, product) == 0; ++i) {
        ProductItemTexts texts = ProductTextsFor(view, product);
        TElTreeItem* top = index.Find(nullptr, texts.top);
        if (!top) {
            top = AddGroup(items, nullptr, texts.top, TopImage(view, product));
            index.Add(nullptr, top);
        }
        TElTreeItem* second = index.Find(top, texts.second);
        if (!second) {
            second = AddGroup(items, top, texts.second, -1);
            index.Add(top, second);
        }
        if (index.Find(second, texts.leaf))
            continue;
        TElTreeItem* leaf = items->AddChild(second, texts.leaf);
        index.Add(second, leaf);
        AddProductLeaf(leaf, product, true);
    }
}

void TKVConsole::BuildTreeByName() {
    TElTreeItems* items = ElTreeAvailables->Items();
    DetachedBuild build(items);
    items->Clear();
    ChildIndex index(static_cast<std::size_t>(DataHandler.KnownProductCount()));
    prodinfo product;
    for (int i = 0; DataHandler.GetKnownProduct(i, product) == 0; ++i) {
        String text = ProductTextsFor(ViewByName, product).leaf;
        if (index.Find(nullptr, text))
            continue;
        TElTreeItem* leaf = items->AddChild(nullptr, text);
        index.Add(nullptr, leaf);
        AddProductLeaf(leaf, product, false);
    }
}

// A new leaf: the id is its only link back to the product.
void TKVConsole::AddProductLeaf(TElTreeItem* leaf, const prodinfo& product, bool grouped) {
    leaf->ColumnText()->Add(IntToStr(product.id));
    leaf->SetImageIndex(grouped ? LanguageImageIndex(product.language) : -1);
    leaf->SetShowCheckBox(true);
    leaf->SetCheckBoxEnabled(true);
    bool handled = DataHandler.FindHandledProduct(product.id) >= 0;
    leaf->SetCheckBoxState(handled ? cbChecked : cbUnchecked);
    if (handled) {
        MakeBold(leaf, true);
        if (TElTreeItem* parent = leaf->Parent()) {
            parent->SetExpanded(true);
            MakeBold(parent, true);
            if (TElTreeItem* grandparent = parent->Parent()) {
                grandparent->SetExpanded(true);
                MakeBold(grandparent, true);
            }
        }
    }
    leaf->SetCheckBoxType(ectCheckBox);
}

void TKVConsole::RadioGroupViewModeClick(TObject*) {
    BuildProductTree();
}

void TKVConsole::ElTreeAvailablesItemChecked(TObject*, TElTreeItem* Item) {
    int id = StrToIntDef(Item->ColumnText()->Count() > 0 ? Item->ColumnText()->Strings(0) : "", 0);
    prodinfo product;
    bool known = false;
    for (int i = 0; !known && DataHandler.GetKnownProduct(i, product) == 0; ++i)
        known = product.id == id;
    bool checked = Item->CheckBoxState() != cbUnchecked;
    int handled = DataHandler.FindHandledProduct(id);
    if (checked && handled < 0 && known)
        DataHandler.AddHandledProduct(product);
    if (!checked && handled >= 0)
        DataHandler.RemoveHandledProduct(handled);
    if (checked) {
        for (TElTreeItem* node = Item; node; node = node->Parent())
            MakeBold(node, true);
    } else {
        for (TElTreeItem* node = Item; node && !HasBoldChild(node); node = node->Parent())
            MakeBold(node, false);
    }
    ElTreeAvailables->Repaint();
}

void TKVConsole::ElTreeAvailablesClick(TObject* Sender) {
    TElTreeItem* item = ElTreeAvailables->ItemFocused();
    if (!item)
        return;
    if (item->CheckBoxEnabled()) {
        bool checked = item->CheckBoxState() != cbUnchecked;
        item->SetCheckBoxState(checked ? cbUnchecked : cbChecked);
        ElTreeAvailablesItemChecked(Sender, item);
    } else if (item->Expanded()) {
        item->Collapse(false);
    } else {
        item->Expand(false);
    }
}
