#include "tamveld/module/QmlMessageBox.h"

#include "common_data/platform/Links.h"
#include "common_data/QmlControls/ContextObjects.h"
#include "common_data/QmlControls/QmlTypes.h"
#include "common_data/fonts/FontModel.h"

#include <QQmlContext>
#include <QUrl>

#include <mutex>

void registerTamveldResources()
{
    static std::once_flag once;
    std::call_once(once, [] { Q_INIT_RESOURCE(tamveld_module); });
}

namespace Gui {

QmlMessageBox::QmlMessageBox(int kind, const QString& message, const QString& title, const QString& buttonText,
                             QWidget* parent)
    : BaseQmlForm(parent), m_showIcon(kind == 2 || kind == 3)
{
    registerTamveldResources();
    // QStyleItem, RangeModel and WheelArea for the scroll area; FontModel names the font codes.
    RegisterQmlTypes();

    QQmlContext* context = RootContext();
    QObject* fontModel = Model::GetFontModel(getModuleInstance()).get();
    if (!fontModel) {
        // The font model answers from the module's font manager, or the default table without
        // one; an error report must not lose its fonts because the service is missing.
        fontModel = new Model::FontModel(this);
    }
    context->setContextProperty(QStringLiteral("fontModel"), fontModel);
    context->setContextProperty(QStringLiteral("QmlCursor"), new QmlCursor(this));
    context->setContextProperty(QStringLiteral("isShowIconError"), m_showIcon);
    context->setContextProperty(QStringLiteral("titleForm"), title);
    context->setContextProperty(QStringLiteral("messageBody"), message);
    context->setContextProperty(QStringLiteral("buttonText"), buttonText);
    SetSource(QString::fromLatin1(SOURCE), QString::fromLatin1(CONTEXT_NAME));
}

QmlMessageBox::~QmlMessageBox() = default;

void QmlMessageBox::CloseForm()
{
    emit Reject();
}

void QmlMessageBox::OpenLink(const QString& link)
{
    Common::openLink(link, this);
}

} // namespace Gui
