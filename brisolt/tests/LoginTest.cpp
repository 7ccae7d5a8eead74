// The saved logins (file, legacy passwords, keyring), the login form's controller and pages,
// and the form dialogs.
#include "FakeBus.h"
#include "MainWindowOf.h"
#include "ModuleStart.h"

#include "brisolt/Brisolt.h"
#include "brisolt/forms/FormAuthorization.h"
#include "brisolt/forms/FormDialogs.h"
#include "brisolt/forms/LoginInputModel.h"
#include "brisolt/forms/LoginStore.h"
#include "brisolt/frames/MainTabPage.h"
#include "brisolt/module/BrisoltHost.h"
#include "brisolt/properties/MainProperties.h"
#include "brisolt/window/MainWindow.h"
#include "brisolt/window/MainWindowMenuBar.h"
#include "common_data/crypto/DesEncode.h"

#include <gtest/gtest.h>

#include <QAccessible>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <cstring>
#include <map>

namespace {

// A keyring in memory; Write fails when it is "missing". Answers come from the event loop, as
// the desktop keyring's do.
class MemoryKeyring : public MainGui::PasswordKeyring {
public:
    // Read looks the password up under KeyringPasswordStore::KeyOf(login), not under the login
    // itself; the tests below expect keys such as "login:TRADER" for both "trader" and "TRADER",
    // so every spelling of a login shares one entry. A missing keyring answers "not found" with an
    // empty password.
    void Read(const QString& login, std::function<void(bool, const QString&)> done) override
    {
        const QString key = MainGui::KeyringPasswordStore::KeyOf(login);
        const bool found = available && passwords.count(key);
        const QString password = found ? passwords[key] : QString();
        // The answer is posted through a zero-delay timer, so done never runs inside Read; a test
        // must let the event loop turn (settle) before it checks what arrived. The lambda captures
        // by value because it runs after this call has returned.
        QTimer::singleShot(0, [done, found, password] { done(found, password); });
    }
    // Write and Remove take the same key as Read, so a password written for one spelling of a
    // login is read back for any other.
    void Write(const QString& login, const QString& password, std::function<void(bool)> done) override
    {
        // The keyring asks the user (a new keyring's password, say), who never answers.
        if (asking) {
            // The login is only recorded and done is never called, which leaves the write pending
            // for good; UnfinishedWrites hands this list out, and the store's
            // RecordUnsavedPasswords is expected to report these logins.
            unfinished << login;
            return;
        }
        // With no keyring nothing is stored, yet done is still called, with false, on a later turn
        // of the event loop, so the caller learns of the failure in the same way it learns of a
        // success.
        if (available)
            passwords[MainGui::KeyringPasswordStore::KeyOf(login)] = password;
        const bool stored = available;
        QTimer::singleShot(0, [done, stored] {
            // The caller may pass an empty function when it does not care about the outcome;
            // calling an empty std::function would throw.
            if (done)
                done(stored);
        });
    }
    // Removing a key that is not there is not an error: erase does nothing and done still gets
    // true while the keyring is available.
    void Remove(const QString& login, std::function<void(bool)> done) override
    {
        if (available)
            passwords.erase(MainGui::KeyringPasswordStore::KeyOf(login));
        const bool removed = available;
        QTimer::singleShot(0, [done, removed] {
            if (done)
                done(removed);
        });
    }
    // Holds only the writes made while asking was set; completed writes never appear here.
    QStringList UnfinishedWrites() const override { return unfinished; }
    // When false, Read reports "not found", Write stores nothing and answers false, and Remove
    // answers false.
    bool available = true;
    // When true, Write neither stores nor answers, as if the keyring were waiting on its user.
    bool asking = false;
    QStringList unfinished;
    // Passwords by keyring key; tests read and preset it directly, and operator[] on a key that is
    // not there inserts an empty password.
    std::map<QString, QString> passwords;
};

// Runs a fixed five passes of the event loop, which is enough for the chains of posted keyring
// answers in these tests; a chain longer than five posted steps would still be pending afterwards.
void settle()
{
    for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents();
}

// The hex cipher text of plain bytes under the key of a login, with the trailer's length word
// given (the real one when negative).
QString legacyCipher(const QString& login, const QByteArray& plain, int32_t lengthWord = -1)
{
    // The DES key comes from the upper-cased login, in local 8-bit text, padded with NUL bytes or
    // cut to exactly eight bytes; "abc" and "ABC" therefore give the same key.
    const QByteArray key = makeDesKeyText(login.toUpper()).toLocal8Bit().leftJustified(8, '\0', true);
    QByteArray buffer = plain;
    // Pads the plain bytes with zeros to whole 8-byte blocks; the outer % 8 adds nothing when the
    // size already fits, so "s3cret" (6 bytes) gets 2 zeros and "password" (8 bytes) gets none.
    buffer.append(QByteArray((8 - plain.size() % 8) % 8, '\0'));
    const int32_t one = 1;
    const int32_t length = lengthWord < 0 ? int32_t(plain.size()) : lengthWord;
    // The 8-byte trailer is the 32-bit word 1 followed by the length word, both in host byte
    // order; "s3cret" thus becomes 16 bytes, two blocks, 32 hex characters.
    buffer.append(reinterpret_cast<const char*>(&one), 4);
    buffer.append(reinterpret_cast<const char*>(&length), 4);
    // Thirty-two words hold the key schedule that desMakeKeySchedule fills from the eight key
    // bytes.
    uint32_t schedule[32];
    desMakeKeySchedule(reinterpret_cast<const uint8_t*>(key.constData()), false, schedule);
    // The buffer is a whole number of blocks after the padding and trailer, so size / 8 encrypts
    // every byte in place.
    desEncryptBlocks(schedule, reinterpret_cast<uint8_t*>(buffer.data()), buffer.size() / 8);
    // Two hex characters per byte, so a 16-byte buffer yields 32 characters; the damaged cases
    // below cut this text to make short cipher texts.
    return crypto::toHexText(buffer);
}

// Each test gets a new temporary folder and a store over a file in its Temp subfolder. The store
// exists before WriteFile runs, yet a model made afterwards sees the written file, so these tests
// rely on the contents being read when the model asks for them.
class SavedLoginsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ensureApplication();
        ASSERT_TRUE(folder.isValid());
        path = folder.path() + QStringLiteral("/Temp/logins.rdd");
        // QTemporaryDir makes only the top folder; without the Temp subfolder the store's file
        // could not be created and WriteFile's open would fail.
        QDir().mkpath(folder.path() + QStringLiteral("/Temp"));
        keyring = std::make_shared<MemoryKeyring>();
        store = std::make_unique<MainGui::LoginStore>(path, keyring);
    }
    // WriteOnly truncates, so the text replaces whatever the file held before.
    void WriteFile(const QByteArray& text)
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
    }
    // A missing or unreadable file reads as an empty array, so checks for absent text also pass
    // when no file was written.
    QByteArray ReadFile() const
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    // The hooks stand in for the main window's "remember login" setting: reading always answers
    // the given value, and every write the model makes is appended to rememberWrites for the test
    // to inspect.
    std::unique_ptr<MainGui::LoginInputModel> Model(bool remember = true)
    {
        MainGui::LoginInputModel::Hooks hooks;
        hooks.readRememberLogin = [remember] { return remember; };
        hooks.writeRememberLogin = [this](bool value) { rememberWrites.push_back(value); };
        return std::make_unique<MainGui::LoginInputModel>(store.get(), std::move(hooks));
    }

    QTemporaryDir folder;
    QString path;
    std::shared_ptr<MemoryKeyring> keyring;
    std::unique_ptr<MainGui::LoginStore> store;
    // The values the model wrote through writeRememberLogin, in order.
    std::vector<bool> rememberWrites;
};

TEST_F(SavedLoginsTest, LoginsDifferingInLetterCaseAreOneEntry)
{
    // Two items name one login in two letter cases and a third item has no login at all; the model
    // must merge the first two and skip the third.
    WriteFile("<File Version=\"1\"><Logins LastSelectedLogin=\"ABC\">"
              "<Item Login=\"abc\" IsRememberPassword=\"0\"/>"
              "<Item Login=\"ABC\" IsRememberPassword=\"1\"/>"
              "<Item Password=\"00\"/>"
              "</Logins><mt4 showMT4message=\"1\"/></File>");
    // The merged entry keeps the first spelling, "abc", and is marked to remember its password
    // although only the "ABC" item carried that flag; the last login keeps its own case. An index
    // past the end gives an empty login.
    auto model = Model();
    ASSERT_EQ(model->GetLoginsCount(), 1u);
    EXPECT_EQ(model->GetLogin(0), QStringLiteral("abc"));
    EXPECT_EQ(model->GetLogin(1), QString());
    EXPECT_TRUE(model->Logins().at(QStringLiteral("abc")).rememberPassword);
    EXPECT_EQ(model->GetLastLogin(), QStringLiteral("ABC"));
    EXPECT_EQ(model->GetCurrentLogin(), QStringLiteral("ABC"));
    EXPECT_TRUE(model->GetShowMt4Message());
    // Setting the remembered choice to its value does nothing.
    QSignalSpy changed(model.get(), &MainGui::LoginInputModel::rememberLoginChanged);
    // The hook already answers true, so this is no change: no signal and no write. The next call,
    // to false, gives exactly one of each.
    model->setRememberLogin(true);
    EXPECT_EQ(changed.count(), 0);
    EXPECT_TRUE(rememberWrites.empty());
    model->setRememberLogin(false);
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(rememberWrites, std::vector<bool> {false});
}

TEST_F(SavedLoginsTest, LegacyPasswordIsOfferedThenMovesToTheKeyring)
{
    // The cipher is made under "ABC" while the file names "abc"; the key upper-cases the login, so
    // both spellings decrypt it.
    const QString cipher = legacyCipher(QStringLiteral("ABC"), QByteArray("s3cret"));
    WriteFile("<File Version=\"1\"><Logins LastSelectedLogin=\"abc\">"
              "<Item Login=\"abc\" IsRememberPassword=\"1\" Password=\"" + cipher.toLatin1() + "\"/>"
              "</Logins></File>");
    auto model = Model();
    // The legacy password is decrypted straight from the file, so it is offered at once with no
    // wait for the keyring.
    model->SetCurrentLogin(QStringLiteral("abc"));
    EXPECT_EQ(model->GetCurrentPassword(), QStringLiteral("s3cret"));
    // Another letter case is another key.
    model->SetCurrentLogin(QStringLiteral("ABC"));
    EXPECT_EQ(model->GetCurrentPassword(), QString());
    // Once the posted keyring write has completed, the password sits in the keyring under the
    // upper-cased key, and the rewritten file has lost its Password attribute while keeping the
    // remember flag.
    settle();
    EXPECT_EQ(keyring->passwords[QStringLiteral("login:ABC")], QStringLiteral("s3cret"));
    const QByteArray file = ReadFile();
    // The leading space keeps " Password=" from matching inside "IsRememberPassword=".
    EXPECT_FALSE(file.contains(" Password=")) << file.constData();
    EXPECT_TRUE(file.contains("IsRememberPassword=\"1\"")) << file.constData();
    EXPECT_FALSE(file.contains("s3cret"));
}

TEST_F(SavedLoginsTest, LegacyPasswordStaysInTheFileWithoutAKeyring)
{
    // With the keyring unavailable every write answers false, so the legacy text must stay in the
    // file; the password is still offered from it.
    keyring->available = false;
    const QString cipher = legacyCipher(QStringLiteral("abc"), QByteArray("pw"));
    WriteFile("<File Version=\"1\"><Logins><Item Login=\"abc\" IsRememberPassword=\"1\" Password=\"" + cipher.toLatin1()
              + "\"/></Logins></File>");
    auto model = Model();
    model->SetCurrentLogin(QStringLiteral("abc"));
    EXPECT_EQ(model->GetCurrentPassword(), QStringLiteral("pw"));
    settle();
    EXPECT_TRUE(ReadFile().contains(cipher.toLatin1()));
}

TEST_F(SavedLoginsTest, DamagedLegacyPasswordsGiveAnEmptyPassword)
{
    // A well-formed cipher for "password" is 8 plain bytes plus the 8-byte trailer: 16 bytes, 32
    // hex characters. Each damaged case must decrypt to an empty string rather than fail.
    const QString good = legacyCipher(QStringLiteral("abc"), QByteArray("password"));
    const struct {
        const char* what;
        QString cipher;
    } cases[] = {
        {"12-byte cipher text", good.left(24)},
        {"length word past its data", legacyCipher(QStringLiteral("abc"), QByteArray("password"), 9)},
        {"huge length word", legacyCipher(QStringLiteral("abc"), QByteArray("password"), 0x7fffffff)},
        {"one byte short of a block", good.left(14)},
        {"not hex", QStringLiteral("zz")},
        {"wrong key", legacyCipher(QStringLiteral("xyz"), QByteArray("password"))},
    };
    for (const auto& test : cases) {
        // The case's name is streamed into the message so a failure shows which damage was not
        // caught.
        EXPECT_EQ(MainGui::decryptLegacyPassword(QStringLiteral("abc"), test.cipher), QString()) << test.what;
    }
    // The undamaged cipher must still decrypt, which shows the empty answers above come from the
    // damage and not from the key.
    EXPECT_EQ(MainGui::decryptLegacyPassword(QStringLiteral("abc"), good), QStringLiteral("password"));
}

TEST_F(SavedLoginsTest, KeyringPasswordArrivesAfterTheRead)
{
    // The keyring already holds the password under the upper-cased key, as an earlier run would
    // have left it.
    keyring->passwords[QStringLiteral("login:TRADER")] = QStringLiteral("pw1");
    WriteFile("<File Version=\"1\"><Logins LastSelectedLogin=\"trader\">"
              "<Item Login=\"trader\" IsRememberPassword=\"1\"/>"
              "<Item Login=\"other\" IsRememberPassword=\"0\"/></Logins></File>");
    auto model = Model();
    QSignalSpy loaded(model.get(), &MainGui::LoginInputModel::passwordLoaded);
    // The current login comes from LastSelectedLogin, but the keyring answers through the event
    // loop, so right after the model is made no password is known yet.
    EXPECT_EQ(model->GetCurrentPassword(), QString());
    settle();
    // After the loop turns, the keyring's answer is announced exactly once and becomes the current
    // password.
    EXPECT_EQ(loaded.count(), 1);
    EXPECT_EQ(model->GetCurrentPassword(), QStringLiteral("pw1"));
}

TEST_F(SavedLoginsTest, RememberWritesTheLoginAndNeverThePassword)
{
    // Remember answers true at once, before the keyring has answered; the same login in another
    // letter case replaces the item rather than adding one.
    EXPECT_TRUE(store->Remember(QStringLiteral("trader"), QStringLiteral("pw1")));
    EXPECT_TRUE(store->Remember(QStringLiteral("TRADER"), QStringLiteral("pw1")));
    settle();
    const QByteArray file = ReadFile();
    // The last call's spelling, "TRADER", becomes the selected login.
    EXPECT_TRUE(file.contains("LastSelectedLogin=\"TRADER\"")) << file.constData();
    EXPECT_EQ(file.count("<Item "), 1) << file.constData();
    EXPECT_TRUE(file.contains("IsRememberPassword=\"1\"")) << file.constData();
    EXPECT_FALSE(file.contains(" Password=\"")) << file.constData();
    EXPECT_FALSE(file.contains("pw1"));
    EXPECT_EQ(keyring->passwords[QStringLiteral("login:TRADER")], QStringLiteral("pw1"));
}

// The program ends while the keyring still asks the user about a password: the password is not
// kept, anywhere, and the next start names the login once.
TEST_F(SavedLoginsTest, APasswordTheKeyringStillAsksAboutAtTheEndIsNotKeptAndNamedOnce)
{
    // The first login is remembered while the keyring still answers, so its password is really
    // kept.
    EXPECT_TRUE(store->Remember(QStringLiteral("other"), QStringLiteral("pw2")));
    settle();
    // From here the keyring holds each write without answering, so the password of "trader" stays
    // in an unfinished write.
    keyring->asking = true;
    EXPECT_TRUE(store->Remember(QStringLiteral("trader"), QStringLiteral("pw1")));
    settle();
    // Recording the unsaved passwords names "trader" and rewrites its item: remember flag off and
    // a PasswordNotSaved marker. The expected text gives the attributes in alphabetical order, so
    // the check depends on the order in which the file is written.
    EXPECT_EQ(store->RecordUnsavedPasswords(), QStringList {QStringLiteral("trader")});
    const QByteArray file = ReadFile();
    EXPECT_TRUE(file.contains("<Item IsRememberPassword=\"0\" Login=\"trader\" PasswordNotSaved=\"1\"/>")) << file.constData();
    EXPECT_TRUE(file.contains("<Item IsRememberPassword=\"1\" Login=\"other\"/>")) << file.constData();
    EXPECT_FALSE(file.contains("pw1"));
    // The pending write never stored anything, so no key exists for "trader".
    EXPECT_EQ(keyring->passwords.count(QStringLiteral("login:TRADER")), size_t(0));

    // The next start: named once, and no password offered.
    keyring->asking = false;
    // A new store over the same file and keyring plays the part of the program's next start.
    store = std::make_unique<MainGui::LoginStore>(path, keyring);
    // The marked logins are handed out once; a second call gets nothing, and afterwards the file
    // holds no marker.
    EXPECT_EQ(store->TakeUnsavedPasswords(), QStringList {QStringLiteral("trader")});
    EXPECT_EQ(store->TakeUnsavedPasswords(), QStringList());
    EXPECT_FALSE(ReadFile().contains("PasswordNotSaved")) << ReadFile().constData();
    auto model = Model();
    model->SetCurrentLogin(QStringLiteral("trader"));
    // After the loop has turned the password for "trader" is still empty, because its flag was
    // turned off; "other" still gets its password from the keyring.
    settle();
    EXPECT_EQ(model->GetCurrentPassword(), QString());
    model->SetCurrentLogin(QStringLiteral("other"));
    settle();
    EXPECT_EQ(model->GetCurrentPassword(), QStringLiteral("pw2"));
}

TEST_F(SavedLoginsTest, ADamagedFileIsSetAsideBeforeANewOneIsWritten)
{
    // The file is cut off in the middle of an element, so it cannot be parsed.
    WriteFile("<File Version=\"1\"><Logins");
    auto model = Model();
    // An unreadable file gives no logins.
    EXPECT_EQ(model->GetLoginsCount(), 0u);
    // Remembering a login writes a new file in its place; the old bytes are first kept, unchanged,
    // under the same path with ".damaged" appended.
    EXPECT_TRUE(store->Remember(QStringLiteral("trader"), QString()));
    EXPECT_TRUE(ReadFile().contains("Login=\"trader\"")) << ReadFile().constData();
    QFile aside(path + QStringLiteral(".damaged"));
    ASSERT_TRUE(aside.open(QIODevice::ReadOnly));
    EXPECT_EQ(aside.readAll(), QByteArray("<File Version=\"1\"><Logins"));
}

// ---- the login form ----------------------------------------------------------------------------

class FakeSession : public Ids::AuthorizationSession {
public:
    // Each call is recorded as a line of text, so tests compare whole call sequences; Login also
    // keeps the password and answers with loginAnswer.
    bool Login(const QString& login, const QString& password) override
    {
        calls.push_back(QStringLiteral("Login ") + login);
        lastPassword = password;
        return loginAnswer;
    }
    void NewDemoAccount() override { calls.push_back(QStringLiteral("NewDemoAccount")); }
    void LoginWithoutRegistration(int level) override { calls.push_back(QStringLiteral("Without %1").arg(level)); }
    void CancelLogin() override { calls.push_back(QStringLiteral("CancelLogin")); }
    void ForgotPassword() override { calls.push_back(QStringLiteral("ForgotPassword")); }
    void Release() override { calls.push_back(QStringLiteral("Release")); }
    std::vector<QString> calls;
    QString lastPassword;
    // When false, Login refuses, as a session that does not accept the attempt.
    bool loginAnswer = true;
};

// Builds on SavedLoginsTest for the temporary file and the keyring, and adds a module on a fake
// bus whose handlers hand out the fake session and answer property requests.
class LoginFormTest : public SavedLoginsTest {
protected:
    void SetUp() override
    {
        SavedLoginsTest::SetUp();
        // The flag is set before the module reaches its first stage.
        bus.dealingFound = true;
        testsupport::startModule(bus, module, testsupport::Stage::Attached);
        // The handler reads the first argument as a SessionRequest, keeps the customer and window
        // it carries, and answers with the fake session; the customer arrives as an integer and is
        // cast back to a pointer.
        bus.dealing[16062] = [this](intptr_t record, intptr_t) {
            auto* request = reinterpret_cast<Ids::SessionRequest*>(record);
            customer = reinterpret_cast<Ids::AuthorizationCustomer*>(intptr_t(request->customer));
            window = request->window;
            // Casting to the base first stores the address of the AuthorizationSession part, which
            // is what the reader must cast the integer back to.
            request->session = reinterpret_cast<intptr_t>(static_cast<Ids::AuthorizationSession*>(&session));
            return 0;
        };
        // Every property request gets the same answer, built from (0, 3) and savePassword, so a
        // test changes savePassword before the form asks for it.
        bus.dealing[MSG_GET_PROPERTY] = [this](intptr_t, intptr_t reply) {
            auto* property = reinterpret_cast<levels::Property*>(reply);
            *property = levels::Property(0, 3, savePassword);
            return 0;
        };
        // The store over the test's file and keyring is handed to the module before it is started,
        // so the module's saved logins are the ones these tests write and read.
        module.SetLoginStore(std::make_unique<MainGui::LoginStore>(path, keyring));
        testsupport::startModule(bus, module, testsupport::Stage::Started, testsupport::Stage::Attached);
    }
    // Stops the module so the next test's module starts afresh.
    void TearDown() override { module.ReceiveMessage(0, MSG_STOP, 0, 0); }

    // The module must answer 0 to the window request; a missing window or page gives a null form,
    // which each test asserts on.
    MainGui::FormAuthorization* OpenForm()
    {
        EXPECT_EQ(module.ReceiveMessage(0, MSG_CREATE_MAIN_WINDOW, 0, 0), 0);
        auto* page = mainWindowOf(module) ? mainWindowOf(module)->GetMainTabPage() : nullptr;
        return page ? qobject_cast<MainGui::FormAuthorization*>(page->LoginForm()) : nullptr;
    }
    // findChild searches the root's QObject children at any depth; before the form's QML is loaded
    // there is no root and the answer is null.
    QQuickItem* Item(MainGui::FormAuthorization* form, const char* name)
    {
        return form->rootObject() ? form->rootObject()->findChild<QQuickItem*>(QString::fromLatin1(name)) : nullptr;
    }

    // The fake bus carries the module's messages and the handlers installed in SetUp.
    FakeBus bus;
    Brisolt module;
    FakeSession session;
    // Set by the session-request handler; null until the form has asked for a session.
    Ids::AuthorizationCustomer* customer = nullptr;
    intptr_t window = 0;
    // Read by the property handler each time, so a change made before OpenForm takes effect.
    bool savePassword = true;
};

TEST_F(LoginFormTest, SessionRequestCarriesTheFormAndEnterFollowsTheStatus)
{
    MainGui::FormAuthorization* form = OpenForm();
    ASSERT_NE(form, nullptr);
    ASSERT_TRUE(form->rootObject());
    // The form is its own authorization customer, and the window sent with the request is the form
    // seen as a QWidget.
    EXPECT_EQ(customer, static_cast<Ids::AuthorizationCustomer*>(form));
    EXPECT_EQ(window, reinterpret_cast<intptr_t>(static_cast<QWidget*>(form)));
    EXPECT_EQ(form->status(), MainGui::FormAuthorization::Unknown);

    // For each status the busy state of module and main window, and what a click on the login
    // button calls: statuses 1 and 3 are busy, and at status 1 the click cancels instead of
    // logging in.
    struct Case {
        int status;
        const char* call;
        bool busy;
    } cases[] = {
        {0, "Login trader", false},
        {1, "CancelLogin", true},
        {2, "Login trader", false},
        {3, "Login trader", true},
    };
    for (const Case& test : cases) {
        // Cleared on every row, so each row expects exactly one call.
        session.calls.clear();
        customer->StatusChanged(test.status);
        EXPECT_EQ(module.IsLoginBusy(), test.busy) << test.status;
        EXPECT_EQ(mainWindowOf(module)->IsLoginBusy(), test.busy) << test.status;
        form->LoginClicked(QStringLiteral("trader"), QStringLiteral("pw"));
        ASSERT_EQ(session.calls.size(), size_t(1)) << test.status;
        EXPECT_EQ(session.calls[0], QString::fromLatin1(test.call)) << test.status;
    }
    // The same status again emits nothing.
    QSignalSpy statusSpy(form, &MainGui::FormAuthorization::statusChanged);
    customer->StatusChanged(3);
    EXPECT_EQ(statusSpy.count(), 0);
    // Without registration: nothing while logged in.
    customer->StatusChanged(2);
    session.calls.clear();
    form->LoginWithoutRegistration(5);
    EXPECT_TRUE(session.calls.empty());
    // At status 0 the request reaches the session with its level, 5.
    customer->StatusChanged(0);
    form->LoginWithoutRegistration(5);
    EXPECT_EQ(session.calls, std::vector<QString> {QStringLiteral("Without 5")});
}

TEST_F(LoginFormTest, AcceptedLoginIsSavedTrimmedAndThePasswordGoesToTheKeyring)
{
    MainGui::FormAuthorization* form = OpenForm();
    ASSERT_NE(form, nullptr);
    // The login is trimmed before use: "  trader \t" becomes "trader".
    form->LoginClicked(QStringLiteral("  trader \t"), QStringLiteral("pw1"));
    EXPECT_EQ(form->OperationLogin(), QStringLiteral("trader"));
    // Only an accepted login is saved; the password goes to the keyring under the upper-cased key,
    // never into the file.
    customer->LoginAccepted();
    EXPECT_EQ(form->GetLoginInputModel()->GetLastLogin(), QStringLiteral("trader"));
    settle();
    const QByteArray file = ReadFile();
    EXPECT_TRUE(file.contains("LastSelectedLogin=\"trader\"")) << file.constData();
    EXPECT_TRUE(file.contains("Login=\"trader\"")) << file.constData();
    EXPECT_TRUE(file.contains("IsRememberPassword=\"1\"")) << file.constData();
    EXPECT_FALSE(file.contains("pw1"));
    EXPECT_EQ(keyring->passwords[QStringLiteral("login:TRADER")], QStringLiteral("pw1"));

    // A login the session refuses changes nothing.
    session.loginAnswer = false;
    form->LoginClicked(QStringLiteral("other"), QStringLiteral("x"));
    EXPECT_EQ(form->OperationLogin(), QStringLiteral("trader"));
}

TEST_F(LoginFormTest, WithoutSavePasswordOnlyTheLoginIsRemembered)
{
    // The property answer now says not to save passwords, so the accepted login is kept with its
    // flag off and the keyring gets nothing.
    savePassword = false;
    MainGui::FormAuthorization* form = OpenForm();
    ASSERT_NE(form, nullptr);
    form->LoginClicked(QStringLiteral("trader"), QStringLiteral("pw1"));
    customer->LoginAccepted();
    settle();
    const QByteArray file = ReadFile();
    EXPECT_TRUE(file.contains("Login=\"trader\"")) << file.constData();
    EXPECT_TRUE(file.contains("IsRememberPassword=\"0\"")) << file.constData();
    EXPECT_TRUE(keyring->passwords.empty());
}

TEST_F(LoginFormTest, AcceptedLoginWithoutSavePasswordForgetsTheOneKeptBefore)
{
    // Runs once with logins remembered and once without, checking which login ends up selected.
    struct Case {
        const char* what;
        bool rememberLogin;
        const char* lastSelected; // afterwards
    };
    const Case cases[] = {
        {"logins remembered", true, "Trader"},
        {"logins not remembered", false, "other"},
    };
    // Both rows reset the keyring and rewrite the file, so the first row's changes do not carry
    // into the second.
    for (const Case& c : cases) {
        // An earlier run kept the password of "trader" (two items in two letter cases).
        keyring->passwords = {{QStringLiteral("login:TRADER"), QStringLiteral("old-pw")},
                              {QStringLiteral("login:OTHER"), QStringLiteral("other-pw")}};
        WriteFile("<File Version=\"1\"><Logins LastSelectedLogin=\"other\">"
                  "<Item Login=\"trader\" IsRememberPassword=\"1\"/><Item Login=\"TRADER\" IsRememberPassword=\"1\"/>"
                  "<Item Login=\"other\" IsRememberPassword=\"1\"/></Logins></File>");
        // The remember-login choice is set in the main property (0, 2) before the host handles the
        // accepted login.
        module.Host().GetMainModuleProperties()->Container().SetBool(0, 2, c.rememberLogin);
        savePassword = false;
        // The host is called directly, with a third spelling, "Trader", of the login that two
        // items already name.
        module.Host().OnLoginAccepted(QStringLiteral("Trader"), QStringLiteral("new-pw"));
        settle();
        const QByteArray file = ReadFile();
        // With logins remembered the accepted spelling becomes the selected login; without, the
        // selected login stays "other".
        EXPECT_TRUE(file.contains(QByteArray("LastSelectedLogin=\"") + c.lastSelected + "\"")) << c.what << file.constData();
        // Every item of the login lost its flag; the other login kept its own.
        EXPECT_EQ(file.count("IsRememberPassword=\"1\""), 1) << c.what << file.constData();
        EXPECT_FALSE(file.contains("new-pw")) << c.what;
        // The old password of "trader" is removed from the keyring, while the other login's
        // password is left alone.
        EXPECT_EQ(keyring->passwords.count(QStringLiteral("login:TRADER")), size_t(0)) << c.what;
        EXPECT_EQ(keyring->passwords[QStringLiteral("login:OTHER")], QStringLiteral("other-pw")) << c.what;
        // The next start offers no password for it.
        auto model = Model();
        model->SetCurrentLogin(QStringLiteral("trader"));
        settle();
        EXPECT_EQ(model->GetCurrentPassword(), QString()) << c.what;
    }
}

// A session that never answers a cancel (a game server that never replies) does not keep the
// form waiting: "Cancel" ends the wait, and File > Exit is never disabled meanwhile.
TEST_F(LoginFormTest, CancelEndsTheWaitEvenWhenTheSessionSaysNothing)
{
    // The menu bar is fetched to check that Exit stays enabled throughout the wait.
    MainGui::FormAuthorization* form = OpenForm();
    ASSERT_NE(form, nullptr);
    MainGui::MainWindowMenuBar* bar = mainWindowOf(module)->GetMenuBar();
    ASSERT_NE(bar, nullptr);
    customer->StatusChanged(0);
    // The link opens the level page, which is made on first showing, so its "bottomLink" exists
    // from here on.
    QMetaObject::invokeMethod(Item(form, "withoutRegistrationLink"), "clicked");
    form->LoginWithoutRegistration(1);
    // Status 1 is busy; the session never leaves this status during the test.
    customer->StatusChanged(1);
    EXPECT_TRUE(module.IsLoginBusy());
    ASSERT_NE(Item(form, "bottomLink"), nullptr);
    EXPECT_TRUE(bar->Action(MainGui::MainWindowMenuBar::Exit)->isEnabled());
    session.calls.clear();
    // While busy, the page's bottom link cancels: the session is asked once, and the form goes to
    // Wait and stops being busy without any answer from the session.
    QMetaObject::invokeMethod(Item(form, "bottomLink"), "clicked");
    EXPECT_EQ(session.calls, std::vector<QString> {QStringLiteral("CancelLogin")});
    EXPECT_EQ(form->status(), MainGui::FormAuthorization::Wait);
    EXPECT_FALSE(module.IsLoginBusy());
    EXPECT_TRUE(bar->Action(MainGui::MainWindowMenuBar::Exit)->isEnabled());
    // The choice can be made again.
    session.calls.clear();
    // With the wait over, entering without registration reaches the session again.
    form->LoginWithoutRegistration(1);
    EXPECT_EQ(session.calls, std::vector<QString> {QStringLiteral("Without 1")});
}

TEST_F(LoginFormTest, PageEntriesReachTheSession)
{
    MainGui::FormAuthorization* form = OpenForm();
    ASSERT_NE(form, nullptr);
    QQuickItem* login = Item(form, "waitAuthorization");
    QQuickItem* levels = Item(form, "chooseTraderLevel");
    ASSERT_NE(login, nullptr);
    ASSERT_NE(levels, nullptr);
    customer->StatusChanged(0);
    // Both links reach the session at once, in click order.
    QMetaObject::invokeMethod(Item(form, "demoLink"), "clicked");
    QMetaObject::invokeMethod(Item(form, "restoreLink"), "clicked");
    EXPECT_EQ(session.calls, (std::vector<QString> {QStringLiteral("NewDemoAccount"), QStringLiteral("ForgotPassword")}));
    // Entering without registration shows the level choice; "Back" returns.
    EXPECT_FALSE(levels->isVisible());
    // Entering without registration swaps the login page for the level choice; the bottom link
    // swaps them back.
    QMetaObject::invokeMethod(Item(form, "withoutRegistrationLink"), "clicked");
    EXPECT_FALSE(login->isVisible());
    EXPECT_TRUE(levels->isVisible());
    QMetaObject::invokeMethod(Item(form, "bottomLink"), "clicked");
    EXPECT_TRUE(login->isVisible());
    EXPECT_FALSE(levels->isVisible());
    // A generated account fills the login page.
    customer->RegistrationCompleted(QStringLiteral("demo123"), QStringLiteral("gen-pw"));
    EXPECT_EQ(Item(form, "loginBox")->property("text").toString(), QStringLiteral("demo123"));
    EXPECT_EQ(Item(form, "passwordField")->property("text").toString(), QStringLiteral("gen-pw"));
    // A released session is forgotten: later clicks reach nothing, and each says so.
    customer->SessionReleased();
    session.calls.clear();
    QStringList told;
    // The hook takes the place of the modal loop: it records each dialog's title and description
    // and rejects it, so the test never waits on a user.
    Gui::setModalHook([&told](Gui::QmlFormDialog& dialog) {
        told << dialog.windowTitle() + QLatin1Char(':') + dialog.accessibleDescription();
        dialog.reject();
    });
    form->LoginClicked(QStringLiteral("demo123"), QStringLiteral("gen-pw"));
    form->NewDemoAccountClicked();
    form->ForgotPasswordClicked();
    form->LoginWithoutRegistration(1);
    // The hook is cleared so later dialogs run normally.
    Gui::setModalHook({});
    EXPECT_TRUE(session.calls.empty());
    // Four actions, four identical warnings.
    EXPECT_EQ(told, QStringList(4, QStringLiteral("Warning:The dealing component did not answer: this function is not "
                                                  "available now.")));
}

TEST_F(LoginFormTest, TheLevelPageIsMadeWhenFirstShownAndThenKept)
{
    MainGui::FormAuthorization* form = OpenForm();
    ASSERT_NE(form, nullptr);
    customer->StatusChanged(0);
    // Opening the form does not build the hidden level-choice page.
    EXPECT_EQ(Item(form, "bottomLink"), nullptr);
    QMetaObject::invokeMethod(Item(form, "withoutRegistrationLink"), "clicked");
    QQuickItem* back = Item(form, "bottomLink");
    ASSERT_NE(back, nullptr);
    // Once shown, the link is visible and labelled.
    EXPECT_TRUE(back->isVisible());
    EXPECT_FALSE(back->property("text").toString().isEmpty());
    // "Back" hides it; showing it again brings the same page.
    QMetaObject::invokeMethod(back, "clicked");
    EXPECT_FALSE(Item(form, "chooseTraderLevel")->isVisible());
    QMetaObject::invokeMethod(Item(form, "withoutRegistrationLink"), "clicked");
    // The second showing brings back the same item, so the page was kept rather than rebuilt.
    EXPECT_EQ(Item(form, "bottomLink"), back);
    EXPECT_TRUE(back->isVisible());
}

// A screen reader finds the login page's fields and its check box by their labels.
TEST_F(LoginFormTest, FieldsAreNamedForAScreenReader)
{
    // Accessibility is turned on before the form exists, so the form's items get accessible
    // interfaces.
    QAccessible::setActive(true);
    MainGui::FormAuthorization* form = OpenForm();
    ASSERT_NE(form, nullptr);
    // The names are the labels' texts (here the untranslated keys), without the colon.
    struct Case {
        const char* field;
        QAccessible::Role role;
        QString name;
    };
    // Each field's expected role and name; the names are untranslated label keys.
    for (const Case& c : {Case {"loginBox", QAccessible::EditableText, QStringLiteral("ma1063")},
                          Case {"passwordField", QAccessible::EditableText, QStringLiteral("ma1064")},
                          Case {"rememberBox", QAccessible::CheckBox, QStringLiteral("ma1058")}}) {
        QQuickItem* item = Item(form, c.field);
        ASSERT_NE(item, nullptr) << c.field;
        // The text inputs are named on the input inside the field; a password field on its masked
        // twin, which stands in for the input holding the password.
        if (QQuickItem* mask = item->findChild<QQuickItem*>(QStringLiteral("accessibleMask")); mask && mask->isVisible())
            item = mask;
        else if (QQuickItem* input = item->findChild<QQuickItem*>(QStringLiteral("textInput")))
            item = input;
        QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(item);
        ASSERT_NE(accessible, nullptr) << c.field;
        EXPECT_EQ(accessible->role(), c.role) << c.field;
        EXPECT_EQ(accessible->text(QAccessible::Name), c.name) << c.field;
    }
    QQuickItem* password = Item(form, "passwordField")->findChild<QQuickItem*>(QStringLiteral("accessibleMask"));
    ASSERT_NE(password, nullptr);
    // The mask is marked as a password edit.
    EXPECT_TRUE(QAccessible::queryAccessibleInterface(password)->state().passwordEdit);
    // A typed password reads back as its mask only.
    QQuickItem* input = Item(form, "passwordField")->findChild<QQuickItem*>(QStringLiteral("textInput"));
    ASSERT_NE(input, nullptr);
    // A seven-character password is typed into the real input.
    input->setProperty("text", QStringLiteral("hunter2"));
    QAccessibleInterface* field = QAccessible::queryAccessibleInterface(password);
    // The mask's value is seven U+25CF characters, one per typed character, and its text interface
    // does not give out the password either.
    EXPECT_EQ(field->text(QAccessible::Value), QString(7, QChar(0x25CF)));
    ASSERT_NE(field->textInterface(), nullptr);
    EXPECT_FALSE(field->textInterface()->text(0, 7).contains(QLatin1String("hunter2")));
    // One field, usable: it reads enabled and focusable, and a focus request through it puts the
    // keyboard into the input that holds the password (keys typed then go there).
    EXPECT_FALSE(field->state().disabled);
    EXPECT_TRUE(field->state().focusable);
    // The window must be shown and active before focus can move.
    form->window()->show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form->window()));
    QQuickItem* login = Item(form, "loginBox")->findChild<QQuickItem*>(QStringLiteral("textInput"));
    ASSERT_NE(login, nullptr);
    // Focus starts on the login input so the check below shows the action moved it.
    login->forceActiveFocus();
    ASSERT_NE(field->actionInterface(), nullptr);
    ASSERT_TRUE(field->actionInterface()->actionNames().contains(QAccessibleActionInterface::setFocusAction()));
    // The focus action on the mask puts the keyboard into the real password input; the mask itself
    // does not take focus but still reports itself focused.
    field->actionInterface()->doAction(QAccessibleActionInterface::setFocusAction());
    EXPECT_TRUE(input->hasActiveFocus());
    EXPECT_FALSE(password->hasActiveFocus());
    EXPECT_TRUE(field->state().focused);
}

TEST_F(LoginFormTest, TheMt4BannerIsMadeOnlyWhereItIsOffered)
{
    MainGui::FormAuthorization* form = OpenForm();
    ASSERT_NE(form, nullptr);
    // The banner item exists whatever the language; what it makes depends on the offer.
    QQuickItem* banner = Item(form, "mt4Banner");
    ASSERT_NE(banner, nullptr);
    // Not offered in English: nothing of the banner (nor its picture) is made.
    EXPECT_FALSE(banner->property("active").toBool());
    EXPECT_EQ(banner->property("item").value<QObject*>(), nullptr);
    EXPECT_FALSE(banner->isVisible());
}

TEST_F(LoginFormTest, TheMt4BannerStandsUnderTheLoginPageWhereItIsOffered)
{
    // Russian, with the file asking for the message, makes the banner offered.
    bus.language = QStringLiteral("Russian");
    WriteFile("<File Version=\"1\"><Logins/><mt4 showMT4message=\"1\"/></File>");
    MainGui::FormAuthorization* form = OpenForm();
    ASSERT_NE(form, nullptr);
    // With a form 760 pixels high the banner's bottom must sit at 760 - 17 = 743.
    form->resize(1000, 760);
    QQuickItem* banner = Item(form, "mt4Banner");
    ASSERT_NE(banner, nullptr);
    auto* made = qobject_cast<QQuickItem*>(banner->property("item").value<QObject*>());
    ASSERT_NE(made, nullptr);
    EXPECT_TRUE(banner->isVisible());
    // Its frame's size, 17 pixels above the form's bottom, aligned with the login page.
    EXPECT_EQ(QSizeF(made->width(), made->height()), QSizeF(545, 112));
    EXPECT_EQ(banner->y() + banner->height(), 760 - 17);
    // Its left edge matches the login page's.
    EXPECT_EQ(banner->x(), Item(form, "waitAuthorization")->x());
}

TEST_F(LoginFormTest, RememberLoginOffKeepsTheFileAsItIs)
{
    MainGui::FormAuthorization* form = OpenForm();
    ASSERT_NE(form, nullptr);
    QQuickItem* remember = Item(form, "rememberBox");
    ASSERT_NE(remember, nullptr);
    EXPECT_TRUE(remember->property("checked").toBool());
    // A click on the box: the choice goes into the main property (0, 2) and is saved (3590).
    bus.sent.clear();
    // Invoking the clicked signal does not toggle the box; with the box still checked this click
    // changes nothing, so no save is sent.
    QMetaObject::invokeMethod(remember, "clicked");
    EXPECT_TRUE(remember->property("checked").toBool());
    remember->setProperty("checked", false);
    // Now the box reads unchecked: the choice becomes false, goes into property (0, 2), and
    // exactly one save of all properties is sent.
    QMetaObject::invokeMethod(remember, "clicked");
    EXPECT_FALSE(form->GetLoginInputModel()->rememberLogin());
    EXPECT_FALSE(module.Host().GetMainModuleProperties()->Container().GetBool(0, 2, true));
    EXPECT_EQ(bus.WithId(brisolt::MSG_SAVE_ALL_PROPERTIES).size(), size_t(1));
    // With logins not remembered, an accepted login writes no file and puts nothing in the
    // keyring.
    form->LoginClicked(QStringLiteral("trader"), QStringLiteral("pw1"));
    customer->LoginAccepted();
    settle();
    EXPECT_FALSE(QFile::exists(path));
    EXPECT_TRUE(keyring->passwords.empty());
}

TEST_F(LoginFormTest, NextStartFillsThePasswordFieldFromTheKeyring)
{
    // The keyring and file hold what a previous run would have left.
    keyring->passwords[QStringLiteral("login:TRADER")] = QStringLiteral("pw1");
    WriteFile("<File Version=\"1\"><Logins LastSelectedLogin=\"trader\">"
              "<Item Login=\"trader\" IsRememberPassword=\"1\"/></Logins></File>");
    MainGui::FormAuthorization* form = OpenForm();
    ASSERT_NE(form, nullptr);
    QQuickItem* login = Item(form, "loginBox");
    QQuickItem* password = Item(form, "passwordField");
    ASSERT_NE(login, nullptr);
    ASSERT_NE(password, nullptr);
    // The login box is filled at once from the last login; the password only after the keyring's
    // answer arrives.
    EXPECT_EQ(login->property("text").toString(), QStringLiteral("trader"));
    EXPECT_EQ(password->property("text").toString(), QString());
    settle();
    EXPECT_EQ(password->property("text").toString(), QStringLiteral("pw1"));
    // Typing another login empties the field.
    login->setProperty("text", QStringLiteral("nobody"));
    EXPECT_EQ(password->property("text").toString(), QString());
}

TEST_F(LoginFormTest, FormIsDrawnWithItsPages)
{
    MainGui::FormAuthorization* form = OpenForm();
    ASSERT_NE(form, nullptr);
    Gui::MainWindow* window = mainWindowOf(module);
    // The main window is given a fixed size so the pixel positions below fall where expected.
    window->resize(1008, 701);
    settle();
    const QImage shot = window->grab().toImage();
    ASSERT_FALSE(shot.isNull());
    // The whole window's picture is saved to the temporary folder for looking at; nothing here
    // checks it.
    const QString out = QDir::temp().filePath(QStringLiteral("login_form_shot.png"));
    shot.save(out);
    // The gradient of the form's background at the top of the page, the panel's light blue in the
    // middle of the login page.
    QQuickItem* panel = Item(form, "waitAuthorization");
    ASSERT_NE(panel, nullptr);
    EXPECT_TRUE(panel->isVisible());
    // The checks use the form's own framebuffer rather than the window's picture.
    const QImage formShot = form->grabFramebuffer();
    ASSERT_FALSE(formShot.isNull());
    // Two pixels from the top, halfway across, the red part must be within 6 of 0xF8.
    const QColor top = formShot.pixelColor(formShot.width() / 2, 2);
    EXPECT_NEAR(top.red(), 0xF8, 6);
    // A point 40 by 260 inside the login page, mapped to the scene, must show the panel's light
    // colour.
    const QPointF inside = panel->mapToScene(QPointF(40, 260));
    const QColor panelColour = formShot.pixelColor(inside.toPoint());
    EXPECT_EQ(panelColour.name(), QStringLiteral("#eff8fa"));
}

// An item of the scene by its name, also among the items a Repeater made.
QQuickItem* sceneItem(QQuickItem* item, const QString& name)
{
    if (!item)
        return nullptr;
    if (item->objectName() == name)
        return item;
    for (QQuickItem* child : item->childItems())
        if (QQuickItem* found = sceneItem(child, name))
            return found;
    return nullptr;
}

TEST_F(LoginFormTest, TextsOverThePictureSitOnThePanelColour)
{
    MainGui::FormAuthorization* form = OpenForm();
    ASSERT_NE(form, nullptr);
    // Status 0 lets the level page be opened.
    customer->StatusChanged(0);
    mainWindowOf(module)->resize(1008, 701);
    // The level page is built when first shown; then the login page comes back.
    QMetaObject::invokeMethod(Item(form, "withoutRegistrationLink"), "clicked");
    settle();
    struct Case {
        const char* link;
        bool levelPage;
    };
    // Each case names an item and the page it lives on; only that page is shown while it is
    // checked.
    for (const Case& c : {Case {"restoreLink", false}, Case {"withoutRegistrationLink", false}, Case {"checkBoxText", false},
                          Case {"beginnerLink", true}, Case {"expertLink", true}, Case {"bottomLink", true}}) {
        Item(form, "chooseTraderLevel")->setVisible(c.levelPage);
        Item(form, "waitAuthorization")->setVisible(!c.levelPage);
        settle();
        // "Remember login" is the words of its box.
        QQuickItem* link = QLatin1String(c.link) == QLatin1String("checkBoxText")
                               ? Item(form, "rememberBox")->findChild<QQuickItem*>(QStringLiteral("checkBoxText"))
                               : sceneItem(form->rootObject(), QString::fromLatin1(c.link));
        ASSERT_NE(link, nullptr) << c.link;
        ASSERT_TRUE(link->isVisible()) << c.link;
        const QImage shot = form->grabFramebuffer();
        // Just outside the text, on both sides and above: the panel's light colour, not the
        // picture's dark blue under the dark blue text.
        for (const QPointF& point : {QPointF(-3, link->height() / 2), QPointF(link->width() + 3, link->height() / 2),
                                     QPointF(link->width() / 2, -1)}) {
            const QPoint at = link->mapToScene(point).toPoint();
            EXPECT_EQ(shot.pixelColor(at).name(), QStringLiteral("#eff8fa")) << c.link << " at " << at.x() << "," << at.y();
        }
    }
}

// The pages' headings read as texts: the login page's title, the level page's title and its
// question.
TEST_F(LoginFormTest, ThePagesHeadingsReadAsTexts)
{
    QAccessible::setActive(true);
    MainGui::FormAuthorization* form = OpenForm();
    ASSERT_NE(form, nullptr);
    customer->StatusChanged(0);
    // The level page is built by being shown, so its headings exist for the checks.
    QMetaObject::invokeMethod(Item(form, "withoutRegistrationLink"), "clicked");
    settle();
    struct Case {
        const char* page;
        const char* item;
        const char* text;
    };
    // Each case gives a page, a heading item on it, and the label key it must read as.
    for (const Case& c : {Case {"waitAuthorization", "title", "ma1053"}, Case {"chooseTraderLevel", "title", "ma1059"},
                          Case {"chooseTraderLevel", "description", "ma1060"}}) {
        // sceneItem is used so the headings are found among visual children within the page.
        QQuickItem* item = sceneItem(Item(form, c.page), QLatin1String(c.item));
        ASSERT_NE(item, nullptr) << c.page << " " << c.item;
        QAccessibleInterface* node = QAccessible::queryAccessibleInterface(item);
        ASSERT_NE(node, nullptr) << c.item;
        // Each heading must read as static text named by its label key.
        EXPECT_EQ(node->role(), QAccessible::StaticText) << c.page << " " << c.item;
        EXPECT_EQ(node->text(QAccessible::Name), QLatin1String(c.text)) << c.page << " " << c.item;
    }
}

// The form shows in its window, which becomes the active one: the field's input gets the keys.
void expectKeyboardOn(Brisolt& module, MainGui::FormAuthorization* form, const char* fieldName)
{
    ASSERT_NE(form, nullptr);
    Gui::MainWindow* window = mainWindowOf(module);
    window->show();
    window->activateWindow();
    QApplication::setActiveWindow(window);
    settle();
    // The form widget itself must hold the focus within the window.
    EXPECT_TRUE(form->hasFocus());
    QQuickItem* focused = form->quickWindow()->activeFocusItem();
    ASSERT_NE(focused, nullptr);
    QQuickItem* field = form->rootObject()->findChild<QQuickItem*>(QString::fromLatin1(fieldName));
    ASSERT_NE(field, nullptr);
    bool inside = false;
    // The focused item may lie deep inside the field, so the walk climbs parents until it meets
    // the field or runs out.
    for (QQuickItem* item = focused; item && !inside; item = item->parentItem())
        inside = item == field;
    EXPECT_TRUE(inside) << fieldName << ": the focus is on " << focused->objectName().toStdString();
    // The window is hidden again so it does not stay up for later tests.
    window->hide();
}

TEST_F(LoginFormTest, WithoutSavedLoginsTheLoginFieldHasTheKeyboard)
{
    // With no saved logins, the keyboard starts in the login box.
    expectKeyboardOn(module, OpenForm(), "loginBox");
}

TEST_F(LoginFormTest, WithASavedLoginThePasswordFieldHasTheKeyboard)
{
    // With a saved last login, the login is already filled, so the keyboard starts in the password
    // field.
    WriteFile("<File Version=\"1\"><Logins LastSelectedLogin=\"trader\">"
              "<Item Login=\"trader\" IsRememberPassword=\"1\"/></Logins></File>");
    expectKeyboardOn(module, OpenForm(), "passwordField");
}

// Tab walks from the login box to the password, then to "Remember login" (framed while it has
// the keys; Space turns it; Return logs in) and on; Shift+Tab walks back the same way.
TEST_F(LoginFormTest, TabReachesRememberLoginAfterThePassword)
{
    MainGui::FormAuthorization* form = OpenForm();
    ASSERT_NE(form, nullptr);
    Gui::MainWindow* window = mainWindowOf(module);
    window->show();
    window->activateWindow();
    QApplication::setActiveWindow(window);
    settle();
    QQuickItem* login = Item(form, "loginBox")->findChild<QQuickItem*>(QStringLiteral("textInput"));
    QQuickItem* remember = Item(form, "rememberBox");
    QQuickItem* password = Item(form, "passwordField")->findChild<QQuickItem*>(QStringLiteral("textInput"));
    QQuickItem* restore = Item(form, "restoreLink");
    ASSERT_TRUE(login && remember && password && restore);
    // The frame drawn round the box while it has the keys; hidden while the login input has them.
    QQuickItem* frame = remember->findChild<QQuickItem*>(QStringLiteral("focusFrame"));
    ASSERT_NE(frame, nullptr);
    login->forceActiveFocus();
    EXPECT_FALSE(frame->isVisible());
    // Each press sends the key to the form and lets the event loop run once so focus changes take
    // effect.
    auto press = [form](int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QTest::keyClick(form, Qt::Key(key), modifiers);
        QCoreApplication::processEvents();
    };
    press(Qt::Key_Tab);
    EXPECT_TRUE(password->hasActiveFocus());
    press(Qt::Key_Tab);
    ASSERT_TRUE(remember->hasActiveFocus());
    EXPECT_TRUE(frame->isVisible());
    // The frame goes round the box and its words.
    QQuickItem* words = remember->findChild<QQuickItem*>(QStringLiteral("checkBoxText"));
    ASSERT_NE(words, nullptr);
    EXPECT_EQ(words->property("text").toString(), QStringLiteral("ma1058"));
    // The frame's rectangle in scene coordinates must contain both the words and the box.
    const QRectF framed = frame->mapRectToScene(QRectF(0, 0, frame->width(), frame->height()));
    for (QQuickItem* part : {words, remember->findChild<QQuickItem*>(QStringLiteral("box"))})
        EXPECT_TRUE(framed.contains(part->mapRectToScene(QRectF(0, 0, part->width(), part->height()))))
            << part->objectName().toStdString();
    const bool before = remember->property("checked").toBool();
    // Space on the box toggles it, whatever its state before.
    press(Qt::Key_Space);
    EXPECT_EQ(remember->property("checked").toBool(), !before);
    // The Enter button is greyed without a password: Tab goes on to the link after it.
    press(Qt::Key_Tab);
    EXPECT_TRUE(restore->hasActiveFocus());
    // Shift+Tab retraces the same path: box, password, login.
    press(Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_TRUE(remember->hasActiveFocus());
    press(Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_TRUE(password->hasActiveFocus());
    press(Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_TRUE(login->hasActiveFocus());
    // With a login and a password, Return on the box logs in, once, as from the password field.
    Item(form, "loginBox")->setProperty("text", QStringLiteral("demo"));
    Item(form, "passwordField")->setProperty("text", QStringLiteral("pw"));
    remember->forceActiveFocus();
    session.calls.clear();
    press(Qt::Key_Return);
    EXPECT_EQ(session.calls, std::vector<QString> {QStringLiteral("Login demo")});
    window->hide();
}

// ---- the form dialogs --------------------------------------------------------------------------

class FormDialogsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        testsupport::startModule(bus, module, testsupport::Stage::Attached);
    }
    // Clears the modal hook, so one test's hook never answers another test's dialogs.
    void TearDown() override { Gui::setModalHook({}); }
    FakeBus bus;
    Brisolt module;
};

TEST_F(FormDialogsTest, FormDialogAcceptsOnlyThroughContinueWork)
{
    // Each case answers the dialog one way and gives the result expected from execFormDialog.
    const struct {
        const char* how;
        std::function<void(Gui::QmlFormDialog&)> answer;
        int result;
    } cases[] = {
        {"ContinueWork", [](Gui::QmlFormDialog& dialog) { QMetaObject::invokeMethod(dialog.Form(), "ContinueWork"); }, 1},
        {"Close", [](Gui::QmlFormDialog& dialog) { QMetaObject::invokeMethod(dialog.Form(), "Close"); }, 0},
        {"Enter",
         [](Gui::QmlFormDialog& dialog) {
             // Return is sent to the form's scene window directly, without a real keyboard.
             auto* form = qobject_cast<QQuickWidget*>(dialog.Form());
             QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
             QCoreApplication::sendEvent(form->quickWindow(), &press);
             // The form closed itself or, when the key did not reach it, the test ends it.
             if (dialog.isVisible())
                 QMetaObject::invokeMethod(dialog.Form(), "Close");
         },
         0},
    };
    for (const auto& test : cases) {
        // A new form for each case, with title, question and the two button texts.
        auto* form = new Gui::FormDialog(QStringLiteral("Warning"), QString(), QStringLiteral("Are you sure?"),
                                         QStringLiteral("Yes"), QStringLiteral("No"));
        ASSERT_TRUE(form->rootObject()) << test.how;
        Gui::QmlFormDialog dialog(nullptr, form);
        // The hook runs in place of the modal loop and gives the case's answer, and execFormDialog
        // returns the dialog's result.
        Gui::setModalHook(test.answer);
        EXPECT_EQ(Gui::execFormDialog(dialog), test.result) << test.how;
    }
}

TEST_F(FormDialogsTest, FormMessageShowsTheLinkOnlyWithAUrl)
{
    // Once with an empty address and once with an address: the support link shows only in the
    // second case.
    for (const QString& url : {QString(), QStringLiteral("https://support.example.com")}) {
        auto* form = new Gui::FormMessage(QStringLiteral("Not available"), QStringLiteral("Title"),
                                          QStringLiteral("Client support service"), url);
        ASSERT_TRUE(form->rootObject());
        auto* link = form->rootObject()->findChild<QQuickItem*>(QStringLiteral("supportLink"));
        ASSERT_NE(link, nullptr);
        EXPECT_EQ(link->isVisible(), !url.isEmpty()) << url.toStdString();
        Gui::QmlFormDialog dialog(nullptr, form);
        // The hook closes the form through CloseForm, which ends the dialog with 0.
        Gui::setModalHook([](Gui::QmlFormDialog& running) { QMetaObject::invokeMethod(running.Form(), "CloseForm"); });
        EXPECT_EQ(Gui::execFormDialog(dialog), 0);
    }
}

} // namespace
