#pragma once
// The settings store: the console's single in-memory copy of every setting
// and of the two product lists. It holds what it is given and checks nothing,
// except that texts, ids, action codes and destinations beyond their field's
// capacity are cut, never overrun.

#include "console/settings/kvparameters.h"
#include "console/settings/prodinfo.h"
#include "console/settings/storedschedule.h"

#include <string>

class TextLineReader;
class TextWriter;

class kvdatahandler {
  public:
    kvdatahandler();
    ~kvdatahandler();
    kvdatahandler(const kvdatahandler&) = delete;
    kvdatahandler& operator=(const kvdatahandler&) = delete;

    // Text places of the getters hold at least 1024 bytes, destinations 1025.
    void SetUserId(const char* user);
    void GetUserId(char* user) const;
    void SetPassword(const char* password, int showInClear);
    void GetPassword(char* password, int& showInClear) const;
    void SetFirewall(unsigned char behindFirewall);
    void GetFirewall(unsigned char& behindFirewall) const;
    void SetProxy(int useProxy, const char* server, int port);
    void GetProxy(int& useProxy, char* server, int& port) const;
    void SetSmtpServer(const char* server, int port);
    void GetSmtpServer(char* server, int& port) const;
    void SetSmtpAuth(int type, const char* user, const char* password);
    void GetSmtpAuth(int& type, char* user, char* password) const;
    void SetSelectedIds(int count, const int* ids);
    void GetSelectedIds(int& count, int* ids) const;
    void SetDateFilter(unsigned char sinceOn,
                       int sinceDay,
                       int sinceMonth,
                       int sinceYear,
                       unsigned char untilOn,
                       int untilDay,
                       int untilMonth,
                       int untilYear);
    void GetDateFilter(unsigned char& sinceOn,
                       int& sinceDay,
                       int& sinceMonth,
                       int& sinceYear,
                       unsigned char& untilOn,
                       int& untilDay,
                       int& untilMonth,
                       int& untilYear) const;
    void SetActions(int count, const int* codes);
    void GetActions(int& count, int* codes) const;
    void SetMailAddresses(const char* sender, int count, const char* const* destinations);
    void GetMailAddresses(char* sender, int& count, char* const* destinations) const;
    void SetDownloadDir(const char* directory, int driveLetter);
    void GetDownloadDir(char* directory, int& driveLetter) const;
    // The type and weekly day are kept in one signed byte each, the texts cut
    // at their field's capacity.
    void SetSchedule(const StoredSchedule& schedule);
    StoredSchedule Schedule() const;
    void SetViewMode(int mode);
    int GetViewMode() const;
    void SetOldPatches(int treatOld);
    int GetOldPatches() const;

    void ClearKnownProducts();
    int KnownProductCount() const;
    // 1 when the index is outside the list (product left alone), else 0.
    int GetKnownProduct(int index, prodinfo& product) const;
    void ClearHandledProducts();
    void AddHandledProduct(prodinfo product);
    // 1 when the index is outside the list, else 0.
    int RemoveHandledProduct(int index);
    // The index of the first handled product with this id, or -1.
    int FindHandledProduct(int id) const;

    void DefaultSettings(char driveLetter,
                         const char* directory,
                         int day,
                         int month,
                         int year,
                         int hour,
                         int minute);

    // "kv.txt": 0 on success; the writer 1 when the file cannot be written
    // whole (the old file then stays as it was). The reader -1 when the file
    // cannot be opened, the number of the first number line without a number,
    // or SettingsFileTooShort.
    int WriteSettingsFile(const char* key, const char* fileName) const;
    int ReadSettingsFile(const char* key, const char* fileName);
    // The same in memory: the file's bytes, and the reader's results.
    std::string SettingsText(const char* key) const;
    int ReadSettingsText(const char* key, const std::string& text);

    // Product-list files: 0, or 1 on any failure.
    int WriteKnownProducts(const char* fileName) const;
    int ReadKnownProducts(const char* fileName);
    int WriteHandledProducts(const char* fileName) const;
    int ReadHandledProducts(const char* fileName);
    // The known-product list in memory: its file's bytes, and the reader's
    // result (no listing is written).
    std::string KnownProductsText() const;
    int ReadKnownProductsText(const std::string& text);

  private:
    void WriteSettings(const char* key, TextWriter& out) const;
    int ReadSettings(const char* key, TextLineReader& in);

    kvparameters params{};
};

// ReadSettingsFile's result for a file of fewer than 44 lines.
constexpr int SettingsFileTooShort = -2;
