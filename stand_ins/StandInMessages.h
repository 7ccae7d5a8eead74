// Control messages of the stand-ins, sent by tests, and by one stand-in to another, to the
// stand-in's component handle: the stand-ins never include each other's headers and talk over the
// bus, with these messages and the records of common_data. They are no part of the real
// components' protocols.
#pragma once

#include <cstdint>

// The accessible description of every window and control a stand-in shows: its texts are the
// stand-in's own (English whatever the interface language, but for the few the program shows as
// its own, frames/StandInTexts.h), and a walk of the program's windows leaves what carries it
// aside.
inline constexpr const char* STANDIN_ACCESSIBLE_MARK = "stand-in";

enum StandInControlId : int {
    // Dealing: first = const DealingRecord* (null: none), second = count; replaces the list.
    STANDIN_DEALING_SET_INSTRUMENTS = 16900,
    // Dealing: first = const char* account names separated by '\n' (null: no account).
    STANDIN_DEALING_SET_ACCOUNTS = 16901,
    // Dealing: fires "DealingEvent" with the code in first; second = payload pointer (may be 0).
    STANDIN_DEALING_FIRE_EVENT = 16902,
    // Dealing: first = int32 count the next 16000 answers whatever the list holds (-1: the list).
    STANDIN_DEALING_FORCE_ACCOUNT_COUNT = 16903,
    // Dealing: answers how many 16001 arrived since the last forced count.
    STANDIN_DEALING_ACCOUNT_FILLS = 16904,
    // Dealing: first = const char* account name: fires 16002 with the account record (name at
    // byte 8, 312 bytes); first = 0 fires 16003. Answers the result of the fire.
    STANDIN_DEALING_LOG_IN = 16905,
    // Dealing: first = QString* filled with what it does, one line each: the account, its deposit,
    // its open positions and the game server's last answer (the trial run's quote grid shows it).
    STANDIN_DEALING_DESCRIBE = 16906,
    // Dealing: the open positions of the account set (a game account's; the stand-in's own
    // accounts deal nowhere and hold none), the one traded last at the end: first = StandInPosition*
    // receiving up to second of them (0: none); answers how many there are. The trade table lists
    // them and closes one with 16015 (close flag, the instrument in the request's text).
    STANDIN_DEALING_POSITIONS = 16907,
    // Quotes: answers the number of subscriptions it holds.
    STANDIN_QUOTES_COUNT = 4900,
    // Quotes: sends 4022 to the subscription of index first with the quote at second; answers the
    // result of the 4022, or -1 for an unknown index.
    STANDIN_QUOTES_SEND = 4901,
    // Quotes: first = index; second = intptr_t[2] receiving {identity, subscriber}.
    STANDIN_QUOTES_GET = 4902,
    // Quotes: number of 4006 received in all.
    STANDIN_QUOTES_SUBSCRIBE_COUNT = 4903,
    // Quotes: first = QString* filled with its current prices, one line "<ValCode> <price>" each
    // in the order the codes came, the price as the file wrote it or the walk moved it.
    STANDIN_QUOTES_PRICES = 4904,
    // News: first = const char* UTF-8 JSON of a news feed (see stand_ins/news), 0: the file of
    // QUILL_STANDIN_NEWS_JSON; replaces the titles. 1 for JSON it cannot read.
    STANDIN_NEWS_LOAD = 19900,
    // News: fires "NewsIndicatorEvent" 3214 of kind first (0 add, 1 remove) for the feed's
    // instrument; the news and price items are made on first use.
    STANDIN_NEWS_FIRE_INDICATOR = 19901,
    // News: fires "Quillmar Select News" 3001 with the title of index first; -1 for none.
    STANDIN_NEWS_FIRE_SELECT = 19902,
    // News: first = const char* UTF-8 JSON of one title (0: a made-up one); adds it as a new bar
    // and sends 3009 (change kind 0) for the news item.
    STANDIN_NEWS_ADD_TITLE = 19903,
    // News: the answer to message first (16507: the result, which replaces the story box, and -1
    // the story box again; 19001: the reply word, with -1 the call fails).
    STANDIN_NEWS_SET_ANSWER = 19904,
    // News: first = intptr_t[3] receiving {news item, price item, news data block}.
    STANDIN_NEWS_GET_ITEMS = 19905,
    // News: the period unit (first, a letter) and length (second) of the block, then 3009 with
    // change kind 1 for the news item.
    STANDIN_NEWS_SET_PERIOD = 19906,
    // News: first = const char* path of the log file (0: none).
    STANDIN_NEWS_SET_LOG = 19907,
};

// One open position as STANDIN_DEALING_POSITIONS lists it.
struct StandInPosition {
    char instrument[32]; // "EUR/USD", 0-terminated
    double lots;
};
