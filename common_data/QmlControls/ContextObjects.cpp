/*
 * Provides two QML context helpers. TranslateModel forwards tr calls to the module instance's
 * Translate and relays the module translation manager's language signal as languageUpdated. It
 * connects lazily, on construction and again on every tr, so a manager that appears later is still
 * followed. QmlCursor maps a cursor name to a Qt shape and applies it to a given Quick item or
 * graphics proxy, or else to the owning widget, whose cursor it resets when destroyed.
 */
#include "common_data/QmlControls/ContextObjects.h"

#include <QCursor>
#include <QGraphicsProxyWidget>
#include <QQuickItem>
#include <QWidget>

namespace Model {

TranslateModel::TranslateModel(QObject* parent)
    : QObject(parent)
{
    ConnectTranslateManager();
}

void TranslateModel::ConnectTranslateManager()
{
    CModule* module = getModuleInstance();
    if (!module)
        return;
    auto manager = module->GetTranslateManager();
    auto* object = dynamic_cast<QObject*>(manager.get());
    // Returning when the manager is the one already followed keeps repeated tr calls from stacking
    // duplicate connections; if that manager is destroyed the QPointer goes null, so a new one is
    // picked up.
    if (!object || object == m_connectedManager)
        return;
    if (m_connectedManager)
        disconnect(m_connectedManager, nullptr, this, nullptr);
    m_connectedManager = object;
    // String-based: the manager's class is not known here, only its signal.
    connect(object, SIGNAL(LocalizationLanguageUpdated()), this, SIGNAL(languageUpdated()));
}

QString TranslateModel::tr(const QString& sourceText, const QString& comment)
{
    CModule* module = getModuleInstance();
    // Without a module instance the text comes back untranslated and no connection is attempted.
    if (!module)
        return sourceText;
    ConnectTranslateManager();
    return module->Translate(sourceText, comment);
}

QString TranslateModel::tr(const QString& sourceText)
{
    return tr(sourceText, QString());
}

std::shared_ptr<TranslateModel> GetTranslateModel(const CModule* module)
{
    if (!module)
        return nullptr;
    return std::dynamic_pointer_cast<TranslateModel>(module->FindService(SERVICE_TRANSLATE_MODEL));
}

} // namespace Model

// m_owner is null when the owner is not a QWidget; then only a named Quick item or proxy gets a
// cursor.
QmlCursor::QmlCursor(QObject* owner)
    : QObject(owner)
    , m_owner(qobject_cast<QWidget*>(owner))
{
}

QmlCursor::~QmlCursor()
{
    if (m_owner)
        m_owner->unsetCursor();
}

void QmlCursor::ChangeCursor(const QString& typeCursor, QObject* item)
{
    Qt::CursorShape shape = Qt::ArrowCursor;
    if (typeCursor == QLatin1String("PointingHandCursor"))
        shape = Qt::PointingHandCursor;
    else if (typeCursor == QLatin1String("IBeamCursor"))
        shape = Qt::IBeamCursor;

    if (auto* proxy = qobject_cast<QGraphicsProxyWidget*>(item))
        proxy->setCursor(shape);
    else if (auto* quickItem = qobject_cast<QQuickItem*>(item))
        quickItem->setCursor(shape);
    else if (m_owner)
        m_owner->setCursor(shape);
}

void QmlCursor::ChangeCursor(const QString& typeCursor)
{
    ChangeCursor(typeCursor, nullptr);
}
