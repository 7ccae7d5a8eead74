// Parts of the main window built over a small host of the test's own, with no module object: what
// they send goes through the host they were given, and their texts are the host's.
#include "FakeBus.h"
#include "FakeHost.h"

#include "brisolt/forms/RenameDlg.h"
#include "brisolt/frames/ModuleWidget.h"
#include "brisolt/module/ModuleFormTexts.h"
#include "common_data/FrameMessages.h"

#include <QDialogButtonBox>
#include <QPushButton>

#include <gtest/gtest.h>

#include <vector>

namespace {

struct Sent {
    intptr_t target;
    int id;
    intptr_t first;
};
std::vector<Sent> s_sent;

int record(intptr_t target, int id, intptr_t first, intptr_t)
{
    s_sent.push_back({target, id, first});
    // The component writes its window's key back into the 5003 record.
    if (id == MSG_COMPONENT_CREATE_WINDOW && first)
        reinterpret_cast<FrameWindowRecord*>(first)->key = 41;
    return 0;
}

class PartsOverAHostTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ensureApplication();
        s_sent.clear();
        host.Attach(&record, 0x1000, 0x2000);
    }
    FakeHost host;
};

TEST_F(PartsOverAHostTest, ComponentHostTalksToItsComponentThroughItsHost)
{
    constexpr intptr_t kComponent = 0x77;
    auto* widget = new Gui::SimpleModuleWidget(host, kComponent);
    EXPECT_EQ(widget->WindowKey(), 41);
    widget->resize(200, 100);
    widget->show();
    QCoreApplication::processEvents();
    delete widget;

    std::vector<int> ids;
    for (const Sent& sent : s_sent) {
        EXPECT_EQ(sent.target, kComponent) << sent.id;
        ids.push_back(sent.id);
    }
    ASSERT_GE(ids.size(), 3u);
    EXPECT_EQ(ids.front(), MSG_COMPONENT_CREATE_WINDOW);
    EXPECT_EQ(ids[1], MSG_COMPONENT_GET_INFO);
    EXPECT_EQ(ids.back(), MSG_COMPONENT_DESTROY_WINDOW);
    EXPECT_EQ(s_sent.back().first, 41);
}

TEST_F(PartsOverAHostTest, RenameDialogTakesItsButtonTextsFromItsHost)
{
    RenameDlg dialog(brisolt::ModuleFormTexts(host), QStringLiteral("Prompt"), QStringLiteral("Old"), 5);
    auto* buttons = dialog.findChild<QDialogButtonBox*>();
    ASSERT_NE(buttons, nullptr);
    EXPECT_EQ(buttons->button(QDialogButtonBox::Ok)->text(), QStringLiteral("<ma1500>"));
    EXPECT_EQ(buttons->button(QDialogButtonBox::Cancel)->text(), QStringLiteral("<ma1501>"));
}

} // namespace
