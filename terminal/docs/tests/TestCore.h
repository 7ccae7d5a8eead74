// A core with the document services installed, its folders in a temporary directory, and small
// helpers that speak the document messages at the bus.
#pragma once

#include "common_data/CoreDataMessages.h"
#include "common_data/SharedHelpers.h"
#include "common_data/settings/XercesInit.h"
#include "terminal/core/Core.h"
#include "terminal/docs/CoreServices.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QString>
#include <QTemporaryDir>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

// Test fixture that builds a fresh CCore for each test, with its three start folders all set to
// one QTemporaryDir, and installs the document services on it. The helpers below each send one bus
// message and check its result with EXPECT. A failed send therefore marks the test failed but
// still returns whatever the request struct then holds.
class CoreTest : public ::testing::Test {
public:
    // Declared before tmp, core and services, so C++ member order constructs it before them and
    // destroys it after them.
    Common::XercesInit xerces; // the core reads its settings documents
    void SetUp() override
    {
        // ASSERT returns from SetUp at once if the temporary directory could not be made, before
        // any folder is pointed at an invalid path.
        ASSERT_TRUE(tmp.isValid());
        core = std::make_unique<CCore>();
        // Single-user layout: every folder below the temporary program folder.
        QFile users(tmp.filePath(QStringLiteral("users.cfg")));
        ASSERT_TRUE(users.open(QIODevice::WriteOnly));
        users.write("[USERS]\nMultiUsers = 1\n");
        // Closing flushes the written bytes, so any later reader of users.cfg sees the whole text.
        users.close();
        core->Folders().SetStartFolders(tmp.path(), tmp.path(), tmp.path());
        core->InitFolders();
        // mkpath also succeeds when the folder already exists; the undo tests later check that
        // this folder does not receive the key list.
        ASSERT_TRUE(QDir().mkpath(core->GetFolder(50)));
        // Kept as a shared_ptr owned by the fixture; TearDown drops it before the core it was
        // installed on.
        services = installDocumentServices(*core);
    }

    void TearDown() override
    {
        // Teardown runs in the reverse order of SetUp: services go first, then the core.
        services.reset();
        core.reset();
    }

    // Sends id with the core's handle through coreModuleCallback and returns the raw result; every
    // helper below treats 0 as success.
    int Send(int id, intptr_t first = 0, intptr_t second = 0)
    {
        return coreModuleCallback(core->Handle(), id, first, second);
    }
    // Lets a pointer to a request struct be passed directly. Only its address crosses the bus, so
    // the struct must live until the call returns.
    template <class T>
    int Send(int id, T* first, intptr_t second = 0)
    {
        return Send(id, reinterpret_cast<intptr_t>(first), second);
    }

    QString Path(const QString& name) const { return tmp.filePath(name); }

    intptr_t Open(const QString& path, intptr_t mode = 0)
    {
        // request.document starts at -1, so if the call leaves it untouched the caller gets -1
        // rather than a handle-looking 0.
        XmlOpenRequest request {};
        // The path is copied into the fixed request field with a bound of 255 units.
        copyQStringToUtf16Bounded(request.path, 255, path);
        request.document = -1;
        EXPECT_EQ(Send(MSG_OPEN_XML_DOCUMENT, &request, mode), 0);
        return request.document;
    }

    // addNew is passed through unchanged. The name is copied with the field's own size as the
    // bound, and the child handle is read back from the request.
    intptr_t Child(intptr_t document, intptr_t parent, const char* name, int addNew = 0)
    {
        XmlChildRequest request {};
        request.document = document;
        request.parent = parent;
        request.addNew = addNew;
        copyCString(request.name, sizeof(request.name), name);
        EXPECT_EQ(Send(MSG_XML_FIND_CHILD, &request), 0);
        return request.child;
    }

    // One attribute for Set: the name, its text and a kind code that is copied into the record
    // unchanged.
    struct Value {
        std::string name;
        QString value;
        int kind = 0;
    };

    // 3168 with every value in a separately allocated buffer, as the client does.
    void Set(intptr_t document, intptr_t node, const std::vector<Value>& values)
    {
        // memset zeroes every record, because only some fields are assigned below and the rest
        // must read as zero.
        std::vector<XmlAttributeRecord> records(values.size());
        std::vector<std::u16string> texts;
        // The reserve is required. Each record keeps a pointer into a string held in texts, so a
        // reallocation would move short strings' inline storage and leave those pointers dangling.
        texts.reserve(values.size());
        if (!records.empty())
            std::memset(static_cast<void*>(records.data()), 0, records.size() * sizeof(XmlAttributeRecord));
        for (size_t i = 0; i < values.size(); ++i) {
            copyCString(records[i].name, sizeof(records[i].name), values[i].name.c_str());
            // Copies the QString's UTF-16 units into a u16string that owns them until Set returns.
            texts.emplace_back(reinterpret_cast<const char16_t*>(values[i].value.utf16()), size_t(values[i].value.size()));
            records[i].value.buffer = texts.back().data();
            // The capacity counts the terminating null: a 5-unit value gives 6.
            records[i].capacity = int32_t(texts.back().size() + 1);
            // 0 means the text lives in the separate buffer, unlike the inline read with flag 1 in
            // the count-mismatch work-data test.
            records[i].inlineFlag = 0;
            records[i].kind = values[i].kind;
        }
        XmlNodeRef ref {document, node};
        // The table points at records, and records point at texts; both vectors stay alive until
        // Send returns.
        XmlAttributeTable table {int32_t(records.size()), records.data()};
        EXPECT_EQ(Send(MSG_XML_SET_ATTRIBUTES, &ref, reinterpret_cast<intptr_t>(&table)), 0);
    }

    int Count(intptr_t document, intptr_t node)
    {
        XmlNodeRef ref {document, node};
        // -7 makes a call that never writes the count show up instead of passing as a plausible 0.
        int32_t count = -7;
        EXPECT_EQ(Send(MSG_XML_GET_ENTRY_COUNT, &ref, reinterpret_cast<intptr_t>(&count)), 0);
        return count;
    }

    void Close(intptr_t document) { EXPECT_EQ(Send(MSG_CLOSE_XML_DOCUMENT, document), 0); }

    // Declared before core, so the temporary directory is removed only after the core has been
    // destroyed.
    QTemporaryDir tmp;
    std::unique_ptr<CCore> core;
    std::shared_ptr<CoreDocumentServices> services;
};

inline QByteArray readFile(const QString& path)
{
    QFile file(path);
    // Returns an empty array when the file cannot be opened, so a contains() check simply fails.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}
