#include "common_data/QmlControls/BaseQmlForm/BaseQmlForm.h"

#include "common_data/GuiControls/CoreQueries.h"
#include "common_data/QmlControls/ContextObjects.h"
#include "common_data/QmlControls/QmlTypes.h"
#include "common_data/QmlControls/SharedQmlEngine.h"
#include "common_data/fonts/FontModel.h"

#include <QCloseEvent>
#include <QEvent>
#include <QHBoxLayout>
#include <QQmlContext>
#include <QQuickItem>
#include <QUrl>

namespace Gui {

BaseQmlForm::BaseQmlForm(QWidget* parent)
    : QQuickWidget(SharedQmlEngine(), parent)
    , m_rootContext(CreateViewContext(*this))
{
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_NoSystemBackground);
    installEventFilter(this);
    connect(this, &QQuickWidget::statusChanged, this, [this](QQuickWidget::Status status) {
        if (status == QQuickWidget::Ready)
            WatchRootSize();
    });
}

void BaseQmlForm::SetSource(const QString& url, const QString& contextName)
{
    if (!contextName.isNull())
        m_rootContext->setContextProperty(contextName, this);
    LoadIntoView(*this, m_rootContext, url);
}

void BaseQmlForm::WatchRootSize()
{
    // Each load makes a new root object; the old one and its connections are gone.
    QQuickItem* root = rootObject();
    if (!root)
        return;
    auto report = [this]() {
        if (QQuickItem* item = rootObject())
            emit sceneResized(QSize(static_cast<int>(item->width()), static_cast<int>(item->height())));
    };
    connect(root, &QQuickItem::widthChanged, this, report);
    connect(root, &QQuickItem::heightChanged, this, report);
}

QSize BaseQmlForm::GetFormSize() const
{
    QSize size(width(), height());
    if (QQuickItem* root = rootObject()) {
        const QVariant w = root->property("width");
        const QVariant h = root->property("height");
        if (w.isValid())
            size.setWidth(w.toInt());
        if (h.isValid())
            size.setHeight(h.toInt());
    }
    return size;
}

QString BaseQmlForm::GetFormTitle() const
{
    if (QQuickItem* root = rootObject()) {
        const QVariant title = root->property("formTitle");
        if (title.isValid())
            return title.toString();
    }
    return QueryWindowTitle(getModuleInstance());
}

bool BaseQmlForm::CanClose()
{
    return true;
}

bool BaseQmlForm::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == this && (event->type() == QEvent::WindowActivate || event->type() == QEvent::WindowDeactivate))
        emit activeWindowChanged(isActiveWindow());
    return QQuickWidget::eventFilter(watched, event);
}

BaseForm::BaseForm(QWidget* parent)
    : BaseQmlForm(parent)
{
    QQmlContext* context = RootContext();
    context->setContextProperty(QStringLiteral("QmlCursor"), new QmlCursor(this));
    CModule* module = getModuleInstance();
    context->setContextProperty(QStringLiteral("translate"), Model::GetTranslateModel(module).get());
    context->setContextProperty(QStringLiteral("fontModel"), Model::GetFontModel(module).get());
    RegisterQmlTypes();
}

BaseQmlFormDialog::BaseQmlFormDialog(QWidget* parent, BaseQmlForm* form)
    : QDialog(parent, Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint
                          | Qt::CustomizeWindowHint)
{
    m_layout = new QHBoxLayout(this);
    m_layout->setContentsMargins(0, 0, 0, 0);
    SetForm(form);
}

BaseQmlFormDialog::~BaseQmlFormDialog()
{
    delete TakeForm();
}

void BaseQmlFormDialog::SetForm(BaseQmlForm* form)
{
    m_form = form;
    if (!form)
        return;
    form->setParent(this);
    m_layout->addWidget(form);
    connect(form, &BaseQmlForm::Reject, this, &QDialog::reject);
    connect(form, &BaseQmlForm::Accept, this, &QDialog::accept);
    FitToForm();
}

void BaseQmlFormDialog::FitToForm()
{
    if (!m_form)
        return;
    setFixedSize(m_form->GetFormSize());
    const QString title = m_form->GetFormTitle();
    if (!title.isEmpty())
        setWindowTitle(title);
}

BaseQmlForm* BaseQmlFormDialog::TakeForm()
{
    BaseQmlForm* form = m_form;
    if (!form)
        return nullptr;
    m_form = nullptr;
    m_layout->removeWidget(form);
    disconnect(form, nullptr, this, nullptr);
    form->setParent(nullptr);
    return form;
}

void BaseQmlFormDialog::closeEvent(QCloseEvent* event)
{
    if (m_form && m_form->CanClose()) {
        QDialog::closeEvent(event);
        return;
    }
    event->ignore();
}

ResizableQmlFormDialog::ResizableQmlFormDialog(QWidget* parent, BaseQmlForm* form)
    : BaseQmlFormDialog(parent, form)
{
    if (!form)
        return;
    connect(form, &BaseQmlForm::FormWidthChanged, this, &ResizableQmlFormDialog::OnFormWidthChanged);
    connect(form, &BaseQmlForm::FormHeightChanged, this, &ResizableQmlFormDialog::OnFormHeightChanged);
    connect(form, &BaseQmlForm::sceneResized, this, &ResizableQmlFormDialog::OnFormSceneResized);
}

void ResizableQmlFormDialog::OnFormWidthChanged()
{
    if (BaseQmlForm* form = Form())
        setFixedSize(form->GetFormSize());
}

void ResizableQmlFormDialog::OnFormHeightChanged()
{
    OnFormWidthChanged();
}

void ResizableQmlFormDialog::OnFormSceneResized(QSize sceneSize)
{
    setFixedSize(sceneSize);
}

void ResizableQmlFormDialog::OnMoveFormDialog(int diffX, int diffY)
{
    move(pos() + QPoint(diffX, diffY));
}

QmlBaseFormDialog::QmlBaseFormDialog(const QString& title, const QString& message, const QString& acceptLabel,
                                     const QString& rejectLabel)
    : BaseForm(nullptr)
{
    QQmlContext* context = RootContext();
    context->setContextProperty(QStringLiteral("messageTitle"), title);
    context->setContextProperty(QStringLiteral("message"), message);
    context->setContextProperty(QStringLiteral("labelButtonAccept"), acceptLabel);
    context->setContextProperty(QStringLiteral("labelButtonReject"), rejectLabel);
    RegisterQmlTypes();
    SetSource(QString::fromLatin1(SOURCE), QStringLiteral("formDialogModel"));
}

void QmlBaseFormDialog::CloseForm()
{
    emit Reject();
}

void QmlBaseFormDialog::Apply()
{
    emit Accept();
}

} // namespace Gui
