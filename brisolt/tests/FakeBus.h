// A stand-in core for the module's tests: it records every message the module sends, answers the
// core services the module uses from tables the test fills, and keeps documents in memory
// folders (a real temporary folder) only where a test asks for files.
#pragma once

#include "brisolt/BrisoltMessages.h"
#include "common_data/ModuleWrappers.h"

#include <QApplication>
#include <QByteArray>
#include <QDesktopServices>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <functional>
#include <map>
#include <string>
#include <vector>

class Brisolt;

struct SentMessage {
    intptr_t target;
    int id;
    intptr_t first;
    intptr_t second;
    QByteArray record; // a copy of the record for the ids the bus knows the size of
};

#include "brisolt/properties/MainProperties.h"

// Credentials kept in memory; Load answers at once with what the test put in.
class MemoryCredentialStore : public main::CredentialStore {
public:
    struct State {
        bool found = false;
        QString user, password;
        int stores = 0;
        int loads = 0;
    };
    explicit MemoryCredentialStore(State& state) : m_state(state) {}
    void Load(std::function<void(bool, const QString&, const QString&)> done) override
    {
        ++m_state.loads;
        done(m_state.found, m_state.user, m_state.password);
    }
    void Store(const QString& user, const QString& password, std::function<void(bool)> done = {}) override
    {
        ++m_state.stores;
        m_state.found = true;
        m_state.user = user;
        m_state.password = password;
        if (done)
            done(true);
    }

private:
    State& m_state;
};

// The one QApplication of the tests (offscreen).
QApplication* ensureApplication();

class FakeBus {
public:
    FakeBus();
    ~FakeBus();

    static constexpr intptr_t kCore = 0x1000;
    static constexpr intptr_t kModuleRef = 0x2000;
    static constexpr intptr_t kIdentity = 0x3000;
    static constexpr intptr_t kDealing = 0x4000;

    // Attaches the module and creates its services as Initialize does.
    void Attach(Brisolt& module);

    std::vector<SentMessage> sent;
    std::vector<ConfigEntryRecord> configurations;
    // Answers of the core that a test gives by message id, before the built-in ones.
    std::map<int, std::function<int(intptr_t, intptr_t)>> core;
    // Answers of any other target (absent: -1, as for an unknown handle).
    std::function<int(intptr_t, int, intptr_t, intptr_t)> others;
    // Answers of the dealing module by message id (absent: -1, as for an unknown handle).
    std::map<int, std::function<int(intptr_t, intptr_t)>> dealing;
    bool dealingFound = false;
    // Further components the core finds (3001) by name, with the handle it answers.
    std::map<std::string, intptr_t> components;
    int32_t utcOffset = 0;
    // What the components write into the flag of the 3175 poll (3176).
    int32_t canClose = 1;
    MemoryCredentialStore::State keyring;
    // Folders the core answers (3128) by id; the paths of the documents opened (3163).
    std::map<int, QString> folders;
    std::vector<QString> openedDocuments;
    // The current interface language the core reports (3116/3117); empty: no languages.
    QString language;

    std::vector<const SentMessage*> WithId(int id) const;

    // Inner messages of the relay (3083) that come back to the attached module, as the core
    // delivers them to every module, the sender included.
    std::vector<int> relayedToModule {MSG_LEVEL_CHANGED};

private:
    Brisolt* m_module = nullptr;
    static int Callback(intptr_t target, int id, intptr_t first, intptr_t second);
    int Handle(intptr_t target, int id, intptr_t first, intptr_t second);
};

// Receives every URL handed to the desktop (QDesktopServices::openUrl) for the web, mail, file
// and ftp schemes while it lives.
class UrlSink : public QObject {
    Q_OBJECT
public:
    UrlSink()
    {
        for (const char* scheme : kSchemes)
            QDesktopServices::setUrlHandler(QString::fromLatin1(scheme), this, "Open");
    }
    ~UrlSink() override
    {
        for (const char* scheme : kSchemes)
            QDesktopServices::unsetUrlHandler(QString::fromLatin1(scheme));
    }
    QStringList opened;

public slots:
    void Open(const QUrl& url) { opened << url.toString(); }

private:
    static constexpr const char* kSchemes[] = {"http", "https", "mailto", "file", "ftp"};
};
