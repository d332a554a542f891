// The Scheduling page applied to a private scheduler: each trigger type, the
// removal of the old work item, and both failure paths with the page changes
// after them.

#include "consolefixture.h"

#include "platform/scheduler/workitemfile.h"

namespace {

class VelkScheduleTest : public ConsoleTest {
  protected:
    void SetUp() override {
        ConsoleTest::SetUp();
        CreateWindows();
        w = KVConsole;
        w->Console->SetActivePageIndex(0);
    }

    void Enable(int type) {
        w->CheckBoxEnableSched->SetChecked(true);
        w->RadioGroupSchedType->SetItemIndex(type);
    }

    int Apply() {
        w->SaveToSettings(DataHandler);
        return w->ApplySchedule();
    }

    std::string JobPath(const std::string& name = "KorvaneUpdateTask") const {
        return schedulerRoot + "/tasks/" + name + ".job";
    }

    WorkItemRecord Job() const {
        WorkItemRecord record;
        EXPECT_TRUE(ReadWorkItemFile(JobPath(), &record));
        return record;
    }

    TKVConsole* w = nullptr;
    MessageLog log;
};

TEST_F(VelkScheduleTest, EachTypeGivesItsTrigger) {
    w->OnceTime->SetDateTime(EncodeTime(6, 30, 0, 0));
    w->OnceDate->SetDateTime(EncodeDate(2027, 3, 5));
    w->DailyTime->SetDateTime(EncodeTime(6, 30, 0, 0));
    w->WeeklyTime->SetDateTime(EncodeTime(7, 15, 0, 0));
    w->MonthlyTime->SetDateTime(EncodeTime(23, 5, 0, 0));
    w->CheckBoxMonday->SetChecked(true);
    w->CheckBoxSunday->SetChecked(true);
    w->ComboBoxDOW->SetItemIndex(6);
    w->EditDOM->SetText("31");
    Word year, month, day;
    DecodeDate(Now(), year, month, day);
    struct {
        int type;
        TASK_TRIGGER_TYPE kind;
        int hour, minute, year;
        DWORD days;
    } cases[] = {
        {0, TASK_TIME_TRIGGER_ONCE, 6, 30, 2027, 0},
        {1, TASK_EVENT_TRIGGER_AT_SYSTEMSTART, 0, 0, year, 0},
        {2, TASK_EVENT_TRIGGER_AT_LOGON, 0, 0, year, 0},
        {3, TASK_TIME_TRIGGER_WEEKLY, 6, 30, year, 0x03},
        {4, TASK_TIME_TRIGGER_WEEKLY, 7, 15, year, 0x01},
        {5, TASK_TIME_TRIGGER_MONTHLYDATE, 23, 5, year, 1u << 30},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        Enable(c.type);
        ASSERT_EQ(Apply(), 0);
        WorkItemRecord job = Job();
        EXPECT_EQ(job.application, fs::current_path().string() + "/agent.bat");
        EXPECT_EQ(job.workingDirectory, fs::current_path().string());
        EXPECT_EQ(job.comment, "Scheduled task created by Korvane");
        EXPECT_EQ(job.account, "root");
        EXPECT_EQ(job.trigger.TriggerType, c.kind);
        EXPECT_EQ(job.trigger.wStartHour, c.hour);
        EXPECT_EQ(job.trigger.wStartMinute, c.minute);
        EXPECT_EQ(job.trigger.wBeginYear, c.year);
        if (c.kind == TASK_TIME_TRIGGER_WEEKLY) {
            EXPECT_EQ(job.trigger.Type.Weekly.rgfDaysOfTheWeek, c.days);
        }
        if (c.kind == TASK_TIME_TRIGGER_MONTHLYDATE) {
            EXPECT_EQ(job.trigger.Type.MonthlyDate.rgfDays, c.days);
        }
    }
    EXPECT_TRUE(log.messages.empty());
}

TEST_F(VelkScheduleTest, DisablingDeletesTheItemButNotOneNamedInOtherCase) {
    w->CheckBoxFriday->SetChecked(true);
    Enable(3);
    ASSERT_EQ(Apply(), 0);
    ASSERT_TRUE(fs::exists(JobPath()));
    w->CheckBoxEnableSched->SetChecked(false);
    EXPECT_FALSE(w->RadioGroupSchedType->Enabled());
    EXPECT_EQ(Apply(), 0);
    EXPECT_FALSE(fs::exists(JobPath()));

    Enable(3);
    ASSERT_EQ(Apply(), 0);
    fs::rename(JobPath(), JobPath("korvaneupdatetask"));
    w->CheckBoxEnableSched->SetChecked(false);
    EXPECT_EQ(Apply(), 0);
    EXPECT_TRUE(fs::exists(JobPath("korvaneupdatetask")));
}

TEST_F(VelkScheduleTest, UnreachableSchedulerFailsWithAMessageOnlyWhenEnabled) {
    Enable(0);
    w->SaveToSettings(DataHandler);
    UseScheduler(false);
    EXPECT_EQ(w->ApplySchedule(), -1);
    ASSERT_EQ(log.messages.size(), 1u);
    EXPECT_EQ(log.messages[0],
              "Unable to access Task Scheduler\n\n" + UiTexts.SchedulerAccessDetail);
    EXPECT_EQ(log.types[0], MsgError);
    EXPECT_FALSE(w->CheckBoxEnableSched->Checked());
    EXPECT_FALSE(w->CheckBoxEnableSched->Enabled());
    EXPECT_FALSE(w->RadioGroupSchedType->Enabled());

    log.messages.clear();
    w->SaveToSettings(DataHandler); // scheduling now disabled
    EXPECT_EQ(w->ApplySchedule(), -1);
    EXPECT_TRUE(log.messages.empty());

    // Reachable again: the box comes back enabled, still unchecked.
    UseScheduler(true);
    EXPECT_EQ(w->ApplySchedule(), 0);
    EXPECT_TRUE(w->CheckBoxEnableSched->Enabled());
    EXPECT_FALSE(w->CheckBoxEnableSched->Checked());
}

TEST_F(VelkScheduleTest, LocalSystemRefusedTurnsThePageToAnotherAccount) {
    Enable(3);
    w->SaveToSettings(DataHandler);
    SchedulerConfig config = CurrentSchedulerConfig();
    config.callerUid = 1000; // may not manage root's crontab
    SetSchedulerConfig(config);
    EXPECT_NE(w->ApplySchedule(), 0);
    ASSERT_EQ(log.messages.size(), 1u);
    EXPECT_EQ(log.messages[0], "Unable to schedule\n\n" + UiTexts.LocalSysScheduleDetail);
    EXPECT_FALSE(w->RadioButtonLocalSys->Checked());
    EXPECT_FALSE(w->RadioButtonLocalSys->Enabled());
    EXPECT_TRUE(w->RadioButtonOther->Checked());
    EXPECT_TRUE(w->EditUser->Enabled());
    EXPECT_EQ(w->Console->ActivePageIndex(), 3);
    EXPECT_FALSE(fs::exists(JobPath()));
}

TEST_F(VelkScheduleTest, SuppliedAccountRefusedAndAccepted) {
    Enable(4);
    w->RadioButtonOther->SetChecked(true);
    w->EditUser->SetText("no-such-user-kv");
    w->EditPassword->SetText("pw");
    EXPECT_NE(Apply(), 0);
    ASSERT_EQ(log.messages.size(), 1u);
    EXPECT_EQ(log.messages[0], "Unable to schedule\n\n" + UiTexts.AccountScheduleDetail);
    EXPECT_TRUE(w->RadioButtonOther->Checked());
    EXPECT_EQ(w->Console->ActivePageIndex(), 3);

    // An account the scheduler knows is accepted.
    w->EditUser->SetText("root");
    EXPECT_EQ(Apply(), 0);
    EXPECT_EQ(Job().account, "root");
}

TEST_F(VelkScheduleTest, EnableControlsFollowTheBoxAndTheAccount) {
    EXPECT_FALSE(w->RadioGroupStartAs->Enabled());
    w->CheckBoxEnableSched->SetChecked(true);
    EXPECT_TRUE(w->RadioGroupStartAs->Enabled());
    EXPECT_TRUE(w->RadioButtonLocalSys->Enabled());
    EXPECT_FALSE(w->Label2->Enabled());
    w->RadioButtonOther->SetChecked(true);
    EXPECT_TRUE(w->Label2->Enabled());
    EXPECT_TRUE(w->EditPassword->Enabled());
    w->RadioGroupSchedType->SetItemIndex(2);
    EXPECT_TRUE(w->GroupBoxHourly->Visible());
    w->Console->SetActivePageIndex(3);
    EXPECT_TRUE(SaveFormAsPng(*w, PicturePath("main-scheduling-enabled")));
}

} // namespace
