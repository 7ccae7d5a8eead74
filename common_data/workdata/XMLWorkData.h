// A module's handle on one element of an XML document that the core keeps. The element's
// attributes and child values are loaded into memory (3170, 3169, 3167), read and changed through
// typed accessors, and written back with Save (3168); nothing reaches the document before Save.
// Save only sets or adds values; to drop entries call Clear first and set the remaining values.
#pragma once

#include "common_data/CoreDataMessages.h"
#include "common_data/ModuleInterface.h"

#include <QColor>
#include <QFont>
#include <QString>

#include <map>
#include <memory>
#include <utility>
#include <vector>

struct OwnerInputEntry;
struct CreateItemRecord;

// A font with a point size of its own (the font's own point size may be -1 when a pixel size is
// set), as read and written by CXMLWorkData::ReadFont and CXMLWorkData::WriteFont.
class CFontHolder {
public:
    CFontHolder() = default;
    explicit CFontHolder(const QFont& font) : m_font(font), m_pointSize(font.pointSize()) {}

    const QFont& Font() const { return m_font; }
    QString family() const { return m_font.family(); }
    int pointSize() const { return m_pointSize; }
    int pixelSize() const { return m_font.pixelSize(); }
    bool bold() const { return m_font.bold(); }
    bool italic() const { return m_font.italic(); }
    bool strikeOut() const { return m_font.strikeOut(); }
    bool underline() const { return m_font.underline(); }

    void setFamily(const QString& family) { m_font.setFamily(family); }
    void setPointSize(int size)
    {
        m_pointSize = size;
        if (size > 0)
            m_font.setPointSize(size);
    }
    void setPixelSize(int size)
    {
        if (size > 0)
            m_font.setPixelSize(size);
    }
    void setBold(bool on) { m_font.setBold(on); }
    void setItalic(bool on) { m_font.setItalic(on); }
    void setStrikeOut(bool on) { m_font.setStrikeOut(on); }
    void setUnderline(bool on) { m_font.setUnderline(on); }

private:
    QFont m_font;
    int m_pointSize = -1;
};

class CXMLWorkData {
public:
    // An attribute or a child element: its name, its value (the child's text) and its node.
    struct Entry {
        QString name;
        QString value;
        intptr_t node = 0;
    };
    using Children = std::vector<Entry>;

    // Not bound to anything: every call to the core gives -1 until Attach.
    CXMLWorkData();
    CXMLWorkData(intptr_t busHandle, intptr_t document, intptr_t node, ModuleCallback callback);
    // Binds to the root of that name (created when the document has another or none).
    CXMLWorkData(intptr_t busHandle, intptr_t document, const char* elementName, ModuleCallback callback);

    void Attach(intptr_t busHandle, intptr_t document, intptr_t node, ModuleCallback callback);
    void Attach(intptr_t busHandle, intptr_t document, const char* elementName, ModuleCallback callback);

    int CallCore(intptr_t handle, int id, intptr_t first, intptr_t second) const;

    intptr_t Document() const { return m_document; }
    intptr_t Node() const { return m_node; }
    intptr_t BusHandle() const { return m_busHandle; }
    ModuleCallback Callback() const { return m_callback; }

    // Loading and saving.
    int Load();
    int Save();
    // Empties the element in memory and in the document.
    void Clear();
    // Attributes and child elements of the element in the document (3170); 0 without a callback.
    int GetEntryCount() const;

    // Attributes -------------------------------------------------------------------------------
    Entry* FindAttribute(const char* name);
    const Entry* FindAttribute(const char* name) const;
    const std::map<QString, Entry>& Attributes() const { return m_attributes; }

    int GetIntAttribute(const char* name, int defaultValue) const;
    bool GetBoolAttribute(const char* name, bool defaultValue) const;
    // The value in the local 8-bit encoding, cut to size - 1 bytes and terminated.
    void GetAttributeChars(const char* name, const char* defaultValue, char* buffer, int size) const;
    QString GetAttribute(const char* name, const QString& defaultValue = QString()) const;
    void GetAttribute(const char* name, QString& out, const QString& defaultValue = QString()) const;
    int SetIntAttribute(const char* name, int value);
    int SetBoolAttribute(const char* name, bool value);
    int SetAttribute(const char* name, const char* local8BitValue);
    int SetAttribute(const char* name, const QString& value);

    // "FInterface", "FProvider", "FName" from the component's identifier (3012).
    void SetModuleIdentity(intptr_t component);
    void GetModuleIdentity(char* interfaceName, char* provider, char* name) const;

    // Typed values (core build) -----------------------------------------------------------------
    int64_t GetInt64Attribute(const char* name, int64_t defaultValue) const;
    float GetFloatAttribute(const char* name, float defaultValue) const;
    double GetDoubleAttribute(const char* name, double defaultValue) const;
    // The value (or the default) in the buffer: at most n - 1 units and a terminator.
    char16_t* GetWideAttribute(const char* name, const char16_t* defaultValue, char16_t* buffer, int n) const;
    QColor GetColorAttribute(const char* name, const QColor& defaultValue) const;
    // "r,g,b" with alpha 255; the default for an absent or empty text.
    QColor GetRgbColorAttribute(const char* name, const QColor& defaultValue) const;
    QFont GetFontAttribute(const char* childName, const QFont& defaultValue);
    void ReadFont(const char* childName, CFontHolder& target, const CFontHolder& defaultValue);

    int SetInt64Attribute(const char* name, int64_t value);
    int SetFloatAttribute(const char* name, float value, int precision);
    int SetDoubleAttribute(const char* name, double value, int precision);
    int SetWideAttribute(const char* name, const char16_t* value);
    int SetColorAttribute(const char* name, const QColor& value);
    int SetFontAttribute(const char* childName, const QFont& font);
    int WriteFont(const char* childName, const CFontHolder& font);

    // Data-item reference ("FDPA" attributes, core build) ------------------------------------------
    // The reference of the data item an owner input entry belongs to: its owner component, name,
    // type, period, number and the entry's position among the item's inputs; 0.
    int WriteDataProvider(const OwnerInputEntry* entry);
    // Fills a creation record (the owner found by its component identifier, the descriptor and the
    // saved number) and the entry position; 0 when complete, 1 otherwise.
    int ReadDataProvider(CreateItemRecord* record, int32_t* numberLine);

    // Children ---------------------------------------------------------------------------------
    // A new, loaded handle on the child (owned by the caller); null when the core gives none.
    CXMLWorkData* GetChild(const char* name, int addNew);
    CXMLWorkData* FindFirstChild(const char* name);
    CXMLWorkData* FindNextChild();
    Children::const_iterator ChildrenBegin() const { return m_children.begin(); }
    Children::const_iterator ChildrenEnd() const { return m_children.end(); }
    const Children& ChildEntries() const { return m_children; }
    // A new handle on that child's node together with its element name.
    std::pair<std::shared_ptr<CXMLWorkData>, QString> ChildAt(Children::const_iterator position) const;

private:
    void SetValue(const char* name, const QString& value);
    CXMLWorkData* NextMatch();
    intptr_t FindRoot(const char* elementName);
    int WriteFontValues(const char* childName, const QString& family, int pointSize, int pixelSize, bool bold,
                        bool italic, bool strikeOut, bool underline);
    struct FontValues {
        QString family;
        int size;
        int pixel;
        bool bold, italic, strikeOut, underline;
    };
    FontValues ReadFontValues(const char* childName, const FontValues& defaults);

    intptr_t m_document = 0;
    intptr_t m_node = 0;
    intptr_t m_busHandle = 0;
    ModuleCallback m_callback = nullptr;
    Children m_children;
    std::map<QString, Entry> m_attributes;
    size_t m_cursor = 0;
    QString m_searchName;
};
