#pragma once
// What a program running as root may start or read as a batch file: only a
// file that no other account could have put there. The file must be a
// regular file of root that no one else may write, and every directory on
// the way to it, symbolic links followed, must belong to root and be
// writable by no one else; a directory that others may write passes only
// with the sticky bit (as the system's temporary directory has it), where no
// one may replace what they do not own. cron and sshd check their files in
// the same way.

#include <string>

// Empty when the file passes, whoever the caller is; otherwise what fails,
// naming the file or directory ("\"/opt/x\" may be written by other
// accounts").
std::string WhyOthersCouldReplace(const std::string& path);

// Empty when the caller is not root or the file passes; otherwise the
// refusal in words: "refused to run \"PATH\" as root: " and why.
std::string RootRunRefusal(const std::string& path);
