/*
 * Builds the About form's data: the constructor asks the host once for texts, the contact block
 * and the module information blocks, and publishes them as QML context properties before the QML
 * loads. Each module becomes an ItemModuleInformation row owned by the form, which deletes the
 * rows only after unloading the QML. QmlAboutPlatform shows the contact text, keeping runs of
 * blanks and opening a pressed link.
 */
#include "brisolt/forms/FormAboutPlatform.h"

#include "brisolt/BrisoltMessages.h"
#include "brisolt/forms/AboutFormHost.h"
#include "common_data/CoreDataMessages.h"
#include "common_data/CoreMessages.h"
#include "common_data/CountedFill.h"
#include "common_data/GuiControls/QmlRegistration.h"
#include "common_data/platform/Links.h"
#include "common_data/SharedHelpers.h"
#include "common_data/fonts/FontModel.h"

#include <QMouseEvent>
#include <QQmlContext>
#include <QTextEdit>
#include <QVariant>
#include <QtQml/qqml.h>

#include <memory>
#include <new>
#include <vector>

namespace Gui {

namespace {

constexpr int kVersionMajor = 2;
constexpr int kVersionMinor = 5;
constexpr int kVersionRevision = 5;

// The three constants give the shown version, "2.5.5".
QString productVersion()
{
    return QStringLiteral("%1.%2.%3").arg(kVersionMajor).arg(kVersionMinor).arg(kVersionRevision);
}

// A text field of a module information block, cut at its first zero byte.
QString localText(const char* field, size_t size)
{
    // qstrnlen stops at size, so a field filled to its end without a zero byte is read whole and
    // never past its bound.
    return QString::fromLocal8Bit(field, int(qstrnlen(field, size)));
}

// The descriptions of the core and of this system's modules, which the form shows in the
// interface language; any other module (and one of these with another description) shows its
// own description.
struct KnownDescription {
    const char* code;
    const char* description;
    const char* textId;
};
constexpr KnownDescription kKnownDescriptions[] = {
    {"DiZo.Core", "Core", "ma0653"},
    {"DiZo.Main GUI module", "Main window module", "ma0654"},
    {"DiZo.GameDealing module", "Imitation Dealing", "ma0655"},
    {"DiZo.Message storage module", "Message storage module (modern)", "ma0656"},
    {"DiZo.Lindbrae module", "Lindbrae module", "ma0657"},
};

QString shownDescription(brisolt::AboutFormHost& host, const QString& code, const QString& description)
{
    // Both the code and the description must match an entry; an unknown code, or a known code
    // reporting another description, keeps the text the module sent.
    for (const KnownDescription& known : kKnownDescriptions)
        if (code == QLatin1String(known.code) && description == QLatin1String(known.description))
            return host.Text(known.textId);
    return description;
}

} // namespace

ItemModuleInformation::ItemModuleInformation(const QString& name, const QString& version, const QString& build,
                                             const QString& coreVersion, const QString& description)
    : m_name(name), m_version(version), m_build(build), m_coreVersion(coreVersion), m_description(description)
{
}

QmlAboutPlatform::QmlAboutPlatform(QQuickItem* parent) : Common::QmlTextEdit(parent)
{
    setTextFormat(RichText);
    setIsSelectionEnabled(false);
    QFont font;
    font.setFamily(Model::FontModel::GetFont(Model::FontModel::FontMainAboutPlatformWidgetLabel).family());
    font.setPixelSize(Model::FontModel::GetFont(Model::FontModel::FontMainAboutPlatformWidgetLabel).pixelSize());
    setFont(font);
    Edit()->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
}

QString QmlAboutPlatform::KeepBlanks(const QString& text)
{
    QString result = text;
    // Existing &nbsp; first become plain spaces so they join the blanks around them; pairs then
    // become two &nbsp;, and the third step catches an odd blank left after a pair: "a   b" goes
    // to "a&nbsp;&nbsp; b" and then "a&nbsp;&nbsp;&nbsp;b", while a lone space stays a normal
    // space.
    result.replace(QStringLiteral("&nbsp;"), QStringLiteral(" "));
    result.replace(QStringLiteral("  "), QStringLiteral("&nbsp;&nbsp;"));
    result.replace(QStringLiteral("&nbsp; "), QStringLiteral("&nbsp;&nbsp;"));
    return result;
}

void QmlAboutPlatform::setText(const QString& text)
{
    Common::QmlTextEdit::setText(KeepBlanks(text));
}

void QmlAboutPlatform::InfoLinkClicked(const QUrl& url)
{
    Common::openLink(url.toString(QUrl::FullyEncoded));
}

void QmlAboutPlatform::mousePressEvent(QMouseEvent* event)
{
    const QString anchor = AnchorAt(event->position());
    // With no link under the press the event is ignored and left to other items; a press on a link
    // is accepted and opens it.
    if (anchor.isEmpty()) {
        event->ignore();
        return;
    }
    event->accept();
    InfoLinkClicked(QUrl(anchor));
}

void QmlAboutPlatform::RegisterQmlType()
{
    if (!IsQmlTypeRegistered("FxComponent", "QmlAboutPlatform", staticMetaObject))
        qmlRegisterType<QmlAboutPlatform>("FxComponent", 1, 0, "QmlAboutPlatform");
}

FormAboutPlatform::FormAboutPlatform(brisolt::AboutFormHost& host) : BaseForm(nullptr)
{
    // The type is registered and every context property is set before SetSource, so the QML can
    // create QmlAboutPlatform items and its bindings find each property when it loads.
    QmlAboutPlatform::RegisterQmlType();
    QQmlContext* context = RootContext();
    // The key's text takes the product name followed by productVersion() in its first placeholder.
    context->setContextProperty(QStringLiteral("titleAdoutPlatform"),
                                host.Text("ma0171").arg(QStringLiteral("Velmora ") + productVersion()));
    FillProductInformation(host);
    FillListInformation(host);
    SetSource(QString::fromLatin1(SOURCE), QStringLiteral("formAboutPlatformModel"));
}

FormAboutPlatform::~FormAboutPlatform()
{
    // The QML goes first: its delegates read the rows.
    setSource(QUrl());
    // The rows are owned by the form through m_modules; the QML list holds only pointers to them.
    qDeleteAll(m_modules);
}

void FormAboutPlatform::CloseForm()
{
    emit Reject();
}

void FormAboutPlatform::FillProductInformation(brisolt::AboutFormHost& host)
{
    auto contacts = std::make_unique<CustomizationContacts>();
    // The block is zeroed before the call so fields the core leaves unwritten read as empty.
    std::memset(contacts.get(), 0, sizeof(CustomizationContacts));
    const bool answered = host.ReadCustomizationContacts(*contacts);
    // A refused block leaves the texts empty, whatever the core may have written.
    QString productLine, title, contactText;
    if (answered) {
        productLine = boundedUtf16(contacts->legalLine, int(std::size(contacts->legalLine)));
        title = boundedUtf16(contacts->productTitle, int(std::size(contacts->productTitle)));
        contactText = boundedUtf16(contacts->contacts, int(std::size(contacts->contacts)));
    }
    QQmlContext* context = RootContext();
    // The properties are set even when the block was refused, so the QML always finds them, then
    // with empty texts.
    context->setContextProperty(QStringLiteral("productNameInformation"), productLine);
    context->setContextProperty(QStringLiteral("productVersionInformation"), productVersion());
    context->setContextProperty(QStringLiteral("productName"), title);
    context->setContextProperty(QStringLiteral("productContactInformation"), contactText);
    context->setContextProperty(QStringLiteral("noWarrantyInformation"), host.Text("ma0172"));
}

void FormAboutPlatform::FillListInformation(brisolt::AboutFormHost& host)
{
    // The core counts itself and every loaded module; anything far beyond that is not a count.
    int32_t asked = 0;
    // The first callback reports the count and keeps it in asked for the log check below; the
    // second hands the records and their number to the host to fill.
    const auto blocks = countedFill<ModuleInfo>(
        [&](int32_t& count) {
            host.CountLoadedModules(count);
            asked = count;
            return true;
        },
        [&](ModuleInfo* records, int32_t& filled) {
            ModuleInfoBuffer request {records, filled};
            host.ReadModuleInfos(request);
            return true;
        });
    if (!blocks || blocks->empty()) {
        // Within the bound, no list means the records could not be allocated.
        if (!blocks && asked > 0 && asked <= MAX_FILL_COUNT)
            host.WriteLog(5, QStringLiteral("|FormAboutPlatform/FormAboutPlatform.cpp|FillListInformation"),
                          QStringLiteral("Bad allocation in FormAboutPlatform::FillListInformation()"));
        return;
    }
    QList<QObject*> rows;
    for (const ModuleInfo& block : *blocks) {
        // The code is read once and used both as the row's name and to look up a translated
        // description.
        const QString code = localText(block.m_code, sizeof(block.m_code));
        auto* item = new ItemModuleInformation(
            code, QStringLiteral("%1.%2.%3").arg(block.m_versionMajor).arg(block.m_versionMinor).arg(block.m_versionRevision),
            QString::number(block.m_build), QString::number(block.m_interfaceVersion),
            shownDescription(host, code, localText(block.m_description, sizeof(block.m_description))));
        m_modules.append(item);
        rows.append(item);
    }
    RootContext()->setContextProperty(QStringLiteral("listModelInformation"), QVariant::fromValue(rows));
}

} // namespace Gui
