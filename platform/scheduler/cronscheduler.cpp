#include "platform/scheduler/cronscheduler.h"

#include "platform/scheduler/account.h"
#include "platform/scheduler/com.h"
#include "platform/scheduler/crontab.h"
#include "platform/scheduler/failure.h"
#include "platform/scheduler/refcounted.h"
#include "platform/scheduler/schedconfig.h"
#include "platform/scheduler/widetext.h"
#include "platform/scheduler/workitem.h"
#include "platform/scheduler/workitemfile.h"
#include "platform/win/lasterror.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <ftw.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

const char kSuffix[] = ".job";

HRESULT FromErrno(int err) {
    return HRESULT_FROM_WIN32(ErrorFromErrno(err));
}

// A work-item name stands alone as a file name in the folder.
bool IsValidName(const std::string& name) {
    if (name.empty() || name == "." || name == ".." || name.size() > NAME_MAX - 4)
        return false;
    return std::none_of(name.begin(), name.end(), [](char c) {
        return c == '/' || (static_cast<unsigned char>(c) < 0x20);
    });
}

LPWSTR CopyForCaller(const std::string& name) {
    std::u16string wide = Utf8ToUtf16(name);
    auto* copy = static_cast<LPWSTR>(CoTaskMemAlloc((wide.size() + 1) * sizeof(WCHAR)));
    if (copy != nullptr)
        std::copy(wide.c_str(), wide.c_str() + wide.size() + 1, copy);
    return copy;
}

class WorkItemNames final : public RefCounted<IEnumWorkItems> {
  public:
    explicit WorkItemNames(std::vector<std::string> names) : names_(std::move(names)) {}
    HRESULT QueryInterface(REFIID, void** object) override {
        *object = nullptr;
        return E_NOINTERFACE;
    }
    HRESULT Next(ULONG count, LPWSTR** names, ULONG* fetched) override;

  private:
    ~WorkItemNames() override = default;
    std::vector<std::string> names_;
    size_t next_ = 0;
};

HRESULT WorkItemNames::Next(ULONG count, LPWSTR** names, ULONG* fetched) {
    if (names == nullptr || (count > 1 && fetched == nullptr))
        return E_POINTER;
    *names = nullptr;
    ULONG n = static_cast<ULONG>(std::min<size_t>(count, names_.size() - next_));
    if (n > 0) {
        *names = static_cast<LPWSTR*>(CoTaskMemAlloc(n * sizeof(LPWSTR)));
        if (*names == nullptr)
            return E_OUTOFMEMORY;
        for (ULONG i = 0; i < n; ++i)
            (*names)[i] = CopyForCaller(names_[next_++]);
    }
    if (fetched != nullptr)
        *fetched = n;
    return n == count ? S_OK : S_FALSE;
}

class CronScheduler final : public RefCounted<ITaskScheduler> {
  public:
    explicit CronScheduler(const SchedulerConfig& config) : config_(config) {}
    HRESULT QueryInterface(REFIID riid, void** object) override;
    HRESULT Enum(IEnumWorkItems** enumerator) override;
    HRESULT NewWorkItem(LPCWSTR name, REFCLSID clsid, REFIID iid, IUnknown** item) override;
    HRESULT Delete(LPCWSTR name) override;

  private:
    ~CronScheduler() override = default;
    HRESULT FileOf(LPCWSTR name, std::string* file) const;
    HRESULT AccountOf(const std::string& file, CronAccount* account) const;
    bool OwnFolder() const;
    SchedulerConfig config_;
};

HRESULT CronScheduler::QueryInterface(REFIID riid, void** object) {
    if (object == nullptr)
        return E_POINTER;
    *object = nullptr;
    if (riid != IID_ITaskScheduler && riid != IID_IUnknown)
        return E_NOINTERFACE;
    *object = static_cast<ITaskScheduler*>(this);
    AddRef();
    return S_OK;
}

HRESULT CronScheduler::FileOf(LPCWSTR name, std::string* file) const {
    if (name == nullptr)
        return E_POINTER;
    std::string text = Utf16ToUtf8(name);
    if (!IsValidName(text))
        return E_INVALIDARG;
    *file = config_.folder + "/" + text + kSuffix;
    return S_OK;
}

HRESULT CronScheduler::Enum(IEnumWorkItems** enumerator) {
    if (enumerator == nullptr)
        return E_POINTER;
    std::vector<std::string> names;
    DIR* dir = opendir(config_.folder.c_str());
    if (dir == nullptr && errno == ENOENT) {
        *enumerator = new WorkItemNames(names); // made at the first save
        return S_OK;
    }
    if (dir == nullptr)
        return FromErrno(errno);
    const size_t suffix = std::strlen(kSuffix);
    while (dirent* e = readdir(dir)) {
        std::string name = e->d_name;
        if (name.size() > suffix && name.compare(name.size() - suffix, suffix, kSuffix) == 0)
            names.push_back(name);
    }
    closedir(dir);
    std::sort(names.begin(), names.end());
    *enumerator = new WorkItemNames(std::move(names));
    return S_OK;
}

HRESULT CronScheduler::NewWorkItem(LPCWSTR name, REFCLSID clsid, REFIID iid, IUnknown** item) {
    if (item == nullptr)
        return E_POINTER;
    *item = nullptr;
    std::string file;
    HRESULT hr = FileOf(name, &file);
    if (FAILED(hr))
        return hr;
    if (clsid != CLSID_CTask)
        return REGDB_E_CLASSNOTREG;
    if (access(file.c_str(), F_OK) == 0)
        return HRESULT_FROM_WIN32(ERROR_FILE_EXISTS);
    return NewCronWorkItem(config_, file, iid, item);
}

// The account whose crontab holds the item's entry. A damaged item whose
// account cannot be read any more is taken as the caller's own, so that it
// can still be removed and its name used again.
HRESULT CronScheduler::AccountOf(const std::string& file, CronAccount* account) const {
    std::string name;
    if (ReadWorkItemAccount(file, &name))
        return ResolveAccount(name, config_.callerUid, account);
    if (access(file.c_str(), R_OK) != 0)
        return errno == EACCES ? E_ACCESSDENIED : FromErrno(errno);
    return CallerAccount(config_.callerUid, account);
}

// Whether the caller owns the work-item folder: whatever an item there
// holds, its owner may remove it.
bool CronScheduler::OwnFolder() const {
    struct stat st;
    return stat(config_.folder.c_str(), &st) == 0 && st.st_uid == config_.callerUid;
}

// Removes the item's file, or a directory that stands in its place, with
// everything in it and never through a link.
HRESULT RemoveItemFile(const std::string& file) {
    struct stat st;
    if (lstat(file.c_str(), &st) != 0)
        return FromErrno(errno);
    if (!S_ISDIR(st.st_mode))
        return unlink(file.c_str()) == 0 ? S_OK : FromErrno(errno);
    auto remove = [](const char* path, const struct stat*, int, FTW*) { return ::remove(path); };
    return nftw(file.c_str(), remove, 16, FTW_DEPTH | FTW_PHYS) == 0 ? S_OK : FromErrno(errno);
}

// The cron entry goes first: a work item whose entry cannot be removed stays
// whole, so that deleting it can be tried again.
HRESULT CronScheduler::Delete(LPCWSTR name) {
    std::string file;
    HRESULT hr = FileOf(name, &file);
    if (FAILED(hr))
        return hr;
    struct stat st;
    if (lstat(file.c_str(), &st) != 0)
        return FromErrno(errno);
    // An item that cannot go must keep its entry too, or it would stay
    // without ever running again.
    if (access(config_.folder.c_str(), W_OK | X_OK) != 0) {
        const int err = errno;
        NoteSchedulerFailure("The work item \"" + file +
                             "\" cannot be removed: " + std::strerror(err) + ".");
        return FromErrno(err);
    }
    CronAccount account;
    hr = S_ISREG(st.st_mode) ? AccountOf(file, &account) : E_INVALIDARG;
    // An item of the caller's own folder that names no account the caller
    // may manage (gone, another one, unreadable, no file at all) can have
    // no entry but in the caller's own crontab: that one goes.
    if (FAILED(hr) && config_.callerUid != 0 && OwnFolder())
        hr = CallerAccount(config_.callerUid, &account);
    if (SUCCEEDED(hr))
        hr = SetCronEntry(config_, account.user, file, "");
    // Cron runs nothing for an account that is gone; root may then remove
    // its item, or its name could never be used again.
    if (hr == HRESULT_FROM_WIN32(ERROR_NONE_MAPPED) && config_.callerUid == 0)
        hr = S_OK;
    if (FAILED(hr))
        return hr;
    return RemoveItemFile(file);
}

} // namespace

// The folder is made by the first save, not here: opening the scheduler to
// find or remove an item must leave no trace.
HRESULT CreateCronScheduler(REFIID iid, void** object) {
    SchedulerConfig config = CurrentSchedulerConfig();
    if (config.folder.empty() || config.folder.front() != '/' || !IsOneLineText(config.folder))
        return config.folder.empty() ? FromErrno(ENOENT) : E_INVALIDARG;
    char real[PATH_MAX];
    struct stat st;
    if (stat(config.folder.c_str(), &st) == 0 && !S_ISDIR(st.st_mode))
        return FromErrno(ENOTDIR);
    if (realpath(config.folder.c_str(), real) != nullptr)
        config.folder = real;
    else if (errno != ENOENT)
        return FromErrno(errno);
    if (!IsOneLineText(config.folder))
        return E_INVALIDARG;
    auto* scheduler = new CronScheduler(config);
    HRESULT hr = scheduler->QueryInterface(iid, object);
    scheduler->Release();
    return hr;
}
