// The proxy settings record: payload of the named event "FxProxySettings" and the proxy part of
// the proxy test request (message 3517). Texts are local 8-bit and NUL-terminated.
#pragma once

#include <cstddef>
#include <cstdint>

constexpr int MSG_PROXY_TEST_REQUEST = 3517;
constexpr int PROXY_SETTINGS_EVENT_CODE = 3580;
constexpr const char* PROXY_SETTINGS_EVENT_NAME = "FxProxySettings";

#pragma pack(push, 1)
struct ProxySettingsRecord {
    int32_t useProxy; // 1 = through the proxy, 0 = direct
    char host[255];
    char padding1[1];
    int32_t port;
    char user[255];
    char password[255];
    char padding2[2];
};
#pragma pack(pop)

static_assert(sizeof(ProxySettingsRecord) == 776);
static_assert(offsetof(ProxySettingsRecord, useProxy) == 0);
static_assert(offsetof(ProxySettingsRecord, host) == 4);
static_assert(offsetof(ProxySettingsRecord, port) == 260);
static_assert(offsetof(ProxySettingsRecord, user) == 264);
static_assert(offsetof(ProxySettingsRecord, password) == 519);

// 3517: the proxy test request. The main window fills the proxy and the time-out; the component
// tries its own servers through that proxy and writes one entry per server (at most 10).
constexpr int PROXY_ANSWER_CAPACITY = 10;

#pragma pack(push, 1)
// One server a component tried: result 0 when the connection succeeded, anything else when not.
struct ProxyAnswerEntry {
    char serverName[255];
    char serverAddress[255];
    char unused[6];
    int32_t result;
};

struct ProxyTestRequest {
    ProxySettingsRecord proxy;
    int32_t timeoutSeconds;
    ProxyAnswerEntry answers[PROXY_ANSWER_CAPACITY];
    int32_t answerCount; // written by the component: 0 to 10
};
#pragma pack(pop)

static_assert(sizeof(ProxyAnswerEntry) == 520);
static_assert(offsetof(ProxyAnswerEntry, serverAddress) == 255);
static_assert(offsetof(ProxyAnswerEntry, result) == 516);
static_assert(sizeof(ProxyTestRequest) == 5984);
static_assert(offsetof(ProxyTestRequest, timeoutSeconds) == 776);
static_assert(offsetof(ProxyTestRequest, answers) == 780);
static_assert(offsetof(ProxyTestRequest, answerCount) == 5980);
