#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <chrono>

namespace sv {

enum class THandOverResult {
    NoInstance, // nobody listens, or the listener is not our own program running as our user
    Accepted,
    Refused,
    NoAnswer, // the running instance did not answer in time
};

// The second start's end of the hand-over: sends one frame and waits for the answer, at most timeLimit in
// all. It talks only to a listener that runs as our user from our own executable.
THandOverResult SendToInstance(const QString& serverName, const QByteArray& frame,
                               std::chrono::milliseconds timeLimit = std::chrono::seconds(30));

// A second start's arguments to the running instance: the command line when it names a file or an address,
// otherwise the instance command of "-lock", "-unlock" or anything else.
THandOverResult SendCommandLineToInstance(const QString& serverName, const QStringList& arguments);

} // namespace sv
