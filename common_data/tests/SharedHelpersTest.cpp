/*
 * Covers the small shared helpers: hex text into bytes, bounded copies into fixed buffers, and
 * finding, checking and removing menu actions by the integer id kept in their data. Each test
 * checks plain return values and buffer contents; only the action test builds a QApplication, on
 * its own stack, for the menus and actions it creates.
 */
#include "common_data/SharedHelpers.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QMenu>

#include <cstring>

namespace {

TEST(SharedHelpers, HexTexts)
{
    EXPECT_EQ(hexTextToBytes(QStringLiteral("0aFf")), QByteArray("\x0a\xff", 2));
    EXPECT_EQ(hexTextToBytes(QStringLiteral("abc")), QByteArray(1, '\0')); // odd length: zero bytes
    // Each pair makes one byte, and a non-hex digit counts as 0: "zz" gives 0x00, and "1g" gives
    // 0x10.
    EXPECT_EQ(hexTextToBytes(QStringLiteral("zz1g")), QByteArray("\x00\x10", 2)); // non-hex counts as 0
    unsigned char buffer[2] = {9, 9};
    hexToBytes(buffer, 2, QStringLiteral("123"));
    EXPECT_EQ(buffer[0], 9); // wrong length leaves the buffer as it was
}

TEST(SharedHelpers, BoundedCopies)
{
    char four[4];
    // copyCString keeps size minus one characters plus a terminator, while copyChars fills all
    // four bytes with no terminator.
    copyCString(four, sizeof(four), "0123456789");
    EXPECT_STREQ(four, "012");
    char exact[4];
    copyChars(exact, sizeof(exact), "abcdef");
    EXPECT_EQ(std::string(exact, 4), "abcd"); // not terminated
    char16_t wide[4];
    // Like copyCString, this wide copy keeps room for a terminator: 4 units hold "lon" and a null.
    copyQStringToUtf16Bounded(wide, 4, QStringLiteral("long text"));
    EXPECT_EQ(QString::fromUtf16(wide), QStringLiteral("lon"));
    EXPECT_EQ(fieldText("abcdef", 3), QStringLiteral("abc"));
}

TEST(SharedHelpers, ActionsByIdSearchSubmenusAfterTheTopLevel)
{
    int argc = 1;
    char name[] = "test";
    char* argv[] = {name};
    QApplication app(argc, argv);
    QMenu root;
    QMenu* sub = root.addMenu(QStringLiteral("sub"));
    QAction* inner = sub->addAction(QStringLiteral("inner"));
    inner->setData(5);
    QAction* innerTwo = sub->addAction(QStringLiteral("inner two"));
    innerTwo->setData(6);
    QAction* top = root.addAction(QStringLiteral("top"));
    top->setData(6);
    // The top level is searched before any submenu, so id 6 finds top even though the submenu
    // holds an earlier action with the same id.
    EXPECT_EQ(findActionById(root.actions(), 5), inner);
    EXPECT_EQ(findActionById(root.actions(), 6), top); // a top-level match wins
    EXPECT_EQ(findActionById(root.actions(), 7), nullptr);
    EXPECT_TRUE(setActionChecked(root.actions(), 5, true));
    EXPECT_TRUE(inner->isChecked());
    int id = 0;
    // getActionId succeeds only for an integer in the action's data; the text "x" makes it return
    // false.
    EXPECT_TRUE(getActionId(top, id));
    EXPECT_EQ(id, 6);
    QAction text(QStringLiteral("no id"));
    text.setData(QStringLiteral("x"));
    EXPECT_FALSE(getActionId(&text, id));

    QActionGroup group(nullptr);
    group.addAction(QStringLiteral("a"))->setData(1);
    group.addAction(QStringLiteral("b"))->setData(2);
    EXPECT_TRUE(groupHasActionId(&group, 2));
    // After the removal, the group no longer reports id 2.
    removeGroupActionById(&group, 2);
    EXPECT_FALSE(groupHasActionId(&group, 2));
}

} // namespace
