// Registration of the QML types of the GUI library, done before any form loads its QML.
//
//   "FxComponent" 1.0: FontModel (uncreatable; names the element codes), QmlIntValidator
//   "QStyleItem" 1.0: QStyleItem; "RangeModel" 1.0: RangeModel; "WheelArea" 1.0: WheelArea
//
// The library is compiled into every module, so each module carries its own copy of these
// classes. The first copy to register a type keeps it for the whole process (the guard asks
// QtQml, which all modules share); later calls, from any module, register nothing. The types
// registered by a module stay valid while that module is loaded; modules are unloaded together
// at shutdown, after their forms are gone.
//
// The shared QML components live under "qrc:/FxCommon" (import "qrc:/FxCommon"), so a module's
// own file of the same name never shadows them.
#pragma once

namespace Gui {

void RegisterQmlTypes();

inline constexpr const char* COMMON_QML_PREFIX = "qrc:/FxCommon";

} // namespace Gui
