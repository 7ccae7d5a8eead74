// A module property: (group, id) and a value of one of the property types (int, double, bool,
// QString, std::string), empty when never set. Properties cross the bus by pointer (3210, 3221);
// every deliverable builds them from this one definition.
#pragma once

#include <QString>

#include <any>
#include <map>
#include <string>
#include <utility>

namespace levels {

class Property {
public:
    Property() = default;
    Property(int group, int id) : m_group(group), m_id(id) {}
    Property(int group, int id, std::any value) : m_group(group), m_id(id), m_value(std::move(value)) {}

    // The property a failed lookup returns: (-1, -1) with the int -1.
    static Property Invalid() { return Property(-1, -1, std::any(-1)); }
    bool IsValid() const { return !(m_group == -1 && m_id == -1); }

    int GetGroup() const { return m_group; }
    int GetId() const { return m_id; }
    const std::any& Value() const { return m_value; }
    void SetValue(std::any value) { m_value = std::move(value); }

    bool operator<(const Property& other) const
    {
        return m_group != other.m_group ? m_group < other.m_group : m_id < other.m_id;
    }

private:
    int m_group = -1;
    int m_id = -1;
    std::any m_value;
};

// A set of properties, one per (group, id), ordered by (group, id).
class PropertyContainer {
public:
    using Key = std::pair<int, int>;
    using Map = std::map<Key, Property>;

    PropertyContainer() = default;
    PropertyContainer(const PropertyContainer&) = default;
    PropertyContainer& operator=(const PropertyContainer&) = default;
    virtual ~PropertyContainer() = default;

    virtual bool GetBool(int group, int id, bool defaultValue) const { return GetValue<bool>(group, id, defaultValue); }
    virtual void SetBool(int group, int id, bool value) { SetValue<bool>(group, id, value); }

    void SetProperty(const Property& property) { m_properties[{property.GetGroup(), property.GetId()}] = property; }
    bool HasProperty(int group, int id) const { return m_properties.count({group, id}) != 0; }
    Property GetProperty(int group, int id) const
    {
        auto it = m_properties.find({group, id});
        return it == m_properties.end() ? Property::Invalid() : it->second;
    }

    // The typed value; the default when the pair is absent or holds another type.
    template <class T>
    T GetValue(int group, int id, const T& defaultValue) const
    {
        auto it = m_properties.find({group, id});
        if (it == m_properties.end())
            return defaultValue;
        const T* value = std::any_cast<T>(&it->second.Value());
        return value ? *value : defaultValue;
    }
    template <class T>
    void SetValue(int group, int id, const T& value)
    {
        auto it = m_properties.find({group, id});
        if (it == m_properties.end())
            AddValue<T>(group, id, value);
        else
            it->second.SetValue(value);
    }
    template <class T>
    void AddValue(int group, int id, const T& value)
    {
        m_properties[{group, id}] = Property(group, id, std::any(value));
    }

    const Map& Properties() const { return m_properties; }
    bool IsEmpty() const { return m_properties.empty(); }

private:
    Map m_properties;
};

} // namespace levels
