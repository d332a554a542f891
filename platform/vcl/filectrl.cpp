/*
 * Implements a directory list box and a drive combo box over the drive table and the process's
 * current drive and directory. The list box rebuilds its rows from the current directory each time
 * the directory or drive changes, and it keeps a paths vector in step with the rows so that a
 * double click can find the chosen path. The combo box lists every drive in the table and selects
 * the entry for its drive letter. Both run OnChange after a change, except while the form is
 * loading.
 */
#include "platform/vcl/filectrl.h"

#include <QComboBox>
#include <QDir>
#include <QListWidget>
#include <cctype>

#include "platform/vcl/description.h"
#include "platform/vcl/qtbridge.h"
#include "platform/win/drives.h"

namespace {

String CurrentDirectory() {
    char buffer[4096];
    // The call returns the string's length, or a larger required size when the buffer is too
    // small; a result of zero or one that does not fit falls back to "/".
    DWORD n = GetCurrentDirectoryA(sizeof buffer, buffer);
    return n > 0 && n < sizeof buffer ? String(buffer, n) : String("/");
}

char LetterOf(int number) {
    // Drive number 0 is 'a', 2 is 'c', and so on.
    return static_cast<char>('a' + number);
}

String RootOf(int number) {
    // A drive number that is not in the table gives "/".
    for (const DriveEntry& d : DriveTable())
        if (d.number == number)
            return d.root;
    return "/";
}

} // namespace

TDirectoryListBox::TDirectoryListBox(TComponent* Owner)
    : TWinControl(Owner), list(new QListWidget) {
    SetWidget(list);
    SetBounds(0, 0, 145, 97);
    SetColor(clWindow);
    directory = CurrentDirectory();
    Fill();
    // A row's index is also its index in paths, because add() appends to both together.
    QObject::connect(list, &QListWidget::itemDoubleClicked, list, [this](QListWidgetItem* item) {
        int row = list->row(item);
        if (row >= 0 && row < static_cast<int>(paths.size()))
            RunGuarded([this, row] { SetDirectory(paths[row]); });
    });
}

// The chain of directories from the drive's root down to the current one,
// then the current directory's subdirectories, indented like a tree.
void TDirectoryListBox::Fill() {
    list->clear();
    paths.clear();
    String root = RootOf(GetCurrentDriveNumber());
    String path = root;
    int depth = 0;
    // Every row pushes one path, so paths[i] is always the full path of row i.
    auto add = [&](const String& shown, const String& full, int indent) {
        list->addItem(QString(indent * 2, ' ') + Q(shown));
        paths.push_back(full);
    };
    add(String(1, LetterOf(GetCurrentDriveNumber())) + ":" + root, root, 0);
    // Only the part of the directory past the root's length is split. For example, root "/r" and
    // directory "/r/a/b" give the rows "c:/r", then "a" (path "/r/a", indent 1) and "b" (path
    // "/r/a/b", indent 2).
    String rest = directory.size() > root.size() ? directory.substr(root.size()) : "";
    for (const QString& part : Q(rest).split('/', Qt::SkipEmptyParts)) {
        path += (path.back() == '/' ? "" : "/") + S(part);
        add(S(part), path, ++depth);
    }
    // The current directory, the last row of the chain, is selected before its subdirectories are
    // added one level deeper.
    list->setCurrentRow(list->count() - 1);
    QDir dir(Q(directory));
    for (const QString& sub : dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name))
        add(S(sub), directory + (directory.back() == '/' ? "" : "/") + S(sub), depth + 1);
}

void TDirectoryListBox::SetDirectory(const String& value) {
    if (!SetCurrentDirectoryA(value.c_str()))
        throw EInOutError("Cannot open directory " + value);
    // The directory is read back from the process rather than taken from value, so the stored path
    // is the one the process reports.
    directory = CurrentDirectory();
    Fill();
    if (OnChange && !Loading())
        OnChange(this);
}

char TDirectoryListBox::Drive() const {
    return LetterOf(GetCurrentDriveNumber());
}

void TDirectoryListBox::SetDrive(char letter) {
    // The letter is matched case-insensitively: 'C' and 'c' both give drive number 2.
    int number = std::tolower(static_cast<unsigned char>(letter)) - 'a';
    // Choosing the current drive again does nothing and does not run OnChange.
    if (number == GetCurrentDriveNumber())
        return;
    if (!SetCurrentDriveNumber(number))
        throw EInOutError("Drive not ready");
    directory = CurrentDirectory();
    Fill();
    if (OnChange && !Loading())
        OnChange(this);
}

void TDirectoryListBox::SetItemHeight(int value) {
    // The row height is set through a style sheet rule on the list's items.
    list->setStyleSheet(QString("QListWidget::item { height: %1px; }").arg(value));
}

void TDirectoryListBox::SetDescribedProperty(const String& prop, const DescValue& v) {
    if (prop == "ItemHeight")
        SetItemHeight(v.AsInt());
    else if (prop == "DirLabel" || prop == "FileList")
        return;
    else
        TWinControl::SetDescribedProperty(prop, v);
}

TDriveComboBox::TDriveComboBox(TComponent* Owner) : TWinControl(Owner), combo(new QComboBox) {
    SetWidget(combo);
    SetBounds(0, 0, 145, 19);
    drive = LetterOf(GetCurrentDriveNumber());
    Fill();
    // Only the first character of the chosen entry's text, its drive letter, is passed to
    // SetDrive.
    QObject::connect(combo, &QComboBox::activated, combo, [this](int index) {
        String text = S(combo->itemText(index));
        if (!text.empty())
            RunGuarded([this, text] { SetDrive(text[0]); });
    });
}

TDriveComboBox::~TDriveComboBox() = default;

void TDriveComboBox::Fill() {
    filling = true;
    combo->clear();
    for (const DriveEntry& d : DriveTable())
        combo->addItem(QString("%1:  %2").arg(QChar(LetterOf(d.number))).arg(Q(d.root)));
    // The entry whose text starts with the drive letter is selected; filling marks this time while
    // the combo is being refilled.
    for (int i = 0; i < combo->count(); ++i)
        if (combo->itemText(i).startsWith(QChar(drive)))
            combo->setCurrentIndex(i);
    filling = false;
}

void TDriveComboBox::SetDrive(char letter) {
    // The letter is stored lowercased, so 'D' and 'd' count as the same drive and a repeat is a
    // no-op.
    letter = static_cast<char>(std::tolower(static_cast<unsigned char>(letter)));
    if (letter == drive)
        return;
    drive = letter;
    Fill();
    if (OnChange && !Loading())
        OnChange(this);
}

void TDriveComboBox::SetDescribedEvent(const String& event, const std::any& handler) {
    if (event == "OnChange")
        OnChange = DescribedHandler<TNotifyEvent>(handler, event);
    else
        TWinControl::SetDescribedEvent(event, handler);
}
