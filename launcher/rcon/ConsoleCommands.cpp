/*
 * Turns a line typed into the remote console into a connect, a disconnect or a line sent to the
 * server, and runs it on a TTcpClient; ConnectToPreset opens a connection from a named section of
 * the servers profile file instead. ParseConsoleCommand only classifies the text from the
 * connection state, and RunConsoleCommand acts on that result, so a connect is possible only while
 * disconnected and a send only while connected. Connect failures are written to the log, and send
 * failures are dropped.
 */
#include "launcher/rcon/ConsoleCommands.h"

#include "common/ProfileFile.h"
#include "common/TextCodec.h"
#include "common/TextRules.h"
#include "launcher/platform/TcpClient.h"
#include "launcher/rcon/RconWire.h"

#include <exception>

namespace {

QString PairText(const QString& Host, const QString& Port) {
    return QStringLiteral("[") + Host + u':' + Port + u']';
}

// Sets host and port; the host stays set when the port is no whole number.
void SetHostAndPort(TTcpClient& Client, const QString& Host, const QString& Port,
                    const TLogLine& Log) {
    Client.SetHost(Host);
    int Value = 0;
    // On a bad port the client keeps whatever port it had before, so the connect that follows
    // still goes ahead with it.
    if (TryStrToInt(Port, Value))
        Client.SetPort(Value);
    else
        Log(QStringLiteral("Incorrect host/port info ") + PairText(Host, Port));
}

// Connects; any failure, the connected handler's included, ends in the log.
bool TryConnect(TTcpClient& Client) {
    try {
        Client.Connect();
        return true;
    } catch (const std::exception&) {
        // Only std::exception is caught; the caller decides what to log.
        return false;
    }
}

} // namespace

TConsoleCommand ParseConsoleCommand(const QString& Typed, bool Connected) {
    TConsoleCommand Command;
    const QStringList Fields = SplitCommaText(Typed);
    if (Fields.isEmpty())
        return Command;
    // A connect needs exactly three fields and no open connection. While connected, a typed
    // connect falls through and is sent to the server as a plain line.
    if (Fields[0] == u"qvr.connect" && !Connected && Fields.size() == 3) {
        Command.Kind = TConsoleCommand::ckConnect;
        Command.Host = Fields[1];
        Command.Port = Fields[2];
    } else if (Fields[0] == u"qvr.disconnect" && Connected) {
        Command.Kind = TConsoleCommand::ckDisconnect;
    } else if (Connected) {
        Command.Kind = TConsoleCommand::ckSend;
        // The whole typed text, trimmed, is sent rather than the split fields, so commas reach the
        // server unchanged.
        Command.Line = TrimBlanks(Typed);
    }
    return Command;
}

void RunConsoleCommand(TTcpClient& Client, const QString& Typed, const TLogLine& Log) {
    const TConsoleCommand Command = ParseConsoleCommand(Typed, Client.Connected());
    switch (Command.Kind) {
    case TConsoleCommand::ckNothing:
        break;
    case TConsoleCommand::ckConnect: {
        SetHostAndPort(Client, Command.Host, Command.Port, Log);
        // Named before the connect waits: a choice from the server menu
        // meanwhile sets the host and port of the next connection.
        const QString Pair = PairText(Client.Host(), QString::number(Client.Port()));
        if (!TryConnect(Client))
            Log(QStringLiteral("Failed to connect to ") + Pair);
        break;
    }
    case TConsoleCommand::ckDisconnect:
        Client.Disconnect();
        break;
    case TConsoleCommand::ckSend:
        try {
            // Sent as Windows-1252 bytes. A failed write is swallowed, and nothing is logged.
            Client.WriteLn(EncodeWindows1252(Command.Line));
        } catch (const std::exception&) {
        }
        break;
    }
}

QString PresetNameOfCaption(const QString& Caption) {
    // Removes every '&', so the caption "&Local" gives "Local".
    return QString(Caption).remove(u'&');
}

void ConnectToPreset(TTcpClient& Client, const TProfileFile& Servers, const QString& PresetName,
                     const TLogLine& Log) {
    // A name with no section does nothing and logs nothing.
    if (!Servers.SectionExists(PresetName))
        return;
    Log(QStringLiteral("Connecting to ") + PresetName + QStringLiteral("..."));
    const QString Host = Servers.ReadString(PresetName, QStringLiteral("host"), QString());
    const QString Port = Servers.ReadString(PresetName, QStringLiteral("port"), QString());
    SetHostAndPort(Client, Host, Port, Log);
    if (!TryConnect(Client))
        Log(QStringLiteral("Failed to connect to ") + PairText(Host, Port));
}
