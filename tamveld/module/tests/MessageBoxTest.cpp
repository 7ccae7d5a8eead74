#include "tamveld/module/QmlMessageBox.h"

#include "TestApp.h"

#include <gtest/gtest.h>

#include <QQuickItem>
#include <QTimer>

namespace {

QQuickItem* child(QQuickWidget& form, const char* name)
{
    return form.rootObject() ? form.rootObject()->findChild<QQuickItem*>(QLatin1String(name)) : nullptr;
}

} // namespace

TEST(QmlMessageBoxTest, IconOnlyForKindsTwoAndThree)
{
    ensureApplication();
    for (int kind : {0, 1, 2, 3, 4}) {
        Gui::QmlMessageBox form(kind, QStringLiteral("Port 1059 is occupied."), QStringLiteral("Error"),
                                QStringLiteral("Ok"));
        ASSERT_EQ(form.status(), QQuickWidget::Ready) << kind;
        const bool icon = kind == 2 || kind == 3;
        EXPECT_EQ(form.ShowsIcon(), icon) << kind;
        QQuickItem* iconItem = child(form, "iconItem");
        QQuickItem* message = child(form, "messageItem");
        ASSERT_TRUE(iconItem && message);
        EXPECT_EQ(iconItem->width(), icon ? 52.0 : 0.0) << kind;
        // Without the icon the message takes the full width of the row.
        EXPECT_EQ(message->width(), icon ? 360.0 - 52.0 - 20.0 : 360.0) << kind;
        EXPECT_EQ(form.rootObject()->width(), 400.0);
    }
}

TEST(QmlMessageBoxTest, LongMessageScrollsAndLeavesRoomForTheScrollBar)
{
    ensureApplication();
    Gui::QmlMessageBox longBox(2, QStringLiteral("line<br>").repeated(60), QStringLiteral("Error"), QStringLiteral("Ok"));
    QQuickItem* area = child(longBox, "scrollArea");
    QQuickItem* text = child(longBox, "messageText");
    ASSERT_TRUE(area && text);
    EXPECT_EQ(area->height(), 150.0);
    EXPECT_EQ(text->width(), area->width() - 20.0);

    Gui::QmlMessageBox shortBox(2, QStringLiteral("short"), QStringLiteral("Error"), QStringLiteral("Ok"));
    QQuickItem* shortArea = child(shortBox, "scrollArea");
    ASSERT_TRUE(shortArea);
    EXPECT_LT(shortArea->height(), 150.0);
    EXPECT_LT(shortBox.rootObject()->height(), longBox.rootObject()->height());
}

TEST(QmlMessageBoxTest, CloseFormEndsTheDialogAsRejected)
{
    ensureApplication();
    auto* form = new Gui::QmlMessageBox(2, QStringLiteral("text"), QStringLiteral("Title"), QStringLiteral("Ok"));
    Gui::MessageBoxDialog dialog(nullptr, form);
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Title"));
    EXPECT_EQ(dialog.width(), 400);
    QTimer::singleShot(0, form, [form] { QMetaObject::invokeMethod(form->rootObject(), "closeForm"); });
    EXPECT_EQ(dialog.exec(), QDialog::Rejected);
}
