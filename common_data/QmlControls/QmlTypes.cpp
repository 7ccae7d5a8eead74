#include "common_data/QmlControls/QmlTypes.h"

#include "common_data/GuiControls/IntValidator.h"
#include "common_data/QmlControls/QtComponents/RangeModel.h"
#include "common_data/QmlControls/QtComponents/WheelArea.h"
#include "common_data/QmlControls/QtStyleItem/QStyleItem.h"
#include "common_data/fonts/FontModel.h"

namespace Gui {

void RegisterQmlTypes()
{
    Model::FontModel::RegisterQmlType();
    Validator::Int::RegisterQmlType();
    QStyleItem::RegisterQmlType();
    QRangeModel::RegisterQmlType();
    QWheelArea::RegisterQmlType();
}

} // namespace Gui
