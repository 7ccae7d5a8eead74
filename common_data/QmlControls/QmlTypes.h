// Registration of the QML types of the GUI library, done before any form loads its QML.
//
//   "FxComponent" 1.0: FontModel (uncreatable; names the element codes), QmlIntValidator,
//                      QmlComboBox, QmlIconComboBox, CheckIconTextComboBoxMenu, QmlTextEdit,
//                      ComboBoxModelItem
//   "MenuBase", "MenuBarBase", "MenuItemBase", "ComboBoxMenuBase" 1.0: the older menu objects
//   "QStyleItem" 1.0: QStyleItem; "RangeModel" 1.0: RangeModel; "WheelArea" 1.0: WheelArea
//
// The library is compiled into every module, so each module carries its own copy of these
// classes. The first copy to register a type keeps it for the whole process (the guard asks
// QtQml, which all modules share); later calls, from any module, register nothing, and that
// module's forms get objects of the registering copy's classes. The registering copy keeps its
// library loaded until the process ends, so those objects and QtQml's tables stay valid however
// the core orders the unloading of modules. Talk to objects that QML created through properties
// and invokable methods: a qobject_cast to this copy's class fails for another copy's objects
// (common_data/GuiControls/QmlRegistration.h).
//
// The shared QML components live under "qrc:/FxCommon" (import "qrc:/FxCommon"), so a module's
// own file of the same name never shadows them.
#pragma once

namespace Gui {

void RegisterQmlTypes();

inline constexpr const char* COMMON_QML_PREFIX = "qrc:/FxCommon";

} // namespace Gui
