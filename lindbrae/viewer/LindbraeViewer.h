// The news viewer the module creates inside a frame (5003): a QML list of the latest news titles
// of one instrument, lettered A to Z with their times, or a message when the chart's period is too
// long for news. A click selects a title and tells the terminal ("Quillmar Select News", code
// 3002); a double click asks the news component for the whole news.
#pragma once

#include "lindbrae/LindbraeMessages.h"
#include "lindbrae/model/NewsListModel.h"

#include <QQuickWidget>
#include <QString>

#include <ctime>
#include <memory>
#include <vector>

class CLindbraeModule;
class QmlCursor;
class QQmlContext;

namespace Components {

class LindbraeIndicator;
class NewsIndicator;

class Lindbrae : public QQuickWidget {
    Q_OBJECT
public:
    Lindbrae(CLindbraeModule& module, QWidget* parent);
    ~Lindbrae() override;

    void SetIndicator(const std::weak_ptr<LindbraeIndicator>& indicator);
    void SetInstrument(const QString& instrument);
    QString GetInstrument() const { return m_instrument; }
    void Clear();
    void AppendNews(NewsIndicator* indicator);
    void ReloadNews(NewsIndicator* indicator);
    void SelectNews(const std::vector<TNewsTitleData>& records);
    void UpdateHeader();
    void UpdateSpecialMessage();

    Model::List* GetModel() const { return m_model; }
    const NewsReadCursor& Cursor() const { return m_cursor; }
    std::shared_ptr<LindbraeIndicator> Indicator() const { return m_indicator; }

public slots:
    void OnShowNewsBodyClicked(TNewsTitleData record, time_t time);
    void OnItemNewsClicked(TNewsTitleData record, time_t time);

protected:
    // Tab comes into the list and goes on to the window's next control.
    void focusInEvent(QFocusEvent* event) override;
    bool focusNextPrevChild(bool next) override;

private:
    void AddGroup(const std::vector<TNewsTitleData>& records, int64_t time);

    CLindbraeModule& m_module;
    std::shared_ptr<LindbraeIndicator> m_indicator;
    NewsReadCursor m_cursor;
    QString m_instrument;
    Model::List* m_model;
    QmlCursor* m_qmlCursor;
    QQmlContext* m_context = nullptr; // the viewer's own, on the process's one QML engine
};

} // namespace Components
