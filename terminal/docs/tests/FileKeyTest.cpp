// The per-file key list at the bus: 3179, 3180, 3181 with the list in the configurations folder.
#include "TestCore.h"

#include "terminal/xml/Document.h"

#include <QFileInfo>
#include <QRegularExpression>

#include <array>

namespace {

// Each test starts with a two-line source.txt. Create copies it to a target and records the target
// with its key in the list file.
class FileKeys : public CoreTest {
protected:
    void SetUp() override
    {
        CoreTest::SetUp();
        QFile source(Path("source.txt"));
        ASSERT_TRUE(source.open(QIODevice::WriteOnly));
        source.write("line one\nline two\n");
    }

    int Create(const QString& target, std::vector<uint8_t> key)
    {
        const QString source = Path("source.txt");
        // The source and target fields hold addresses of UTF-16 text that stays alive for the
        // Send.
        FileKeyRequest request {reinterpret_cast<intptr_t>(source.utf16()), 0, reinterpret_cast<intptr_t>(target.utf16())};
        // The length is taken from the vector, so keys of wrong lengths can be sent.
        XmlKeyBuffer buffer {reinterpret_cast<intptr_t>(key.data()), int32_t(key.size())};
        return Send(MSG_FILE_KEY_CREATE, &request, reinterpret_cast<intptr_t>(&buffer));
    }

    int Get(const QString& path, std::array<uint8_t, 8>& key)
    {
        FilePathRequest request {reinterpret_cast<intptr_t>(path.utf16())};
        XmlKeyBuffer buffer {reinterpret_cast<intptr_t>(key.data()), 8};
        return Send(MSG_FILE_KEY_GET, &request, reinterpret_cast<intptr_t>(&buffer));
    }

    QString ListPath() const { return core->GetFolder(50) + QStringLiteral("/.xfiles"); }

    // The "Key" texts of the list's entries.
    QStringList Keys()
    {
        xml::Document list(ListPath());
        QStringList keys;
        if (xml::Node* root = list.FindElement(nullptr, QStringLiteral("FileList")))
            for (xml::Node* e = root->FindChild(QStringLiteral("FileEntry")); e; e = root->FindNext())
                keys << (e->FindAttribute(QStringLiteral("Key")) ? e->FindAttribute(QStringLiteral("Key"))->value : QString());
        list.DetachRoot();
        return keys;
    }

    const std::vector<uint8_t> key8 {1, 2, 3, 4, 5, 6, 7, 8};
};

TEST_F(FileKeys, CreateWritesOneEntryAndGetReturnsTheSameBytes)
{
    const QString target = Path("target.txt");
    ASSERT_EQ(Create(target, key8), 0);
    ASSERT_TRUE(QFileInfo::exists(ListPath()));
    const QStringList keys = Keys();
    ASSERT_EQ(keys.size(), 1);
    // The stored Key text is 32 lowercase hex characters, not the raw key bytes.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^[0-9a-f]{32}$")).match(keys[0]).hasMatch()) << keys[0].toStdString();
    // The target is a byte-for-byte copy of the source.
    EXPECT_EQ(readFile(target), QByteArray("line one\nline two\n"));

    std::array<uint8_t, 8> out {};
    ASSERT_EQ(Get(target, out), 0);
    EXPECT_TRUE(std::equal(out.begin(), out.end(), key8.begin()));

    // A relative spelling of the same file finds the entry.
    const QString relative = QDir::current().relativeFilePath(target);
    out = {};
    EXPECT_EQ(Get(relative, out), 0);
    EXPECT_TRUE(std::equal(out.begin(), out.end(), key8.begin()));

    // The same target again replaces its key.
    ASSERT_EQ(Create(target, {9, 9, 9, 9, 9, 9, 9, 9}), 0);
    // A second Create for the same target keeps one entry rather than adding another.
    EXPECT_EQ(Keys().size(), 1);
    ASSERT_EQ(Get(target, out), 0);
    EXPECT_EQ(out[0], 9);
}

TEST_F(FileKeys, KeyOfTheWrongLengthAnswersOneAndTouchesNoFile)
{
    // Lengths 7, 16 and 0 are all refused; neither the list nor the target is written.
    for (size_t length : {size_t(7), size_t(16), size_t(0)}) {
        SCOPED_TRACE(length);
        EXPECT_EQ(Create(Path("t.txt"), std::vector<uint8_t>(length, 1)), 1);
        EXPECT_FALSE(QFileInfo::exists(ListPath()));
        EXPECT_FALSE(QFileInfo::exists(Path("t.txt")));
    }
    // A null request answers 1.
    EXPECT_EQ(Send(MSG_FILE_KEY_CREATE, intptr_t(0), 0), 1);
}

// On this file system names differ by case; the list names a file as the file system spells it.
TEST_F(FileKeys, GetWithoutAnEntryOrWithAnotherCaseAnswersOne)
{
    ASSERT_EQ(Create(Path("target.txt"), key8), 0);
    std::array<uint8_t, 8> out {};
    EXPECT_EQ(Get(Path("other.txt"), out), 1);
    EXPECT_EQ(Get(Path("TARGET.TXT"), out), 1);
    // The key stays zero after both failed lookups.
    EXPECT_EQ(out, (std::array<uint8_t, 8> {}));
}

TEST_F(FileKeys, RemoveDropsTheEntryAndDeletesTheFile)
{
    ASSERT_EQ(Create(Path("a.txt"), key8), 0);
    ASSERT_EQ(Create(Path("b.txt"), key8), 0);
    const QString a = Path("a.txt");
    FilePathRequest request {reinterpret_cast<intptr_t>(a.utf16())};
    EXPECT_EQ(Send(MSG_FILE_KEY_REMOVE, &request), 0);
    EXPECT_FALSE(QFileInfo::exists(a));
    // One entry is left, the one for b.txt, which still answers 0.
    EXPECT_EQ(Keys().size(), 1);
    std::array<uint8_t, 8> out {};
    EXPECT_EQ(Get(Path("b.txt"), out), 0);
    // Nothing left to delete.
    EXPECT_EQ(Send(MSG_FILE_KEY_REMOVE, &request), 1);
}

} // namespace
