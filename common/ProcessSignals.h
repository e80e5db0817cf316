// The signals the programs take over from the system's default actions.
#pragma once

#include <QObject>

#include <functional>

class QSocketNotifier;

// A file-size limit (ulimit -f, limits.conf) then fails a write with EFBIG,
// as a full disk fails it, and the program reports that, instead of being
// ended on the spot by SIGXFSZ in the middle of a file.
void IgnoreFileSizeLimit();

// SIGTERM (a desktop that shuts down), SIGHUP (the terminal closed) and
// SIGINT (Ctrl+C) turned into a call on the main thread, so the program ends
// through its own steps. The handler only writes to a pipe; the call runs
// from the event loop (or a box's loop) once Watch has been called, and also
// for a signal that came before. A signal the program was started with
// ignored (nohup) stays ignored. One instance at a time; it restores the
// actions it found when it goes.
class TEndSignals : public QObject {
public:
    TEndSignals();
    ~TEndSignals() override;
    TEndSignals(const TEndSignals&) = delete;
    TEndSignals& operator=(const TEndSignals&) = delete;

    // From now on each arrival of one of the signals (several that come
    // together count once) runs OnSignal.
    void Watch(std::function<void()> OnSignal);

private:
    void Drain();

    QSocketNotifier* FNotifier = nullptr;
    std::function<void()> FOnSignal;
};
