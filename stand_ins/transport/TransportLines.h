// The line format of the transport stand-in's file, one report a line:
//   state <server> <state> <sub-state> [text]   a 3578 record (server 0 dealer, 1 real time,
//                                               2 history, 3 news; the text may hold blanks)
//   progress <empty> <percent> [label]          a 3593 record (empty 1: no progress to show)
//   server <result> <name> <address>            a server the stand-in reports as tried when the
//                                               main window tests a proxy (3517; result 0: it
//                                               answered); the name and address have no blanks
// Blank lines and lines starting with "#" say nothing; any other line is not understood.
#pragma once

#include "common_data/StatusBarRecords.h"

#include <QByteArray>
#include <QString>

#include <variant>

namespace standin {

struct NoReport {
    QString error; // empty for a blank or comment line
};

struct ServerAnswer {
    QByteArray name;
    QByteArray address;
    int result = 0;
};

using TransportReport = std::variant<NoReport, bus::ConnectionStateRecord, bus::ProgressRecord, ServerAnswer>;

// One line (UTF-8, without its end) as a record; texts longer than their field are cut.
TransportReport parseTransportLine(const QByteArray& line);

} // namespace standin
