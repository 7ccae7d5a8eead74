#include "stand_ins/news/NewsStory.h"

#include "common_data/SharedHelpers.h"
#include "stand_ins/StandInBox.h"
#include "stand_ins/StandInMessages.h"
#include "stand_ins/frames/StandInTexts.h"

#include <QApplication>
#include <QDateTime>
#include <QJsonObject>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTextDocument>
#include <QTimeZone>

namespace standin {

QString newsTime(int64_t secondsSince1970)
{
    return QDateTime::fromSecsSinceEpoch(secondsSince1970, QTimeZone::utc()).toString(QStringLiteral("dd.MM.yyyy hh:mm"));
}

NewsStory newsStory(const News::TNewsTitleData& record, const QString& text)
{
    QTextDocument html;
    html.setHtml(boundedUtf16(record.title, News::NEWS_TITLE_UNITS));
    NewsStory story;
    story.title = html.toPlainText().trimmed();
    story.time = newsTime(record.time);
    story.text = text.isEmpty() ? boundedUtf16(record.text, News::NEWS_TEXT_UNITS) : text;
    return story;
}

int64_t feedTime(const QJsonObject& title, int64_t now)
{
    const QJsonValue ago = title.value(QStringLiteral("minutesAgo"));
    if (ago.isDouble())
        return now - int64_t(ago.toDouble()) * 60;
    return int64_t(title.value(QStringLiteral("time")).toDouble());
}

QMessageBox* showNewsStory(QWidget* window, const NewsStory& story)
{
    if (!qobject_cast<QApplication*>(QCoreApplication::instance()))
        return nullptr;
    static QPointer<QMessageBox> shown;
    QWidget* over = window ? window->window() : nullptr;
    if (shown && (!shown->isVisible() || shown->parentWidget() != over)) {
        // A box already closed (its deletion still pending) or over another window goes; a new
        // one takes its place.
        shown->hide();
        shown->deleteLater();
        shown = nullptr;
    }
    if (!shown) {
        shown = new QMessageBox(QMessageBox::NoIcon, text("si0003"), QString(), QMessageBox::Ok, over);
        shown->setObjectName(QLatin1String(NEWS_STORY_BOX));
        shown->setAttribute(Qt::WA_DeleteOnClose);
        shown->setTextFormat(Qt::PlainText);
        shown->button(QMessageBox::Ok)->setText(text("si0006"));
        shown->setAccessibleName(text("si0003"));
        // Modal over the main window, whose event loop goes on: no key meant for the box reaches
        // the window below it.
        shown->setWindowModality(over ? Qt::WindowModal : Qt::ApplicationModal);
    }
    shown->setText(story.title);
    shown->setInformativeText(story.time + QStringLiteral("\n\n") + story.text);
    // A screen reader reads the story; the mark tells it from the program's own texts.
    shown->setAccessibleDescription(QString::fromLatin1(STANDIN_ACCESSIBLE_MARK) + QStringLiteral(": ") + story.title
                                    + QStringLiteral(", ") + story.time + QStringLiteral(". ") + story.text);
    presentBox(shown);
    return shown;
}

} // namespace standin
