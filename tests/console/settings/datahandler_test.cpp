/*
 * Checks kvdatahandler, the settings store. It covers the known-product list read from a file and
 * the handled-product list with index-based removal. It covers accessors that turn flags into 0 or
 * 1, keep some fields in a signed byte and cut texts and counts to capacity. It also covers
 * DefaultSettings, which resets some settings and keeps the rest. Calls that take an index return
 * 1 when the index is outside the list and 0 when it is inside.
 */
#include "console/settings/kvdatahandler.h"

#include "productfixtures.h"
#include "tempdir.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace {

// Each test gets a fresh store, so no settings carry over from another test.
std::unique_ptr<kvdatahandler> Store() {
    return std::make_unique<kvdatahandler>();
}

} // namespace

TEST(KnownProducts, IndexOutsideTheListLeavesThePlaceAlone) {
    auto store = Store();
    prodinfo place = Product(99, "untouched");
    // The store is empty, so index 0 is outside the list and the place stays as it was.
    EXPECT_EQ(1, store->GetKnownProduct(0, place));
    EXPECT_EQ(99, place.id);

    TempDir dir;
    // The first line is a header. The one product row has '|'-separated fields; the id is 7 and
    // the name is the third field, "Web".
    dir.Write("knowprods.txt", "Know product list\r\n7|Acme|Web|1|Web Server|en|Linux|2.4|\r\n");
    ASSERT_EQ(0, store->ReadKnownProducts(dir.File("knowprods.txt").c_str()));
    EXPECT_EQ(1, store->KnownProductCount());
    // -1 and 1 both fall outside a one-entry list.
    for (int index : {-1, 1}) {
        EXPECT_EQ(1, store->GetKnownProduct(index, place)) << index;
        EXPECT_EQ(99, place.id) << index;
    }
    EXPECT_EQ(0, store->GetKnownProduct(0, place));
    EXPECT_EQ(7, place.id);
    EXPECT_STREQ("Web", place.name);
    store->ClearKnownProducts();
    EXPECT_EQ(0, store->KnownProductCount());
}

TEST(HandledProducts, AddRemoveFind) {
    auto store = Store();
    EXPECT_EQ(1, store->RemoveHandledProduct(0));
    EXPECT_EQ(-1, store->FindHandledProduct(7));
    store->AddHandledProduct(Product(1, "first"));
    store->AddHandledProduct(Product(2, "second"));
    store->AddHandledProduct(Product(3, "third"));
    // A duplicate id is accepted, so the list holds four entries, and Find returns the first
    // match, index 1.
    store->AddHandledProduct(Product(2, "second again"));
    EXPECT_EQ(1, store->FindHandledProduct(2));
    EXPECT_EQ(1, store->RemoveHandledProduct(-1));
    // With four entries, valid indexes run from 0 to 3. Removing index 0 then shifts the rest
    // down, so id 2 is found at 0 and id 3 at 1.
    EXPECT_EQ(1, store->RemoveHandledProduct(4));
    EXPECT_EQ(0, store->RemoveHandledProduct(0));
    EXPECT_EQ(0, store->FindHandledProduct(2));
    EXPECT_EQ(1, store->FindHandledProduct(3));
    EXPECT_EQ(-1, store->FindHandledProduct(1));
    store->ClearHandledProducts();
    EXPECT_EQ(-1, store->FindHandledProduct(2));
}

TEST(Accessors, FlagsAreNormalisedWhereTheStoreSaysSo) {
    auto store = Store();
    char text[kSettingsTextSize];
    int useProxy = -1, port = 0;
    // A use flag of 5 is stored as 1.
    store->SetProxy(5, "proxy.example", 3128);
    store->GetProxy(useProxy, text, port);
    EXPECT_EQ(1, useProxy);
    EXPECT_STREQ("proxy.example", text);
    EXPECT_EQ(3128, port);

    // A since flag of 2 reads back as 1, and an until flag of 0 stays 0.
    store->SetDateFilter(2, 1, 2, 2003, 0, 4, 5, 2006);
    unsigned char sinceOn = 9, untilOn = 9;
    int d1, m1, y1, d2, m2, y2;
    store->GetDateFilter(sinceOn, d1, m1, y1, untilOn, d2, m2, y2);
    EXPECT_EQ(1, sinceOn);
    EXPECT_EQ(0, untilOn);
    EXPECT_EQ(2003, y1);
    EXPECT_EQ(5, m2);

    StoredSchedule given;
    given.enabled = 1;
    given.type = 5;
    given.hour = 23;
    given.minute = 59;
    given.day = 31;
    given.month = 12;
    given.year = 2030;
    const int days[7] = {1, 0, 1, 0, 1, 0, 1};
    std::copy(days, days + 7, given.dayFlags);
    given.weekDay = 6;
    given.monthDay = 15;
    given.user = "admin";
    given.password = "pw";
    store->SetSchedule(given);
    StoredSchedule record = store->Schedule();
    EXPECT_EQ(record.enabled, 1);
    EXPECT_EQ(record.type, 5);
    EXPECT_EQ(record.hour, 23);
    EXPECT_EQ(record.minute, 59);
    EXPECT_EQ(record.day, 31);
    EXPECT_EQ(record.month, 12);
    EXPECT_EQ(record.year, 2030);
    EXPECT_EQ(std::vector<int>(record.dayFlags, record.dayFlags + 7),
              std::vector<int>(days, days + 7));
    EXPECT_EQ(record.weekDay, 6);
    EXPECT_EQ(record.monthDay, 15);
    EXPECT_EQ(record.user, "admin");
    EXPECT_EQ(record.password, "pw");
    // The type and the weekly day are kept in a signed byte each.
    given.type = -1;
    // 254 read back as a signed byte is -2.
    given.weekDay = 254;
    store->SetSchedule(given);
    record = store->Schedule();
    EXPECT_EQ(record.type, -1);
    EXPECT_EQ(record.weekDay, -2);
}

TEST(Accessors, DestinationsKeepTheirTextsButCountRules) {
    auto store = Store();
    const char* three[] = {"a@x", "b@x", "c@x"};
    store->SetMailAddresses("me@x", 3, three);
    // The count drops to 0 but the texts are kept. Get copies only as many destinations as the
    // count says, so d0 keeps "-" until the count is 1 again.
    store->SetMailAddresses("me@x", 0, three);
    char sender[kSettingsTextSize], d0[kDestinationSize] = "-", d1[kDestinationSize] = "-",
                                    d2[kDestinationSize] = "-";
    char* places[] = {d0, d1, d2};
    int count = -1;
    store->GetMailAddresses(sender, count, places);
    EXPECT_EQ(0, count);
    EXPECT_STREQ("-", d0);
    store->SetMailAddresses("me@x", 1, three);
    store->GetMailAddresses(sender, count, places);
    EXPECT_EQ(1, count);
    EXPECT_STREQ("a@x", d0);
    EXPECT_STREQ("-", d1);
}

TEST(Accessors, BeyondCapacityIsCut) {
    auto store = Store();
    std::string longText(5000, 'u');
    store->SetUserId(longText.c_str());
    char text[kSettingsTextSize + 16];
    // The spare bytes are filled with 'z', so the comparison proves the terminator sits at
    // kSettingsTextSize - 1.
    std::memset(text, 'z', sizeof text);
    store->GetUserId(text);
    EXPECT_EQ(std::string(kSettingsTextSize - 1, 'u'), text);
    StoredSchedule schedule;
    schedule.user = longText;
    schedule.password = longText;
    store->SetSchedule(schedule);
    EXPECT_EQ(std::string(kSettingsTextSize - 1, 'u'), store->Schedule().user);
    EXPECT_EQ(std::string(kSettingsTextSize - 1, 'u'), store->Schedule().password);

    std::vector<int> ids(kMaxSelectedIds + 5, 7);
    // kMaxSelectedIds + 5 ids are cut to kMaxSelectedIds, and the slot past them in the output
    // stays 0.
    store->SetSelectedIds(static_cast<int>(ids.size()), ids.data());
    std::vector<int> got(ids.size(), 0);
    int count = 0;
    store->GetSelectedIds(count, got.data());
    EXPECT_EQ(kMaxSelectedIds, count);
    EXPECT_EQ(0, got[kMaxSelectedIds]);

    const int codes[] = {1, 2, 1, 2};
    // Of the four codes, the store keeps two, and the third output slot stays 0.
    store->SetActions(4, codes);
    int gotCodes[4] = {};
    store->GetActions(count, gotCodes);
    EXPECT_EQ(2, count);
    EXPECT_EQ(0, gotCodes[2]);

    std::string longAddress(3000, 'd');
    const char* five[] = {"a", "b", "c", longAddress.c_str(), "e"};
    // Five destinations are cut to three, so the 3000-character fourth one is never read back.
    store->SetMailAddresses("me", 5, five);
    char d0[kDestinationSize], d1[kDestinationSize], d2[kDestinationSize];
    char* places[] = {d0, d1, d2};
    store->GetMailAddresses(text, count, places);
    EXPECT_EQ(3, count);
    EXPECT_STREQ("c", d2);
}

TEST(DefaultSettings, SetsTheDefaultsAndLeavesTheRest) {
    auto store = Store();
    store->SetSmtpAuth(AuthLogin, "smtpuser", "smtppw");
    store->SetOldPatches(1);
    store->SetUserId("someone");
    store->SetProxy(1, "proxy", 1);
    store->AddHandledProduct(Product(4, "kept"));
    // The last six arguments are the until day, month and year, then the schedule's hour and
    // minute. The SMTP authentication, old-patches flag and handled products set above must
    // survive.
    store->DefaultSettings('c', "/opt/korvane", 3, 4, 2005, 21, 30);

    int type = 0, port = 0, use = 9, drive = 0;
    char a[kSettingsTextSize], b[kSettingsTextSize];
    store->GetSmtpAuth(type, a, b);
    EXPECT_EQ(AuthLogin, type);
    EXPECT_STREQ("smtppw", b);
    EXPECT_EQ(1, store->GetOldPatches());
    EXPECT_EQ(0, store->FindHandledProduct(4));
    store->GetUserId(a);
    EXPECT_STREQ("", a);
    store->GetProxy(use, a, port);
    EXPECT_EQ(0, use);
    EXPECT_EQ(8080, port);
    store->GetSmtpServer(a, port);
    EXPECT_EQ(25, port);
    store->GetDownloadDir(a, drive);
    EXPECT_STREQ("/opt/korvane", a);
    EXPECT_EQ('c', drive);

    StoredSchedule schedule = store->Schedule();
    EXPECT_EQ(0, schedule.enabled);
    EXPECT_EQ(21, schedule.hour);
    EXPECT_EQ(30, schedule.minute);
    EXPECT_EQ(2005, schedule.year);
    // The restored schedule is disabled, falls on the first of the month and runs as "localsys".
    EXPECT_EQ(1, schedule.monthDay);
    EXPECT_EQ("localsys", schedule.user);

    unsigned char sinceOn = 0, untilOn = 9;
    int d1, m1, y1, d2, m2, y2;
    store->GetDateFilter(sinceOn, d1, m1, y1, untilOn, d2, m2, y2);
    std::time_t now = std::time(nullptr);
    struct tm local {};
    localtime_r(&now, &local);
    EXPECT_EQ(1, sinceOn);
    // The since date is switched on in the current year, while the until date is off but holds the
    // given day 3 and month 4.
    EXPECT_EQ(local.tm_year + 1900, y1);
    EXPECT_EQ(0, untilOn);
    EXPECT_EQ(3, d2);
    EXPECT_EQ(4, m2);
}
