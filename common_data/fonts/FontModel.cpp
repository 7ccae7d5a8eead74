/*
 * Gives widgets and QML the font of each element code through static queries, with no state of
 * their own. Each of GetFamily, GetSize and IsBold looks up the module's font manager again on
 * every call through CurrentManager. GetFont builds a QFont from those three answers. The
 * FontModel object itself only carries the QML type registration. GetFontModel finds it among the
 * module's services, and both fontForId and CModule::GetFontModel go through that lookup.
 */
#include "common_data/fonts/FontModel.h"

#include "common_data/GuiControls/QmlRegistration.h"
#include "common_data/fonts/FontManager.h"

#include <QtQml/qqml.h>

namespace Model {

namespace {

// Without a font manager in service 5 the table of the default manager answers, so that a
// form created too early still gets the terminal's fonts.
const font::Manager& CurrentManager(std::shared_ptr<font::Manager>& holder)
{
    // The caller's holder keeps the shared manager alive while the returned reference is in use,
    // which is why each query declares its own holder and calls the manager in the same
    // expression.
    holder = font::GetFontManager(getModuleInstance());
    if (holder)
        return *holder;
    // A function-local static is built on the first fallback only and then shared by every later
    // call.
    static const font::Private::Windows::DefaultManager fallback;
    return fallback;
}

} // namespace

FontModel::FontModel(QObject* parent)
    : QObject(parent)
{
    // Registration runs from the constructor, and RegisterQmlType's own check makes a second
    // model, or a second call, return early.
    RegisterQmlType();
}

void FontModel::RegisterQmlType()
{
    if (Gui::IsQmlTypeRegistered("FxComponent", "FontModel", FontModel::staticMetaObject))
        return;
    qmlRegisterUncreatableType<FontModel>("FxComponent", 1, 0, "FontModel",
                                          QStringLiteral("Object of class 'FontModel' can not be created."));
}

QString FontModel::GetFamily(ElementCode code)
{
    std::shared_ptr<font::Manager> holder;
    return CurrentManager(holder).GetFamily(code);
}

int FontModel::GetSize(ElementCode code)
{
    std::shared_ptr<font::Manager> holder;
    return CurrentManager(holder).GetSize(code);
}

bool FontModel::IsBold(ElementCode code)
{
    std::shared_ptr<font::Manager> holder;
    return CurrentManager(holder).IsBold(code);
}

QFont FontModel::GetFont(ElementCode code, bool setBoldFromModel)
{
    QFont font(GetFamily(code), -1, QFont::Normal, false);
    if (setBoldFromModel)
        font.setBold(IsBold(code));
    font.setItalic(false);
    font.setUnderline(false);
    font.setPixelSize(GetSize(code));
    return font;
}

QFont FontModel::GetFont(ElementCode code)
{
    return GetFont(code, true);
}

std::shared_ptr<FontModel> GetFontModel(const CModule* module)
{
    if (!module)
        return nullptr;
    // dynamic_pointer_cast yields an empty pointer when the service exists but is of another
    // class.
    return std::dynamic_pointer_cast<FontModel>(module->FindService(SERVICE_FONT_MODEL));
}

} // namespace Model

QFont fontForId(int code)
{
    // GetFont is static and needs no instance, so this check only ties the answer to the module
    // having a font model service.
    if (!Model::GetFontModel(getModuleInstance()))
        return QFont();
    return Model::FontModel::GetFont(static_cast<Model::FontModel::ElementCode>(code), false);
}

std::shared_ptr<Model::FontModel> CModule::GetFontModel() const
{
    return Model::GetFontModel(this);
}
