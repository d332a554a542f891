/*
 * Checks the wait window: its label, its client size, and an animation of frames 0 to 13 that
 * loops until Stop is called. Close only hides the window, so the same object can be shown and
 * played again. A timed loop that only repaints, like the test mail's wait, must still move the
 * frames on. The window has no border icons and no title or button hints, and it draws its own
 * raised edge. Without the clip in the current directory, Open fails and Play leaves the animation
 * inactive.
 */
#include "console/ui/runningmsg.h"

#include <gtest/gtest.h>

#include <chrono>
#include <set>
#include <thread>

#include "platform/vcl/qtbridge.h"
#include "platform/vcl/responder.h"

#include "tests/console/ui/formtest.h"
#include <QImage>
#include <QWidget>

TEST(RunningMsg, GearsTurnUntilStoppedAndTheWindowIsReused) {
    // The last test creates no ProgramDirectory, and there the clip is not found.
    ProgramDirectory program;
    TRunningMsg wait(nullptr);
    EXPECT_EQ(wait.LabelKVRunning->Caption(), "Wait for Korvane to complete all the opeations ...");
    ASSERT_TRUE(wait.Animate1->Open());
    EXPECT_EQ(wait.Animate1->StopFrame(), 13);
    EXPECT_FALSE(wait.Animate1->Active());
    EXPECT_EQ(wait.ClientWidth(), 404);
    EXPECT_EQ(wait.ClientHeight(), 57);
    // The second round shows that a closed window can be shown and played again from frame 0.
    for (int round = 0; round < 2; ++round) {
        wait.Show();
        wait.Animate1->Play(0, wait.Animate1->StopFrame(), 0);
        std::vector<int> frames;
        // Sixteen steps cover frames 0 to 13 plus two more, enough to see index 14 wrap back to 0.
        for (int i = 0; i < 16; ++i) {
            frames.push_back(wait.Animate1->CurrentFrame());
            wait.Animate1->StepFrame();
        }
        EXPECT_EQ(frames.front(), 0);
        EXPECT_EQ(frames[13], 13);
        EXPECT_EQ(frames[14], 0); // repeats until stopped
        if (round == 0) {
            // The picture is saved only in the first round.
            EXPECT_TRUE(SaveFormAsPng(wait, PicturePath("runningmsg.png")));
        }
        wait.Animate1->Stop();
        wait.Close();
        EXPECT_FALSE(wait.Visible()); // closing only hides it
    }
}

TEST(RunningMsg, RepaintsAloneKeepTheGearsTurning) {
    ProgramDirectory program;
    TRunningMsg wait(nullptr);
    wait.Show();
    wait.Animate1->Play(0, wait.Animate1->StopFrame(), 0);
    std::set<int> seen;
    // As the test mail's wait loop: no messages processed, only repaints.
    auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(400);
    while (std::chrono::steady_clock::now() < end) {
        wait.Repaint();
        seen.insert(wait.Animate1->CurrentFrame());
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    // About eighty repaints, 5 ms apart over 400 ms, must show at least three distinct frames.
    EXPECT_GE(seen.size(), 3u);
    wait.Animate1->Stop();
    wait.Hide();
}

TEST(RunningMsg, HasNoCloseBox) {
    ProgramDirectory program;
    TRunningMsg wait(nullptr);
    wait.Show();
    // A simulated press of the close box must leave the window shown.
    wait.CloseBoxPressed();
    EXPECT_TRUE(wait.Visible());
    EXPECT_EQ(wait.BorderIcons(), 0u);
    // Nor may the window manager add a caption or buttons of its own: it gets
    // no title bar to fill, and the window draws its dialog border itself.
    Qt::WindowFlags flags = WidgetOf(&wait)->windowFlags();
    EXPECT_TRUE(flags & Qt::CustomizeWindowHint);
    for (Qt::WindowType hint : {Qt::WindowTitleHint,
                                Qt::WindowSystemMenuHint,
                                Qt::WindowMinimizeButtonHint,
                                Qt::WindowMaximizeButtonHint,
                                Qt::WindowCloseButtonHint})
        EXPECT_FALSE(flags & hint) << std::hex << hint;
    // The grab covers the client area. At height 30, column 0 must be the white light edge and the
    // last column dark grey.
    QImage client = WidgetOf(&wait)->grab().toImage();
    EXPECT_EQ(client.pixelColor(0, 30), QColor(Qt::white)) << "the raised dialog edge";
    EXPECT_EQ(client.pixelColor(client.width() - 1, 30), QColor(64, 64, 64));
    wait.Hide();
}

TEST(RunningMsg, MissingClipLeavesAnEmptyAnimation) {
    TRunningMsg wait(nullptr); // the current directory holds no clip
    EXPECT_FALSE(wait.Animate1->Open());
    wait.Animate1->Play(0, 13, 0);
    EXPECT_FALSE(wait.Animate1->Active());
}
