// What the news stand-in shows of one news item when a user opens it (a double click or Return on
// its title, in the news viewer beside the chart or on the News tab): the story box, with the
// title, the time and the text of the story, over the main window.
#pragma once

#include "common_data/NewsMessages.h"

#include <QString>

#include <cstdint>

class QJsonObject;
class QMessageBox;
class QWidget;

namespace standin {

struct NewsStory {
    QString title; // the title without its markup
    QString time;  // as the News tab shows it
    QString text;
};

// A news time as the News tab and the story box show it: "dd.MM.yyyy hh:mm" in the program's
// time zone (UTC).
QString newsTime(int64_t secondsSince1970);

// The story of a title record, with its whole text (the record holds its first 255 characters
// only); the record's text when that is empty.
NewsStory newsStory(const News::TNewsTitleData& record, const QString& text = QString());

// The time of a feed's title: its "minutesAgo" before now (the samples are news of today), else
// its "time" in seconds since 1970, else 0.
int64_t feedTime(const QJsonObject& title, int64_t now);

// The object name of the story box.
inline constexpr const char* NEWS_STORY_BOX = "newsStoryBox";

// Shows the story in the story box: one box, modal over the window, raised and active with the
// keys on its OK, which Return and Escape press; a story shown while it is up replaces its text.
// Answers the box, or null without a widget application.
QMessageBox* showNewsStory(QWidget* window, const NewsStory& story);

} // namespace standin
