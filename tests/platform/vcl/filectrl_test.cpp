/*
 * Tests the directory list box and the drive combo box against a drive table in which c is a
 * temporary directory tree and d a path that is never created. Setting a directory moves the
 * process's current directory. A failure raises EInOutError and leaves directory, drive and
 * current path as they were. Each test builds its own Drives, which restores the working directory
 * and empties the table when it goes.
 */
#include "platform/vcl/filectrl.h"
#include "tempdir.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "platform/vcl/forms.h"
#include "platform/win/drives.h"

namespace fs = std::filesystem;

namespace {

// Drive c is a private directory tree, d a drive without a medium.
struct Drives {
    fs::path old = fs::current_path();
    TempDir scratch{"kv-drives-"};
    fs::path root = scratch.Path();
    Drives() {
        fs::create_directories(root / "patches" / "new");
        fs::create_directories(root / "other");
        // Drive 2 is c and 3 is d; no-medium is never created, which is why d is not ready.
        SetDriveTable({{2, root.string()}, {3, (root / "no-medium").string()}});
        fs::current_path(root);
    }
    // The body runs before scratch is destroyed, so the process has left the directory before it
    // is removed.
    ~Drives() {
        fs::current_path(old);
        SetDriveTable({});
    }
};

} // namespace

TEST(DirectoryListBox, BrowsingMovesTheCurrentDirectory) {
    Drives drives;
    TForm form(nullptr);
    // The form owns the list and deletes it, so the test never does.
    auto* list = new TDirectoryListBox(&form);
    list->SetParent(&form);
    list->SetDirectory((drives.root / "patches").string());
    EXPECT_EQ(fs::current_path(), drives.root / "patches");
    EXPECT_EQ(list->Directory(), (drives.root / "patches").string());
    // A missing directory raises, and the list keeps the last good one.
    EXPECT_THROW(list->SetDirectory((drives.root / "missing").string()), EInOutError);
    EXPECT_EQ(list->Directory(), (drives.root / "patches").string());
}

TEST(DirectoryListBox, DriveNotReadyRaisesAndTheListStays) {
    Drives drives;
    TForm form(nullptr);
    auto* list = new TDirectoryListBox(&form);
    list->SetDirectory((drives.root / "other").string());
    EXPECT_THROW(list->SetDrive('d'), EInOutError);
    EXPECT_EQ(list->Directory(), (drives.root / "other").string());
    EXPECT_EQ(list->Drive(), 'c');
    EXPECT_EQ(fs::current_path(), drives.root / "other");
}

TEST(DriveComboBox, ChangingTheDriveRunsOnChangeInCodeToo) {
    Drives drives;
    TForm form(nullptr);
    auto* box = new TDriveComboBox(&form);
    std::vector<char> changes;
    box->OnChange = [&](TObject*) { changes.push_back(box->Drive()); };
    EXPECT_EQ(box->Drive(), 'c');
    // Setting C, the same drive in upper case, changes nothing and fires nothing. Each real change
    // fires OnChange even though it comes from code.
    box->SetDrive('C');
    box->SetDrive('d');
    box->SetDrive('c');
    EXPECT_EQ(changes, (std::vector<char>{'d', 'c'}));
}
