#include "tamveld/module/QmlMessageBox.h"

#include <QDesktopServices>
#include <QQmlContext>
#include <QQuickItem>
#include <QUrl>
#include <QVBoxLayout>

#include <mutex>

void registerTamveldResources()
{
    static std::once_flag once;
    std::call_once(once, [] { Q_INIT_RESOURCE(tamveld_module); });
}

namespace Gui {

QmlMessageBox::QmlMessageBox(int kind, const QString& message, const QString& title, const QString& buttonText,
                             QWidget* parent)
    : QQuickWidget(parent), m_showIcon(kind == 2 || kind == 3), m_title(title)
{
    registerTamveldResources();
    setResizeMode(QQuickWidget::SizeViewToRootObject);
    setWindowTitle(title);
    QQmlContext* context = rootContext();
    context->setContextProperty(QStringLiteral("isShowIconError"), m_showIcon);
    context->setContextProperty(QStringLiteral("titleForm"), title);
    context->setContextProperty(QStringLiteral("messageBody"), message);
    context->setContextProperty(QStringLiteral("buttonText"), buttonText);
    context->setContextProperty(QStringLiteral("formMessageBoxModel"), this);
    setSource(QUrl(QStringLiteral("qrc:/StandartBaseMessageBox.qml")));
}

void QmlMessageBox::CloseForm()
{
    emit Reject();
}

void QmlMessageBox::OpenLink(const QString& link)
{
    const QUrl url = QUrl::fromUserInput(link);
    const QString scheme = url.scheme().toLower();
    if (scheme == QLatin1String("http") || scheme == QLatin1String("https") || scheme == QLatin1String("mailto"))
        QDesktopServices::openUrl(url);
}

MessageBoxDialog::MessageBoxDialog(QWidget* parent, QmlMessageBox* form)
    : QDialog(parent), m_form(form)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(form);
    setWindowTitle(form->Title());
    if (QQuickItem* root = form->rootObject())
        setFixedSize(static_cast<int>(root->width()), static_cast<int>(root->height()));
    connect(form, &QmlMessageBox::Reject, this, &QDialog::reject);
    connect(form, &QmlMessageBox::Accept, this, &QDialog::reject);
}

} // namespace Gui
