/*
 * Implements the QML form widget and the dialogs that host it. Each BaseQmlForm runs on the
 * process's shared engine inside a context of its own. SetSource publishes the form and loads the
 * file; when the view reports Ready, WatchRootSize ties the root object's accessibleDescription,
 * formTitle, width and height to the form's signals and accessible name. resizeEvent and
 * paintEvent together hold back software-rendered resizes until the first paint. BaseQmlFormDialog
 * places one form in a margin-less layout, owns it, mirrors its accessible description and closes
 * only when the form's CanClose allows it. ResizableQmlFormDialog also follows the form's size
 * signals.
 */
#include "common_data/QmlControls/BaseQmlForm/BaseQmlForm.h"

#include "common_data/GuiControls/CoreQueries.h"
#include "common_data/QmlControls/ContextObjects.h"
#include "common_data/QmlControls/QmlTypes.h"
#include "common_data/QmlControls/ScreenPlace.h"
#include "common_data/QmlControls/SharedQmlEngine.h"
#include "common_data/fonts/FontModel.h"

#include <QCloseEvent>
#include <QJSValue>
#include <QMetaProperty>
#include <QTextDocument>
#include <QTextDocumentFragment>
#include <QEvent>
#include <QHBoxLayout>
#include <QQmlContext>
#include <QMoveEvent>
#include <QPaintEvent>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSGRendererInterface>
#include <QResizeEvent>
#include <QWindow>
#include <QUrl>

namespace Gui {

BaseQmlForm::BaseQmlForm(QWidget* parent)
    : QQuickWidget(SharedQmlEngine(), parent)
    , m_rootContext(CreateViewContext(*this))
{
    // The view fills its whole rectangle, so Qt neither clears nor paints a background beneath it.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_NoSystemBackground);
    // The widget filters its own events so that activation changes reach eventFilter.
    installEventFilter(this);
    Gui::FollowScreenPlace(*this);
    // Ready is reached after each successful load, and each load brings a new root object to wire
    // up.
    connect(this, &QQuickWidget::statusChanged, this, [this](QQuickWidget::Status status) {
        if (status == QQuickWidget::Ready)
            WatchRootSize();
    });
}

void BaseQmlForm::resizeEvent(QResizeEvent* event)
{
    // Only the software scene graph draws in paintEvent: with a graphics API the view's texture is
    // composed without one, and its scene keeps the sizes it is given.
    const QWindow* handle = window()->windowHandle();
    // All five conditions must hold: not yet painted, software backend, a native window, not
    // exposed, non-empty size. For example, if layouts pass 200×100 and then 400×300 before the
    // window shows, the root item takes each size, but the view resizes its scene only once, at
    // the first paint.
    if (!m_painted && quickWindow()->rendererInterface()->graphicsApi() == QSGRendererInterface::Software && handle
        && !handle->isExposed() && !event->size().isEmpty()) {
        m_sceneSizePending = true;
        if (QQuickItem* root = rootObject(); root && resizeMode() == SizeRootObjectToView)
            root->setSize(QSizeF(event->size()));
        return;
    }
    // Any other resize goes straight to QQuickWidget and drops a held one.
    m_sceneSizePending = false;
    QQuickWidget::resizeEvent(event);
}

void BaseQmlForm::paintEvent(QPaintEvent* event)
{
    m_painted = true;
    if (m_sceneSizePending) {
        m_sceneSizePending = false;
        // The held resize is replayed with the current size as both old and new size.
        QResizeEvent settled(size(), size());
        QQuickWidget::resizeEvent(&settled);
        // The view's scene window takes the size at the origin; the place on screen it had from
        // the moves since (what input and accessibility map through) is given back.
        PlaceSceneWindow();
    }
    QQuickWidget::paintEvent(event);
}

// Only a null QString skips publishing. Because the form sits in its own context, other views do
// not see it.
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
    const int index = root->metaObject()->indexOfProperty("accessibleDescription");
    if (index >= 0) {
        const QMetaProperty property = root->metaObject()->property(index);
        if (property.hasNotifySignal()) {
            // The root's notify signal is connected straight to this form's own signal; when that
            // signal is not found the index is -1.
            const int slot = metaObject()->indexOfSignal("accessibleDescriptionChanged()");
            connect(root, property.notifySignal(), this, metaObject()->method(slot));
        }
    }
    // Emitted even when the root has no such property, so a hosting dialog re-reads the
    // description after every load.
    emit accessibleDescriptionChanged();
    const int titleIndex = root->metaObject()->indexOfProperty("formTitle");
    if (titleIndex >= 0) {
        const QMetaProperty title = root->metaObject()->property(titleIndex);
        if (title.hasNotifySignal()) {
            const int slot = staticMetaObject.indexOfMethod("NameAfterTitle()");
            connect(root, title.notifySignal(), this, staticMetaObject.method(slot));
        }
    }
    // Applies the current title once; later title changes arrive through the connection above.
    NameAfterTitle();
    auto report = [this]() {
        if (QQuickItem* item = rootObject())
            emit sceneResized(QSize(static_cast<int>(item->width()), static_cast<int>(item->height())));
    };
    connect(root, &QQuickItem::widthChanged, this, report);
    connect(root, &QQuickItem::heightChanged, this, report);
}

void BaseQmlForm::NameAfterTitle()
{
    // A name set by the maker wins. If the view took "Settings" from the title, a new title
    // "Options" replaces it because the name still equals m_titleName; a name of "Login" set by
    // the maker is left as it is.
    if (!accessibleName().isEmpty() && accessibleName() != m_titleName)
        return;
    QQuickItem* root = rootObject();
    const QVariant title = root ? root->property("formTitle") : QVariant();
    // A root without formTitle clears the name to empty.
    m_titleName = title.isValid() ? title.toString() : QString();
    setAccessibleName(m_titleName);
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

QString BaseQmlForm::GetAccessibleDescription() const
{
    QQuickItem* root = rootObject();
    if (!root)
        return {};
    QVariant value = root->property("accessibleDescription");
    // A QML array arrives wrapped in a QJSValue; converting it lets a JS array be treated as a
    // QVariantList.
    if (value.canConvert<QJSValue>())
        value = value.value<QJSValue>().toVariant();
    // A single text becomes a one-part list. ["<b>Saved</b>", "", " Done "] gives "Saved\nDone".
    const QVariantList parts = value.typeId() == QMetaType::QVariantList ? value.toList() : QVariantList {value};
    QStringList lines;
    for (const QVariant& part : parts) {
        const QString text = part.toString();
        const QString plain = Qt::mightBeRichText(text) ? QTextDocumentFragment::fromHtml(text).toPlainText() : text;
        if (!plain.trimmed().isEmpty())
            lines << plain.trimmed();
    }
    return lines.join(QLatin1Char('\n'));
}

bool BaseQmlForm::CanClose()
{
    // By default a hosting dialog may always close; subclasses override this to veto.
    return true;
}

bool BaseQmlForm::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == this && (event->type() == QEvent::WindowActivate || event->type() == QEvent::WindowDeactivate))
        emit activeWindowChanged(isActiveWindow());
    return QQuickWidget::eventFilter(watched, event);
}

void BaseQmlForm::PlaceSceneWindow()
{
    // A move event whose old and new position are the same is handed straight to
    // QQuickWidget::event, whose move handling places the scene window.
    QMoveEvent placed(pos(), pos());
    QQuickWidget::event(&placed);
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
    // A null form is accepted and leaves the dialog empty.
    SetForm(form);
}

BaseQmlFormDialog::~BaseQmlFormDialog()
{
    // The form is unparented and disconnected before it is deleted; deleting null is harmless.
    delete TakeForm();
}

void BaseQmlFormDialog::SetForm(BaseQmlForm* form)
{
    m_form = form;
    if (!form)
        return;
    // Reparenting makes the dialog the form's Qt owner, so it is destroyed along with the dialog
    // unless it is taken back first.
    form->setParent(this);
    m_layout->addWidget(form);
    connect(form, &BaseQmlForm::Reject, this, &QDialog::reject);
    connect(form, &BaseQmlForm::Accept, this, &QDialog::accept);
    connect(form, &BaseQmlForm::accessibleDescriptionChanged, this, &BaseQmlFormDialog::UpdateAccessibleDescription);
    FitToForm();
    UpdateAccessibleDescription();
}

void BaseQmlFormDialog::UpdateAccessibleDescription()
{
    if (m_form)
        setAccessibleDescription(m_form->GetAccessibleDescription());
}

void BaseQmlFormDialog::showEvent(QShowEvent* event)
{
    // Texts a form fills in as it completes are there by now.
    UpdateAccessibleDescription();
    QDialog::showEvent(event);
}

void BaseQmlFormDialog::FitToForm()
{
    if (!m_form)
        return;
    // A fixed size also keeps the user from resizing the dialog.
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
    // This removes every connection from the form to this dialog, including those a
    // ResizableQmlFormDialog added.
    disconnect(form, nullptr, this, nullptr);
    form->setParent(nullptr);
    return form;
}

void BaseQmlFormDialog::closeEvent(QCloseEvent* event)
{
    // Without a form, the close is always ignored.
    if (m_form && m_form->CanClose()) {
        QDialog::closeEvent(event);
        return;
    }
    event->ignore();
}

ResizableQmlFormDialog::ResizableQmlFormDialog(QWidget* parent, BaseQmlForm* form)
    : BaseQmlFormDialog(parent, form)
{
    // With a null form no size connections are made, and a later SetForm does not add them.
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
    // Both dimensions are re-read from GetFormSize whichever one changed.
    OnFormWidthChanged();
}

void ResizableQmlFormDialog::OnFormSceneResized(QSize sceneSize)
{
    // Takes the root item's own size, not GetFormSize.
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
    // The form is published as "formDialogModel", so its QML reaches CloseForm and Apply through
    // that name.
    SetSource(QString::fromLatin1(SOURCE), QStringLiteral("formDialogModel"));
}

void QmlBaseFormDialog::CloseForm()
{
    // A hosting BaseQmlFormDialog maps Reject and Accept to its own reject and accept.
    emit Reject();
}

void QmlBaseFormDialog::Apply()
{
    emit Accept();
}

} // namespace Gui
