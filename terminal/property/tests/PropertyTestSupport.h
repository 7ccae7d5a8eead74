// Shared pieces of the property editor tests: the application object, a stand-in owner that
// records what its callback hears, and data point array records with known bytes.
#pragma once

#include "terminal/property/PropertyRows.h"
#include "terminal/property/propFxLine.h"

#include <gtest/gtest.h>

#include <QApplication>

#include <cstring>
#include <vector>

inline QApplication& propertyApplication()
{
    static int argc = 1;
    static char name[] = "property_test";
    static char* argv[] = {name, nullptr};
    static QApplication* app = new QApplication(argc, argv);
    return *app;
}

// The owner's side of a sheet: every callback call, with the parameter record's type and the
// head's serial number read during the call (the records are valid only then).
struct StandInOwner {
    struct Call {
        intptr_t userData;
        int id;
        int32_t serial;
        intptr_t param;
        int32_t paramType;
        int32_t paramGroup;
        int32_t paramIndex;
        QVariant value; // the parameter's value as the sheet holds it during the call
    };
    static std::vector<Call>& calls()
    {
        static std::vector<Call> list;
        return list;
    }
    static int callback(intptr_t userData, int id, intptr_t first, intptr_t second)
    {
        Call call {userData, id, -1, second, -1, -1, -1, QVariant()};
        if (first)
            call.serial = reinterpret_cast<const PropertyHeadRecord*>(first)->serial;
        if (second) {
            auto* record = reinterpret_cast<PropertyParamRecord*>(second);
            call.paramType = record->type;
            call.paramGroup = record->group;
            call.paramIndex = record->index;
            std::unique_ptr<CPropertyParamItem> item(CPropertyHead::CreateParamItem(record, false));
            if (item)
                call.value = item->GetPropertyItem();
        }
        calls().push_back(call);
        return 0;
    }
    static int count(int id)
    {
        int n = 0;
        for (const Call& c : calls())
            n += c.id == id ? 1 : 0;
        return n;
    }
};

// A data point array record: every byte set to a pattern, a name, and the three line fields.
inline void makeArray(fxDataPointArray& record, const char16_t* name, uint32_t color, int type, int width, uint8_t fill)
{
    std::memset(&record, fill, sizeof record);
    std::memset(record.descriptor.name, 0, sizeof record.descriptor.name);
    std::memcpy(record.descriptor.name, name, std::char_traits<char16_t>::length(name) * 2);
    auto* block = reinterpret_cast<unsigned char*>(&record) + 1292; // the line block, by its offset
    const int32_t fields[3] = {int32_t(color), type, width};
    std::memcpy(block + 4, &fields[0], 4);
    std::memcpy(block + 12, &fields[1], 4);
    std::memcpy(block + 20, &fields[2], 4);
}

inline int32_t lineField(const fxDataPointArray& record, int offsetInBlock)
{
    int32_t value;
    std::memcpy(&value, reinterpret_cast<const unsigned char*>(&record) + 1292 + offsetInBlock, 4);
    return value;
}
