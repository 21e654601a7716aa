#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

class QLocalServer;
class QLocalSocket;
class QTimer;

namespace platform {

// Message numbers the two programs exchange; no others are ever delivered.
constexpr quint32 WM_ZUKDATA = 0xB400; // a poll cycle has finished, its data file is ready
constexpr quint32 WM_CLOSE = 0x0010;   // end the program

// Makes a program findable under its window title by the other programs of the same user,
// and receives the messages posted or sent to that title. The title is a local socket in
// the user's runtime folder (see RuntimeFolder.h); only processes of the same user may
// connect.
class WindowPresence : public QObject
{
    Q_OBJECT
public:
    // Starts listening at once. When a live program already holds the title, listening
    // fails (isListening() is false) and the caller decides what to do.
    explicit WindowPresence(const QString& title, QObject* parent = nullptr);
    ~WindowPresence() override;

    bool isListening() const;
    QString title() const;
    // Why listening failed when no other program holds the title, in Russian: the runtime
    // folder is refused (see CheckRuntimeFolder) or the socket cannot be made there. Empty
    // while listening, and when a live program holds the title.
    QString refusal() const;

    // Re-registers under a new title: the old one can no longer be found from this call on.
    void setTitle(const QString& title);

    // Folder of the sockets for the whole process (tests); empty restores the default.
    static void SetRuntimeFolder(const QString& path);

Q_SIGNALS:
    // Emitted in this object's thread for WM_ZUKDATA and WM_CLOSE only.
    void messageReceived(quint32 message);

private:
    friend bool SendWindowMessage(const QString& title, quint32 message);

    void startListening();
    void stopListening();
    void listenAgainIfLost();
    void warnIfRefused() const;
    void acceptConnections();
    void keepConnection(QLocalSocket* socket);
    void readDatagram(QLocalSocket* socket);
    void deliver(quint32 message);

    QString title_;
    QLocalServer* server_ = nullptr;
    bool holdsTitle_ = false; // listening succeeded and was not stopped on purpose
    QString refusal_;
    QTimer* listenCheck_ = nullptr;
    QList<QPointer<QLocalSocket>> connections_; // open ones, oldest first
};

// True when some program of this user listens under the title.
bool WindowExists(const QString& title);

// Delivers the message without waiting for it to be handled; does nothing when no program
// holds the title. Posting to a title of this very process works: the message is handled
// when the event loop next runs.
void PostWindowMessage(const QString& title, quint32 message);

// Delivers the message and waits (a bounded time) until the receiver has handled it.
// Returns whether it was delivered; false when no program holds the title.
bool SendWindowMessage(const QString& title, quint32 message);

} // namespace platform
