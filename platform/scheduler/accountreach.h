#pragma once
// What another account can reach, asked as that account: a job saved for it
// runs with its rights alone, so root checks before saving.

#include <string>
#include <vector>

// One path a job needs, with the access it needs (R_OK, W_OK, X_OK).
struct AccountNeed {
    std::string path;
    int access = 0;
};

constexpr int kAllNeedsMet = -1;
constexpr int kNeedsNotChecked = -2;

// The index of the first need that user cannot meet, kAllNeedsMet, or
// kNeedsNotChecked when the check itself cannot be made (unknown account,
// a caller that is not root).
int FirstUnmetNeed(const std::string& user, const std::vector<AccountNeed>& needs);

// Lets the group of user read the file at path and no one but its owner
// write it; the owner stays. An empty user gives the file back to the
// owner's group, and a file others may not read to its owner alone. false
// when it cannot.
bool ShareForReading(const std::string& path, const std::string& user);
