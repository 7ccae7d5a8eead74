/*
 * Registers the library's QML types in one call. The FxComponent controls go through a guarded
 * helper, then the model, older menu, font, validator, style, range and wheel types through their
 * own registration functions.
 */
#include "common_data/QmlControls/QmlTypes.h"

#include "common_data/GuiControls/ComboBox/ComboBoxModels.h"
#include "common_data/GuiControls/IntValidator.h"
#include "common_data/GuiControls/QmlRegistration.h"
#include "common_data/QmlControls/ComboBox/ComboBoxMenu.h"
#include "common_data/QmlControls/ComboBox/QmlComboBox.h"
#include "common_data/QmlControls/OldComboBox/QtMenus.h"
#include "common_data/QmlControls/TextEdit/QmlTextEdit.h"
#include "common_data/QmlControls/QtComponents/RangeModel.h"
#include "common_data/QmlControls/QtComponents/WheelArea.h"
#include "common_data/QmlControls/QtStyleItem/QStyleItem.h"
#include "common_data/fonts/FontModel.h"

#include <QtQml/qqml.h>

namespace Gui {

namespace {

// Registers T in FxComponent 1.0 unless QtQml already has that name, which another module's copy
// of the class may have registered.
template <typename T>
void RegisterFxType(const char* name)
{
    if (!IsQmlTypeRegistered("FxComponent", name, T::staticMetaObject))
        qmlRegisterType<T>("FxComponent", 1, 0, name);
}

} // namespace

void RegisterQmlTypes()
{
    RegisterFxType<QmlComboBox>("QmlComboBox");
    RegisterFxType<QmlIconComboBox>("QmlIconComboBox");
    RegisterFxType<CheckIconTextComboBoxMenu>("CheckIconTextComboBoxMenu");
    RegisterFxType<Common::QmlTextEdit>("QmlTextEdit");
    Model::ComboBoxModel::RegisterQmlType();
    RegisterOldMenuTypes();
    Model::FontModel::RegisterQmlType();
    Validator::Int::RegisterQmlType();
    QStyleItem::RegisterQmlType();
    QRangeModel::RegisterQmlType();
    QWheelArea::RegisterQmlType();
}

} // namespace Gui
