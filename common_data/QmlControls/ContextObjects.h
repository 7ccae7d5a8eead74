// Objects every QML form finds in its context: "translate" (the module's translations, service 4)
// and "QmlCursor" (mouse cursors of the form). "fontModel" is Model::FontModel (fonts folder).
#pragma once

#include "common_data/Module.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <memory>

class QWidget;

namespace Model {

class TranslateModel : public QObject, public BaseModuleProvider {
    Q_OBJECT
public:
    explicit TranslateModel(QObject* parent = nullptr);
    ~TranslateModel() override = default;

public slots:
    // The module's translation of the key in its translation context; the key itself when the
    // current language has none.
    QString tr(const QString& sourceText, const QString& comment);
    QString tr(const QString& sourceText);

signals:
    // The module's translation manager applied another language: texts read from tr are stale.
    void languageUpdated();

private:
    // Follows LocalizationLanguageUpdated() of the module's translation manager (service 3),
    // once it exists.
    void ConnectTranslateManager();

    QPointer<QObject> m_connectedManager;
};

// Service 4 of a module as a translate model; empty when absent or of another class.
std::shared_ptr<TranslateModel> GetTranslateModel(const CModule* module);

} // namespace Model

class QmlCursor : public QObject {
    Q_OBJECT
public:
    // A child of the owner; the owner's cursor changes when no item is named.
    explicit QmlCursor(QObject* owner);
    ~QmlCursor() override;

    // "PointingHandCursor", "IBeamCursor"; any other name gives the arrow. The target is the item
    // when it is a Qt Quick item or a graphics proxy widget, else the owner widget.
    Q_INVOKABLE void ChangeCursor(const QString& typeCursor, QObject* item);
    Q_INVOKABLE void ChangeCursor(const QString& typeCursor);

private:
    QPointer<QWidget> m_owner;
};
