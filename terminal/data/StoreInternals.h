// What the data store's source files share and nothing outside the store uses: reading and
// writing the fields of a data descriptor without relying on its packed layout, and a snapshot
// of an element list.
#pragma once

#include "common_data/DataStoreMessages.h"
#include "common_data/SharedHelpers.h"
#include "terminal/core/CEList.h"
#include "terminal/util/ValueHelpers.h"

#include <QString>

#include <cstddef>
#include <cstring>
#include <vector>

namespace data_store {

inline DataItemPeriod periodOf(const DataDescriptor& d)
{
    DataItemPeriod p;
    std::memcpy(&p, reinterpret_cast<const char*>(&d) + offsetof(DataDescriptor, period), sizeof p);
    return p;
}

inline void setPeriodOf(DataDescriptor& d, const DataItemPeriod& p)
{
    std::memcpy(reinterpret_cast<char*>(&d) + offsetof(DataDescriptor, period), &p, sizeof p);
}

inline PeriodCode codeOf(const DataItemPeriod& p)
{
    PeriodCode c;
    std::memcpy(static_cast<void*>(&c), &p, sizeof c);
    return c;
}

inline QString nameOf(const DataDescriptor& d)
{
    return boundedUtf16(d.name, 255);
}

inline QString typeOf(const DataDescriptor& d)
{
    return QString::fromLocal8Bit(d.priceType, qsizetype(strnlen(d.priceType, sizeof d.priceType)));
}

template <class T>
std::vector<T*> elementsOf(const CEList& list)
{
    std::vector<T*> out;
    out.reserve(size_t(list.Size()));
    for (CEListNode* node = list.Head(); node; node = node->next)
        out.push_back(static_cast<T*>(node->element));
    return out;
}

} // namespace data_store
