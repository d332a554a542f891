/*
 * Builds a scheduler work item in memory and, on Save, writes it as a file and as an entry in the
 * owner's crontab. The ITask setters only check their input and fill the record. Trigger validates
 * a schedule before storing it on its item and holds a reference on that item. Save resolves the
 * account, checks that the item can run, builds the cron line and only then writes anything. Both
 * COM interfaces share one reference count.
 */
#include "platform/scheduler/workitem.h"

#include "platform/scheduler/account.h"
#include "platform/scheduler/cronentry.h"
#include "platform/scheduler/crontab.h"
#include "platform/scheduler/failure.h"
#include "platform/scheduler/refcounted.h"
#include "platform/scheduler/saveneeds.h"
#include "platform/scheduler/widetext.h"
#include "platform/scheduler/workitemfile.h"
#include "platform/win/lasterror.h"

#include <cerrno>
#include <cstring>
#include <ctime>
#include <unistd.h>

namespace {

class WorkItem;

// A Trigger keeps its WorkItem alive through the reference that its constructor takes and its
// destructor releases, so StoreTrigger never reaches a freed item.
class Trigger final : public RefCounted<ITaskTrigger> {
  public:
    explicit Trigger(WorkItem* item);
    HRESULT QueryInterface(REFIID riid, void** object) override;
    HRESULT SetTrigger(const TASK_TRIGGER* trigger) override;

  private:
    ~Trigger() override;
    WorkItem* item_;
};

class WorkItem final : public RefCounted<ITask>, public IPersistFile {
  public:
    WorkItem(const SchedulerConfig& config, const std::string& file)
        : config_(config), file_(file) {}
    HRESULT QueryInterface(REFIID riid, void** object) override;
    // One count for both interfaces.
    ULONG AddRef() override { return RefCounted::AddRef(); }
    ULONG Release() override { return RefCounted::Release(); }

    HRESULT SetAccountInformation(LPCWSTR account, LPCWSTR password) override;
    HRESULT SetComment(LPCWSTR comment) override { return SetText(comment, &record_.comment); }
    HRESULT CreateTrigger(WORD* newIndex, ITaskTrigger** trigger) override;
    HRESULT SetApplicationName(LPCWSTR application) override {
        return SetText(application, &record_.application);
    }
    HRESULT SetWorkingDirectory(LPCWSTR directory) override {
        return SetText(directory, &record_.workingDirectory);
    }
    HRESULT SetParameters(LPCWSTR parameters) override {
        return SetText(parameters, &record_.parameters);
    }
    HRESULT Save(LPCOLESTR fileName, BOOL remember) override;

    void StoreTrigger(const TASK_TRIGGER& trigger) {
        record_.trigger = trigger;
        record_.hasTrigger = true;
    }

  private:
    ~WorkItem() override = default;
    HRESULT SetText(LPCWSTR text, std::string* field);
    HRESULT SaveAccount(CronAccount* account);
    HRESULT EntryLine(std::string* line) const;
    HRESULT Store(const CronAccount& account, const std::string& line);

    SchedulerConfig config_;
    std::string file_;
    WorkItemRecord record_;
    bool accountSet_ = false;
    std::string account_;
    bool triggerCreated_ = false;
    // Store uses this to remove the entry from the previous user's crontab when a later save
    // changes the account.
    std::string savedUser_; // whose crontab holds the entry of the last save
};

Trigger::Trigger(WorkItem* item) : item_(item) {
    item_->AddRef();
}

Trigger::~Trigger() {
    item_->Release();
}

// A trigger answers no interface, not even IUnknown, and always clears the out pointer.
HRESULT Trigger::QueryInterface(REFIID, void** object) {
    *object = nullptr;
    return E_NOINTERFACE;
}

HRESULT Trigger::SetTrigger(const TASK_TRIGGER* trigger) {
    if (trigger == nullptr)
        return E_POINTER;
    std::string schedule;
    // The schedule is computed only to check that cron can express the trigger; a rejected trigger
    // leaves the stored one unchanged.
    HRESULT hr = CronSchedule(*trigger, &schedule);
    if (SUCCEEDED(hr))
        item_->StoreTrigger(*trigger);
    return hr;
}

HRESULT WorkItem::QueryInterface(REFIID riid, void** object) {
    if (object == nullptr)
        return E_POINTER;
    // IUnknown is answered with the ITask pointer, so every query for it yields the same address.
    if (riid == IID_ITask || riid == IID_IUnknown)
        *object = static_cast<ITask*>(this);
    else if (riid == IID_IPersistFile)
        *object = static_cast<IPersistFile*>(this);
    else
        *object = nullptr;
    if (*object == nullptr)
        return E_NOINTERFACE;
    AddRef();
    return S_OK;
}

HRESULT WorkItem::SetText(LPCWSTR text, std::string* field) {
    if (text == nullptr)
        return E_POINTER;
    std::string value = Utf16ToUtf8(text);
    // Values end up as key=value lines in the work item file, so a carriage return or line feed
    // would break the record.
    if (!IsOneLineText(value))
        return E_INVALIDARG;
    *field = value;
    return S_OK;
}

HRESULT WorkItem::SetAccountInformation(LPCWSTR account, LPCWSTR) {
    if (account == nullptr)
        return E_POINTER;
    std::string name = Utf16ToUtf8(account);
    CronAccount resolved;
    // The name is resolved now only so that a bad account fails here and not at Save; the password
    // is ignored.
    HRESULT hr = ResolveAccount(name, config_.callerUid, &resolved);
    if (FAILED(hr))
        return hr;
    account_ = name;
    accountSet_ = true;
    return S_OK;
}

HRESULT WorkItem::CreateTrigger(WORD* newIndex, ITaskTrigger** trigger) {
    if (trigger == nullptr)
        return E_POINTER;
    *trigger = nullptr;
    // Only the first call sets triggerCreated_; any later call is refused and leaves the out
    // pointer null.
    if (triggerCreated_)
        return E_NOTIMPL; // one trigger per work item is all the console uses
    triggerCreated_ = true;
    if (newIndex != nullptr)
        *newIndex = 0;
    *trigger = new Trigger(this);
    return S_OK;
}

// The account is checked again: it may have gone, or the caller may have
// been given no account information at all and runs the item as itself.
HRESULT WorkItem::SaveAccount(CronAccount* account) {
    HRESULT hr = accountSet_ ? ResolveAccount(account_, config_.callerUid, account)
                             : CallerAccount(config_.callerUid, account);
    if (SUCCEEDED(hr))
        record_.account = account->user;
    return hr;
}

HRESULT WorkItem::EntryLine(std::string* line) const {
    line->clear();
    if (!record_.hasTrigger)
        return S_OK; // a work item without a trigger never runs
    std::string schedule;
    HRESULT hr = CronSchedule(record_.trigger, &schedule);
    // An empty line is what Store also passes to clear an entry, so an item without a trigger has
    // no crontab entry.
    return FAILED(hr) ? hr : CronLine(schedule, config_.runnerProgram, file_, line);
}

// The file goes first, so that cron never runs an entry without its item.
HRESULT WorkItem::Store(const CronAccount& account, const std::string& line) {
    // A failure here leaves both the folder and the crontab as they were.
    int err = MakeFolders(config_.folder);
    if (err == 0)
        err = WriteWorkItemFile(file_, record_, account.uid);
    if (err != 0) {
        NoteSchedulerFailure("The work item \"" + file_ +
                             "\" cannot be written: " + std::strerror(err) + ".");
        return HRESULT_FROM_WIN32(ErrorFromErrno(err));
    }
    HRESULT hr = SetCronEntry(config_, account.user, file_, line);
    if (FAILED(hr)) {
        // Removing the file keeps the folder in step with cron when the entry cannot be written.
        unlink(file_.c_str());
        return hr;
    }
    // The old user's entry is cleared on a best-effort basis; its result is ignored.
    if (!savedUser_.empty() && savedUser_ != account.user)
        SetCronEntry(config_, savedUser_, file_, "");
    savedUser_ = account.user;
    return S_OK;
}

HRESULT WorkItem::Save(LPCOLESTR fileName, BOOL) {
    if (fileName != nullptr)
        return E_NOTIMPL; // work items live in the scheduler's folder only
    CronAccount account;
    // Each step runs only if all earlier steps succeeded, and all of them come before Store, so a
    // failure writes nothing.
    HRESULT hr = SaveAccount(&account);
    // A batch file runs through the command interpreter that COMSPEC names now.
    if (SUCCEEDED(hr))
        hr = CheckSaveNeeds(config_, record_.application, account.uid == 0);
    if (SUCCEEDED(hr))
        hr = InterpreterFor(record_.application, &record_.interpreter);
    std::string line;
    if (SUCCEEDED(hr))
        hr = EntryLine(&line);
    if (FAILED(hr))
        return hr;
    // A logon trigger waits for the next logon, not one that already happened.
    if (record_.hasTrigger && record_.trigger.TriggerType == TASK_EVENT_TRIGGER_AT_LOGON)
        record_.logonSeen = static_cast<int64_t>(std::time(nullptr));
    return Store(account, line);
}

} // namespace

bool IsOneLineText(const std::string& text) {
    return text.find_first_of("\r\n") == std::string::npos;
}

HRESULT NewCronWorkItem(const SchedulerConfig& config,
                        const std::string& file,
                        REFIID iid,
                        IUnknown** item) {
    // QueryInterface adds the caller's reference on success. Release then drops the reference that
    // new left, so a failed query frees the item.
    WorkItem* created = new WorkItem(config, file);
    HRESULT hr = created->QueryInterface(iid, reinterpret_cast<void**>(item));
    created->Release();
    return hr;
}
