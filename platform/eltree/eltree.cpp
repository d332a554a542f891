/*
 * Backs a Qt tree view with a tree of TElTreeItem nodes whose hidden root holds the top-level
 * items. ElTreeModel maps each QModelIndex to an item through the index's internal pointer, and
 * the invalid index to the root. Item setters and TElTreeItems mutators call back into TElTree,
 * which forwards row inserts, resets and data changes to the model unless an update is open.
 * BeginUpdate and EndUpdate wrap all changes in one model reset and then replay the items'
 * expansion flags. Each node keeps its subtree size and a lazily rebuilt table of where its
 * children's subtrees start, so flat positions and lookups walk one path from the root.
 */
#include "platform/eltree/eltree.h"

#include <QAbstractItemModel>
#include <QFont>
#include <QTreeView>
#include <algorithm>

#include "platform/vcl/description.h"
#include "platform/vcl/qtbridge.h"

// The tree's items as Qt's view sees them.
class ElTreeModel : public QAbstractItemModel {
  public:
    ElTreeModel(TElTree* t, QObject* parent) : QAbstractItemModel(parent), tree(t) {}

    TElTreeItem* Root() const { return tree->items->Root(); }
    // The invalid index stands for the hidden root, so top-level rows are the root's children.
    TElTreeItem* ItemOf(const QModelIndex& i) const {
        return i.isValid() ? static_cast<TElTreeItem*>(i.internalPointer()) : Root();
    }
    // The root and null map to the invalid index, the parent Qt expects for top-level rows; other
    // items use their sibling position as the row.
    QModelIndex IndexOf(TElTreeItem* item) const {
        if (!item || item == Root())
            return {};
        return createIndex(item->indexInParent, 0, item);
    }

    QModelIndex index(int row, int column, const QModelIndex& parent) const override {
        TElTreeItem* p = ItemOf(parent);
        // Only column 0 exists; rows outside the parent's children give an invalid index.
        if (column != 0 || row < 0 || row >= p->Count())
            return {};
        return createIndex(row, 0, p->children[row]);
    }
    QModelIndex parent(const QModelIndex& child) const override {
        // A top-level item's parent is the root, which IndexOf turns into the invalid index.
        return child.isValid() ? IndexOf(ItemOf(child)->parent) : QModelIndex();
    }
    int rowCount(const QModelIndex& parent) const override {
        // Following Qt's convention, only column-0 indexes have children.
        return parent.column() > 0 ? 0 : ItemOf(parent)->Count();
    }
    int columnCount(const QModelIndex&) const override { return 1; }

    QVariant data(const QModelIndex& index, int role) const override {
        TElTreeItem* item = ItemOf(index);
        if (!index.isValid())
            return {};
        switch (role) {
        case Qt::DisplayRole:
            return Q(item->text);
        case Qt::CheckStateRole:
            // A check state is reported only when both the tree-wide and the item's own flag allow
            // a box; returning nothing hides the box.
            if (!tree->showCheckboxes || !item->showCheckBox)
                return {};
            // cbGrayed shows as partially checked; any other state besides cbChecked shows
            // unchecked.
            return item->checkBoxState == cbChecked  ? Qt::Checked
                   : item->checkBoxState == cbGrayed ? Qt::PartiallyChecked
                                                     : Qt::Unchecked;
        case Qt::FontRole: {
            // Bold applies only when the item has its own style; the font is the tree widget's
            // current font with bold set.
            if (item->parentStyle || !item->bold)
                return {};
            QFont f = WidgetOf(tree)->font();
            f.setBold(true);
            return f;
        }
        default:
            return {};
        }
    }

    Qt::ItemFlags flags(const QModelIndex& index) const override {
        if (!index.isValid())
            return Qt::NoItemFlags;
        Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
        TElTreeItem* item = ItemOf(index);
        // A shown but disabled box is drawn without ItemIsUserCheckable, so the view will not
        // toggle it.
        if (tree->showCheckboxes && item->showCheckBox && item->checkBoxEnabled)
            f |= Qt::ItemIsUserCheckable;
        return f;
    }

    bool setData(const QModelIndex& index, const QVariant& value, int role) override {
        if (!index.isValid() || role != Qt::CheckStateRole)
            return false;
        // A check from the view goes through UserChecked, so OnItemChecked fires; anything but
        // Qt::Checked, partial included, becomes cbUnchecked.
        auto state = static_cast<Qt::CheckState>(value.toInt());
        TElTreeItem* item = ItemOf(index);
        RunGuarded(
            [&] { tree->UserChecked(item, state == Qt::Checked ? cbChecked : cbUnchecked); });
        return true;
    }

    // Called before the child is pushed, so the parent's current count is the new row: a parent
    // with 3 children announces row 3.
    void BeginAdd(TElTreeItem* parent) {
        int row = parent->Count();
        beginInsertRows(IndexOf(parent), row, row);
    }
    void EndAdd() { endInsertRows(); }
    void BeginClear() { beginResetModel(); }
    void EndClear() { endResetModel(); }
    void Changed(TElTreeItem* item) {
        QModelIndex i = IndexOf(item);
        emit dataChanged(i, i);
    }

  private:
    TElTree* tree;
};

// ---- TElTreeItem

TElTreeItem* TElTreeItem::Parent() const {
    // Top-level items have the hidden root as parent and report null.
    return parent == tree->items->Root() ? nullptr : parent;
}

int TElTreeItem::Level() const {
    int level = 0;
    for (const TElTreeItem* p = Parent(); p; p = p->Parent())
        ++level;
    return level;
}

// Brings prefix entries up to child upTo: prefix[i] counts the flat-list items in the subtrees of
// children 0 to i-1, so children with subtree sizes 3, 1, 2 give 0, 3, 4. Entries from prefixValid
// on are stale after an insert and are recomputed in order, each from the one before.
void TElTreeItem::EnsurePrefix(int upTo) {
    // The table grows to cover children added since the last call; it is never shrunk here.
    if (prefix.size() < children.size())
        prefix.resize(children.size());
    for (; prefixValid <= upTo && prefixValid < Count(); ++prefixValid) {
        int i = prefixValid;
        prefix[i] = i == 0 ? 0 : prefix[i - 1] + children[i - 1]->subtreeSize;
    }
}

// Adds, per level, the start of the item's subtree among its siblings, plus one for the parent
// unless it is the hidden root. With A (subtree A, A1, A2) and B with child B1, B1 gets 0 under B,
// plus 1 for B, plus B's start 3 under the root: 4, matching A, A1, A2, B, B1.
int TElTreeItem::AbsoluteIndex() const {
    int index = 0;
    for (const TElTreeItem* x = this; x->parent; x = x->parent) {
        x->parent->EnsurePrefix(x->indexInParent);
        index += x->parent->prefix[x->indexInParent];
        if (x->parent->parent)
            ++index; // the parent itself comes first
    }
    return index;
}

// Each setter below stores its value and then notifies the view through the tree, which skips the
// model while an update is open.
void TElTreeItem::Changed() {
    tree->ItemChanged(this);
}

void TElTreeItem::SetText(const String& value) {
    text = value;
    Changed();
}

void TElTreeItem::SetShowCheckBox(bool value) {
    showCheckBox = value;
    Changed();
}

void TElTreeItem::SetCheckBoxEnabled(bool value) {
    checkBoxEnabled = value;
    Changed();
}

void TElTreeItem::SetCheckBoxState(TCheckBoxState value) {
    checkBoxState = value;
    Changed();
}

void TElTreeItem::SetExpanded(bool value) {
    // The flag is stored even while updating, so EndUpdate can replay it on the rebuilt view.
    expanded = value;
    tree->ApplyExpanded(this);
}

// Expands the item before its children, each through SetExpanded.
void TElTreeItem::Expand(bool recursive) {
    SetExpanded(true);
    if (recursive)
        for (TElTreeItem* c : children)
            c->Expand(true);
}

void TElTreeItem::Collapse(bool recursive) {
    SetExpanded(false);
    if (recursive)
        for (TElTreeItem* c : children)
            c->Collapse(true);
}

void TElTreeItem::SetParentStyle(bool value) {
    parentStyle = value;
    Changed();
}

void TElTreeItem::SetBold(bool value) {
    bold = value;
    Changed();
}

// ---- TElTreeItems

TElTreeItems::TElTreeItems(TElTree* t) : tree(t), root(new TElTreeItem(t)) {}

// The root is owned by the unique_ptr; only its descendants are deleted here.
TElTreeItems::~TElTreeItems() {
    for (TElTreeItem* c : root->children)
        Free(c);
}

// Depth first: every child is freed before its parent.
void TElTreeItems::Free(TElTreeItem* item) {
    for (TElTreeItem* c : item->children)
        Free(c);
    delete item;
}

void TElTreeItems::Clear() {
    // The model hears of the reset before any item is deleted; afterwards the root is reset to an
    // empty tree, subtree size 1 for itself alone.
    tree->ItemsClearing();
    for (TElTreeItem* c : root->children)
        Free(c);
    root->children.clear();
    root->prefix.clear();
    root->prefixValid = 0;
    root->subtreeSize = 1;
    tree->ItemsCleared();
}

TElTreeItem* TElTreeItems::AddChild(TElTreeItem* Parent, const String& Text) {
    // ItemAdding runs before the child exists, so the model sees the row count as it was before
    // the insert.
    TElTreeItem* p = Parent ? Parent : root.get();
    tree->ItemAdding(p);
    auto* item = new TElTreeItem(tree);
    item->parent = p;
    item->text = Text;
    item->indexInParent = p->Count();
    p->children.push_back(item);
    // Every ancestor's subtree grew: the starts of its later siblings moved.
    for (TElTreeItem* a = p; a; a = a->parent) {
        // Each ancestor grows by one, and in its parent's table the first entry that includes its
        // size, the one just after it, becomes the new limit of valid entries.
        ++a->subtreeSize;
        if (a->parent)
            a->parent->prefixValid = std::min(a->parent->prefixValid, a->indexInParent + 1);
    }
    tree->ItemAdded();
    return item;
}

int TElTreeItems::Count() const {
    // The hidden root counts itself in its subtree size, hence the minus one.
    return root->subtreeSize - 1;
}

// Descends from the root: upper_bound over the children's starts picks the last child starting at
// or before pos; pos equal to that start is the child itself, else pos moves past the child into
// its children. For A, A1, A2, B, B1 with root starts 0 and 3, index 4 picks B, pos becomes 0
// under B, and B1 is returned.
TElTreeItem* TElTreeItems::Item(int index) const {
    // Any negative or too large index, and every index on an empty tree, gives null.
    if (index < 0 || index >= Count())
        return nullptr;
    TElTreeItem* node = root.get();
    int pos = index;
    for (;;) {
        node->EnsurePrefix(node->Count() - 1);
        auto begin = node->prefix.begin(), end = begin + node->Count();
        int c = static_cast<int>(std::upper_bound(begin, end, pos) - begin) - 1;
        TElTreeItem* child = node->children[c];
        if (pos == node->prefix[c])
            return child;
        pos -= node->prefix[c] + 1;
        node = child;
    }
}

void TElTreeItems::BeginUpdate() {
    tree->BeginUpdate();
}

void TElTreeItems::EndUpdate() {
    tree->EndUpdate();
}

int TElTreeItems::RootCount() const {
    return root->Count();
}

TElTreeItem* TElTreeItems::RootItem(int index) const {
    // Children uses at(), so an out-of-range index throws std::out_of_range.
    return root->Children(index);
}

// ---- TElTree

TElTree::TElTree(TComponent* Owner)
    : TWinControl(Owner), items(new TElTreeItems(this)), view(new QTreeView) {
    // The model is a child of the view in Qt's ownership, so it is deleted with the view.
    model = new ElTreeModel(this, view);
    view->setModel(model);
    view->setHeaderHidden(true);
    view->setUniformRowHeights(true);
    // Double click does not expand unless SetExpandOnDblClick turns it on.
    view->setExpandsOnDoubleClick(false);
    view->setSelectionMode(QAbstractItemView::SingleSelection);
    SetWidget(view);
    SetBounds(0, 0, 200, 150);
    SetColor(clWindow);
    // Expanding and collapsing in the view is copied into the items' flags directly, not through
    // SetExpanded, so nothing is sent back to the view.
    QObject::connect(view, &QTreeView::expanded, view, [this](const QModelIndex& i) {
        model->ItemOf(i)->expanded = true;
    });
    QObject::connect(view, &QTreeView::collapsed, view, [this](const QModelIndex& i) {
        model->ItemOf(i)->expanded = false;
    });
    // The mouse reaches the view's viewport, not the view: the double click
    // is taken from the view's own signal.
    QObject::connect(view, &QTreeView::doubleClicked, view, [this](const QModelIndex& i) {
        RunGuarded([this, i] { UserDblClick(model->ItemOf(i)); });
    });
}

TElTree::~TElTree() {
    // Items are cleared while the model is still attached, so the view takes the reset before they
    // are freed.
    items->Clear();
    view->setModel(nullptr);
}

void TElTree::ItemChanged(TElTreeItem* item) {
    // Each notifier skips the model while an update is open; EndUpdate's reset covers what was
    // skipped.
    if (!updating)
        model->Changed(item);
}

void TElTree::ItemAdding(TElTreeItem* parent) {
    if (!updating)
        model->BeginAdd(parent);
}

void TElTree::ItemAdded() {
    if (!updating)
        model->EndAdd();
}

void TElTree::ItemsClearing() {
    if (!updating)
        model->BeginClear();
}

void TElTree::ItemsCleared() {
    if (!updating)
        model->EndClear();
}

void TElTree::ApplyExpanded(TElTreeItem* item) {
    if (!updating)
        view->setExpanded(model->IndexOf(item), item->expanded);
}

// After a model reset the view has lost its expanded rows; this visits every item and expands
// those whose flag is set.
void TElTree::ApplyAllExpanded(TElTreeItem* item) {
    for (TElTreeItem* child : item->children) {
        if (child->expanded)
            view->setExpanded(model->IndexOf(child), true);
        ApplyAllExpanded(child);
    }
}

// The view forgets the items while they change, as across a Clear, and
// takes them up again whole.
void TElTree::BeginUpdate() {
    // Only the outermost BeginUpdate starts the reset; nested calls just count.
    if (updating++ == 0)
        model->BeginClear();
}

void TElTree::EndUpdate() {
    // An unmatched EndUpdate does nothing; only the call bringing the count back to zero ends the
    // reset and restores expansion.
    if (updating == 0 || --updating > 0)
        return;
    model->EndClear();
    ApplyAllExpanded(items->Root());
}

void TElTree::UserChecked(TElTreeItem* item, TCheckBoxState state) {
    // An unchanged state returns before OnItemChecked, so handlers see only real changes.
    if (item->checkBoxState == state)
        return;
    item->checkBoxState = state;
    model->Changed(item);
    if (OnItemChecked)
        OnItemChecked(this, item);
}

void TElTree::UserClickCheckBox(TElTreeItem* item) {
    // Uses the same three flags as the view's checkable rule; a grayed box becomes checked, a
    // checked one unchecked.
    if (!showCheckboxes || !item->showCheckBox || !item->checkBoxEnabled)
        return;
    UserChecked(item, item->checkBoxState == cbChecked ? cbUnchecked : cbChecked);
}

void TElTree::UserDblClick(TElTreeItem* item) {
    // Focus moves before OnDblClick, so the handler can read ItemFocused.
    SetItemFocused(item);
    if (OnDblClick)
        OnDblClick(this);
}

TElTreeItem* TElTree::ItemFocused() const {
    QModelIndex i = view->currentIndex();
    return i.isValid() ? model->ItemOf(i) : nullptr;
}

void TElTree::SetItemFocused(TElTreeItem* item) {
    view->setCurrentIndex(model->IndexOf(item));
}

void TElTree::SetShowCheckboxes(bool value) {
    showCheckboxes = value;
    view->viewport()->update();
}

void TElTree::SetExpandOnDblClick(bool value) {
    view->setExpandsOnDoubleClick(value);
}

void TElTree::SetShowRootButtons(bool value) {
    view->setRootIsDecorated(value);
}

void TElTree::SetHideSelection(bool value) {
    // Kept visible when the tree loses the focus, unless hidden on purpose.
    QPalette p = view->palette();
    // Hiding gives the inactive highlight the inactive base colour, so the selection vanishes when
    // the tree loses focus; otherwise the active highlight colour is copied.
    p.setColor(QPalette::Inactive,
               QPalette::Highlight,
               value ? p.color(QPalette::Inactive, QPalette::Base)
                     : p.color(QPalette::Active, QPalette::Highlight));
    view->setPalette(p);
}

void TElTree::SetDescribedProperty(const String& prop, const DescValue& v) {
    // The properties listed in the fifth branch are accepted and ignored; any other unknown one
    // goes to TWinControl.
    if (prop == "ShowCheckboxes")
        SetShowCheckboxes(v.AsBool());
    else if (prop == "ExpandOnDblClick")
        SetExpandOnDblClick(v.AsBool());
    else if (prop == "ShowRootButtons")
        SetShowRootButtons(v.AsBool());
    else if (prop == "HideSelection")
        SetHideSelection(v.AsBool());
    else if (prop == "ShowButtons" || prop == "ShowLines" || prop == "ShowColumns" ||
             prop == "Images" || prop == "Tracking" || prop == "SortMode")
        return;
    else
        TWinControl::SetDescribedProperty(prop, v);
}

void TElTree::SetDescribedEvent(const String& event, const std::any& handler) {
    // Only OnItemChecked is handled here, through DescribedHandler as a TElTreeItemEvent; other
    // events go to TWinControl.
    if (event == "OnItemChecked")
        OnItemChecked = DescribedHandler<TElTreeItemEvent>(handler, event);
    else
        TWinControl::SetDescribedEvent(event, handler);
}
